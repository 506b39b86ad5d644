#!/usr/bin/env bash
# Rates the engine on stockfish's UCI_Elo scale: a ladder of UCI_Elo rungs at
# each time control, every game with a real clock (scripts/match.py), then the
# maximum-likelihood rating over all rungs with its error.
#
# usage: scripts/rating.sh [ENGINE] [--games N] [--rungs ELO,ELO,...] [--tc TC,TC,...]
#                          [--concurrency K] [--threads N] [--option NAME=VALUE]...
#                          [--openings FILE] [--out DIR]
#   ENGINE         the engine binary (default build/tavrin)
#   --games N      games per rung, even: each opening is played with both colours (default 100)
#   --rungs LIST   UCI_Elo rungs (default 1600,1900,2200)
#   --tc LIST      time controls BASE+INC in seconds (default 10+0.1,5+0.05)
#   --concurrency  games at once; each runs two engines (default: half the cores,
#                  divided by the engine's threads)
#   --threads N    the engine's Threads option (default 1); stockfish plays on one thread
#   --option N=V   any other option of the engine, repeatable: a chosen strength is
#                  --option UCI_LimitStrength=true --option UCI_Elo=1600
#   --openings     opening file (default tests/data/openings.txt)
#   --out DIR      where the PGNs and the match outputs go (default build/rating-DATE-TIME)
# A quick run: scripts/rating.sh --games 2 --rungs 1600 --tc 5+0.05
# Exit status: 0 clean, 1 when a match saw a fault (see its output), 2 on a usage error.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
usage() { sed -n '6,21p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }

engine=$root/build/tavrin
games=100
rungs=1600,1900,2200
tcs=10+0.1,5+0.05
cores=$(nproc)
concurrency=
threads=1
options=()
openings=$root/tests/data/openings.txt
out=$root/build/rating-$(date +%Y%m%d-%H%M%S)
if [ $# -gt 0 ] && [ "${1#-}" = "$1" ]; then engine=$1; shift; fi
while [ $# -gt 0 ]; do
  [ $# -ge 2 ] || usage
  case $1 in
    --games) games=$2 ;;
    --rungs) rungs=$2 ;;
    --tc) tcs=$2 ;;
    --concurrency) concurrency=$2 ;;
    --threads) threads=$2 ;;
    --option) [[ $2 == ?*=* ]] || usage; options+=("$2") ;;
    --openings) openings=$2 ;;
    --out) out=$2 ;;
    *) usage ;;
  esac
  shift 2
done
[[ $games =~ ^[0-9]+$ ]] && [ "$games" -gt 0 ] && [ $(( games % 2 )) -eq 0 ] \
  || { echo "rating.sh: --games must be a positive even number" >&2; exit 2; }
[[ $threads =~ ^[0-9]+$ ]] && [ "$threads" -gt 0 ] || { echo "rating.sh: --threads must be a positive number" >&2; exit 2; }
# Each game needs the engine's threads and one for stockfish.
[ -n "$concurrency" ] || concurrency=$(( cores / (threads + 1) > 0 ? cores / (threads + 1) : 1 ))
[ -x "$engine" ] || { echo "rating.sh: no engine at $engine (build it first)" >&2; exit 2; }
engine=$(realpath "$engine")
nrungs=$(tr ',' '\n' <<<"$rungs" | grep -c .)
mkdir -p "$out" || exit 2
out=$(realpath "$out")

engine_args=(--engine-option "Threads=$threads")
for o in "${options[@]}"; do engine_args+=(--engine-option "$o"); done

echo "engine $engine with $threads thread(s)${options[*]:+ and ${options[*]}}; UCI_Elo rungs $rungs, $games games each; time controls $tcs; concurrency $concurrency"
status=0
summary=()
IFS=, read -ra tc_list <<<"$tcs"
for tc in "${tc_list[@]}"; do
  echo
  echo "== $tc  ($(date '+%H:%M:%S'))"
  started=$SECONDS
  python3 "$root/scripts/match.py" --engine "$engine" "${engine_args[@]}" --games $(( games * nrungs )) --concurrency "$concurrency" \
    --tc "$tc" --elo "$rungs" --openings "$openings" --pgn "$out/$tc.pgn" -v | tee "$out/$tc.txt"
  code=${PIPESTATUS[0]}
  [ "$code" -eq 2 ] && exit 2
  [ "$code" -ne 0 ] && status=1
  rating=$(grep -m1 '^rating: ' "$out/$tc.txt" || echo "rating: none")
  # match.py adds a second rating when stockfish lost games on time
  kept=$(sed -n '/^the same without/,$p' "$out/$tc.txt" | grep -m1 '^rating: ')
  [ -n "$kept" ] && rating+="; without stockfish's losses on time: ${kept#rating: }"
  summary+=("$tc: ${rating#rating: }  ($(( (SECONDS - started) / 60 )) min $(( (SECONDS - started) % 60 )) s)")
done

echo
echo "== ratings on stockfish's UCI_Elo scale"
printf '%s\n' "${summary[@]}"
echo "PGNs and outputs: $out/"
exit $status
