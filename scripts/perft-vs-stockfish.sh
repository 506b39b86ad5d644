#!/usr/bin/env bash
# Perft speed comparison against stockfish on a few standard positions.
#
# Usage: scripts/perft-vs-stockfish.sh [path-to-tavrin]   (default build/tavrin)
#   STOCKFISH  reference binary (default /usr/games/stockfish)
#   RUNS       timed runs of each side per position (default 3)
#
# Our side runs "tavrin perft <depth> <fen>" and reads its own
# "nodes <N> time <ms> ms nps <rate>" line. Stockfish runs as one long-lived
# process with one thread; only the "go perft" call itself is timed, so its
# start-up and network loading are not counted. The two sides take turns,
# RUNS times each, and the table shows the median time of each; on a shared
# machine a single run can be off by a factor of two. Exits 1 if any node
# count differs between the two.
set -euo pipefail

bin=${1:-build/tavrin}
sf=${STOCKFISH:-/usr/games/stockfish}
runs=${RUNS:-3}

# depth | FEN
CASES=(
  "6|rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
  "5|r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"
  "6|8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1"
  "5|r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1"
)
names=(startpos kiwipete endgame promotions)

die() { echo "perft-vs-stockfish: $*" >&2; exit 2; }

[ -x "$bin" ] || die "engine binary not found at $bin"
[ -x "$sf" ] || die "stockfish not found at $sf (set STOCKFISH)"
[[ $runs =~ ^[1-9][0-9]*$ ]] || die "RUNS must be a positive number"

now_ns() { date +%s%N; }

coproc SF { exec "$sf"; }
sf_in=${SF[1]}
sf_out=${SF[0]}
# shellcheck disable=SC2153 # set by coproc
sf_pid=$SF_PID
trap 'echo quit 2>/dev/null >&"$sf_in" || true; wait "$sf_pid" 2>/dev/null || true' EXIT

# Reads stockfish output until a line matches $1; prints that line.
sf_wait() {
  local line
  while IFS= read -r -t 3600 line <&"$sf_out"; do
    if [[ $line =~ $1 ]]; then
      printf '%s\n' "$line"
      return 0
    fi
  done
  die "stockfish stopped answering while waiting for /$1/"
}

echo uci >&"$sf_in"
sf_version=$(sf_wait '^id name ')
sf_wait '^uciok' >/dev/null
echo "setoption name Threads value 1" >&"$sf_in"

cpu=$(awk -F': *' '/^model name/ { print $2; exit }' /proc/cpuinfo)
echo "cpu:       ${cpu:-unknown}"
echo "nproc:     $(nproc)"
echo "engine:    $bin"
echo "reference: ${sf_version#id name } (1 thread)"
echo "runs:      $runs per side and position, medians shown"
echo

fmt='%-11s %5s %12s %10s %12s %10s %12s %7s %s\n'
# shellcheck disable=SC2059
printf "$fmt" position depth nodes "our ms" "our nps" "sf ms" "sf nps" ratio ""

status=0
for i in "${!CASES[@]}"; do
  IFS='|' read -r depth fen <<<"${CASES[i]}"

  our_times=() sf_times=()
  for ((run = 0; run < runs; run++)); do
    ours=$("$bin" perft "$depth" "$fen") || die "engine failed on ${names[i]}"
    read -r our_nodes our_ms < <(awk '
      $1 == "nodes" && $3 == "time" && $5 == "ms" && $6 == "nps" { print $2, $4; found = 1 }
      END { exit !found }' <<<"$ours") || die "no 'nodes N time T ms nps R' line from the engine: $ours"
    our_times+=("$our_ms")

    printf 'position fen %s\nisready\n' "$fen" >&"$sf_in"
    sf_wait '^readyok' >/dev/null
    t0=$(now_ns)
    echo "go perft $depth" >&"$sf_in"
    sf_line=$(sf_wait '^Nodes searched:')
    t1=$(now_ns)
    sf_nodes=${sf_line##*: }
    sf_times+=("$(((t1 - t0) / 1000))")  # microseconds
  done

  read -r our_ms our_nps sf_ms sf_nps ratio < <(awk -v n="$sf_nodes" -v ours="$our_nodes" \
    -v ot="${our_times[*]}" -v st="${sf_times[*]}" '
    function median(text, scale,   v, k, i, j, t) {
      k = split(text, v, " ")
      for (i = 2; i <= k; i++)
        for (j = i; j > 1 && v[j - 1] + 0 > v[j] + 0; j--) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
      return (k % 2 ? v[(k + 1) / 2] : (v[k / 2] + v[k / 2 + 1]) / 2) / scale
    }
    BEGIN {
      oms = median(ot, 1); sms = median(st, 1000)
      onps = (oms > 0) ? ours * 1000 / oms : 0
      snps = (sms > 0) ? n * 1000 / sms : 0
      ratio = (snps > 0) ? onps / snps : 0
      printf "%.0f %.0f %.0f %.0f %.2f\n", oms, onps, sms, snps, ratio
    }')

  note=""
  if [ "$our_nodes" != "$sf_nodes" ]; then
    note="MISMATCH (stockfish $sf_nodes)"
    status=1
  fi
  # shellcheck disable=SC2059
  printf "$fmt" "${names[i]}" "$depth" "$our_nodes" "$our_ms" "$our_nps" "$sf_ms" "$sf_nps" "$ratio" "$note"
done

echo
if [ "$status" -ne 0 ]; then
  echo "node counts disagree with stockfish" >&2
else
  echo "all node counts agree; ratio is our nps / stockfish nps"
fi
exit "$status"
