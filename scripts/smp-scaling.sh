#!/usr/bin/env bash
# How the search scales with its threads: `tavrin bench DEPTH --threads N` for
# N = 1, 2, 4 and 8, interleaved RUNS times, and for each N the median of the
# summed visited-node rate of its searchers and of the time the main searcher
# took to reach the bench depth over the thirty positions, each beside its ratio
# to one thread. Needs as many free cores as the largest N to mean anything.
# usage: scripts/smp-scaling.sh [engine] [depth]   (default build/tavrin 9)
# environment: RUNS (default 3), THREADS (default "1 2 4 8")
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
engine=${1:-$root/build/tavrin}
depth=${2:-9}
runs=${RUNS:-3}
read -ra counts <<<"${THREADS:-1 2 4 8}"
[ -x "$engine" ] || { echo "smp-scaling.sh: no engine at $engine (build it first)" >&2; exit 2; }

declare -A nps ms
for ((r = 0; r < runs; r++)); do
  for n in "${counts[@]}"; do
    out=$("$engine" bench "$depth" --threads "$n")
    nps[$n]+="$(sed -n 's/^Visited: [0-9]* nodes \([0-9]*\) nps$/\1/p' <<<"$out") "
    ms[$n]+="$(sed -n 's/^Bench: [0-9]* nodes \([0-9]*\) ms .*/\1/p' <<<"$out") "
  done
done

median() { tr ' ' '\n' | grep . | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
base_nps=$(median <<<"${nps[${counts[0]}]}")
base_ms=$(median <<<"${ms[${counts[0]}]}")
printf 'bench depth %s, median of %s interleaved runs, %s cores on this machine\n' "$depth" "$runs" "$(nproc)"
printf '%8s %14s %8s %14s %8s\n' threads "visited nps" ratio "ms to depth" speedup
for n in "${counts[@]}"; do
  v=$(median <<<"${nps[$n]}")
  t=$(median <<<"${ms[$n]}")
  printf '%8s %14s %8s %14s %8s\n' "$n" "$v" "$(awk -v a="$v" -v b="$base_nps" 'BEGIN { printf "%.2f", a / b }')" \
    "$t" "$(awk -v a="$base_ms" -v b="$t" 'BEGIN { printf "%.2f", a / b }')"
done
