#!/usr/bin/env bash
# Search speed beside another engine's: runs "tavrin bench" and Debian's
# "ethereal-chess bench" three times each, alternating, one thread each, and
# prints every run's nodes per second and the median ratio. Our figure is the
# "Visited" line: every node the search enters (alpha-beta and quiescence
# calls), as other engines count them.
# usage: scripts/speed-vs-peers.sh [tavrin binary] [runs]   (default build/tavrin, 3)
#   ETHEREAL  the peer binary (default /usr/games/ethereal-chess)
set -euo pipefail
bin=${1:-build/tavrin}
runs=${2:-3}
peer=${ETHEREAL:-/usr/games/ethereal-chess}
[ -x "$bin" ] || { echo "speed-vs-peers: no engine at $bin (build it first)" >&2; exit 2; }
[ -x "$peer" ] || { echo "speed-vs-peers: $peer is missing (apt-get install ethereal-chess)" >&2; exit 2; }

ours=() theirs=()
for ((i = 1; i <= runs; i++)); do
  o=$("$bin" bench | sed -n 's/^Visited: [0-9]* nodes \([0-9]*\) nps.*/\1/p')
  t=$("$peer" bench 2>&1 | sed -n 's/^NPS *: *\([0-9]*\).*/\1/p')
  [ -n "$o" ] && [ -n "$t" ] || { echo "speed-vs-peers: could not read a bench figure" >&2; exit 1; }
  echo "run $i: tavrin $o nps, ethereal $t nps"
  ours+=("$o") theirs+=("$t")
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }
mo=$(median "${ours[@]}") mt=$(median "${theirs[@]}")
echo "median: tavrin $mo nps, ethereal $mt nps, ratio $(awk -v a="$mo" -v b="$mt" 'BEGIN {printf "%.2f", a / b}'), each engine on one thread (the machine has $(nproc) cores)"
