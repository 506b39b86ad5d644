#!/usr/bin/env bash
# Rebuilds tests/data/perft.epd: every position in POSITIONS below is counted
# with stockfish's "go perft" for depths 1..max and written as
#   <fen> ;D1 <n> ;D2 <n> ...
#
# Usage: scripts/make-perft-fixtures.sh [output-file]
#   STOCKFISH   oracle binary (default /usr/games/stockfish)
#   QUICK_LIMIT node count up to which a depth counts as quick (default 2000000)
#
# Positions whose every depth is quick go to the first section of the file,
# the rest to the "slow" section after it. Each entry is preceded by a
# comment line saying what it exercises.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/.." && pwd)
out=${1:-$root/tests/data/perft.epd}
sf=${STOCKFISH:-/usr/games/stockfish}
quick_limit=${QUICK_LIMIT:-2000000}

# max depth | what it exercises | FEN
POSITIONS=(
  "7|start position|rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
  "6|middlegame with castling on both wings, en passant and pins|r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"
  "5|rook and pawn endgame with en passant pins along the rank|8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1"
  "4|promotions, castling and checks, white to move|r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1"
  "4|colour-mirrored twin of the previous position, black to move|r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1"
  "4|the d7 pawn can promote only by capturing on c8; a knight forks d1 and h1|rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8"
  "4|symmetrical middlegame with every piece developed|r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10"
  "7|en passant illegal: it would expose the white king along the 5th rank|8/8/8/KPp4r/8/8/8/7k w - c6 0 1"
  "7|en passant illegal: it would expose the black king along the 4th rank|7K/8/8/8/R4pPk/8/8/8 b - g3 0 1"
  "8|en passant captures the pawn that is giving check|k7/8/8/3pP3/4K3/8/8/8 w - d6 0 1"
  "6|en passant illegal: the captured pawn shields the king from a bishop|8/5bk1/8/2Pp4/8/1K6/8/8 w - d6 0 1"
  "6|en passant uncovers a bishop check on the enemy king, black to move|8/8/1k6/2b5/2pP4/8/5K2/8 b - d3 0 1"
  "7|en passant by a diagonally pinned pawn, moving along the pin|4k3/2b5/8/3pP3/8/8/7K/8 w - d6 0 1"
  "5|promotions to all four pieces, with and without capture, black to move|n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1"
  "6|rook checks along the 8th rank: promote by capturing it or interpose|r6K/1P1P4/8/8/8/8/8/k7 w - - 0 1"
  "5|rook checks along the 1st rank: promote by capturing it or interpose, black to move|4K3/8/8/8/8/8/1p2p1p1/R6k b - - 0 1"
  "4|capture-promotion on a rook's corner removes castling rights; pawns guard the castling squares|r3k2r/1P6/8/8/8/8/6p1/R3K2R w KQkq - 0 1"
  "4|castling through an attacked square is illegal, an attacked b1 does not matter|r3k2r/8/b7/8/8/n7/8/R3K2R w KQkq - 0 1"
  "4|castling into check is illegal; a knight eyes the a8 rook and c8|r3k2r/8/1N6/8/8/7n/8/R3K2R w KQkq - 0 1"
  "5|castling out of check is illegal|r3k2r/8/8/8/8/3n4/8/R3K2R w KQkq - 0 1"
  "4|castling prevented by queens on both sides, black to move|r3k2r/8/3Q4/8/8/5q2/8/R3K2R b KQkq - 0 1"
  "4|bishops can capture the rooks on h1 and a8, removing castling rights|r3k2r/8/8/3B4/4b3/8/8/R3K2R w KQkq - 0 1"
  "5|double check: only king moves; capturing or blocking one checker fails|4r1k1/8/8/8/8/3n4/8/R3KB1R w KQ - 0 1"
  "5|pinned rook, bishop and pawn that may only move along the pin|4r2k/8/8/8/7q/2b1R3/3P1B2/4K3 w - - 0 1"
  "5|pinned knight and pawns, one pawn capturing its pinner, black to move|4k3/3npp2/6Q1/1B6/8/8/8/4RK2 b - - 0 1"
)

die() { echo "make-perft-fixtures: $*" >&2; exit 1; }

[ -x "$sf" ] || die "stockfish not found at $sf (set STOCKFISH)"

# The oracle does not validate FENs: a malformed board or a castling right
# without its rook can crash it or make it loop forever, and a position
# where the side not to move is in check gives meaningless counts. Check the
# structure here and the check condition through the oracle itself.
check_structure() {
  awk -v fen="$1" '
    function fail(msg) { print msg; bad = 1; exit }
    BEGIN {
      n = split(fen, f, " ")
      if (n != 6) fail("needs six fields")
      if (split(f[1], rank, "/") != 8) fail("needs eight ranks")
      for (r = 1; r <= 8; r++) {
        file = 0
        for (i = 1; i <= length(rank[r]); i++) {
          c = substr(rank[r], i, 1)
          if (c ~ /[1-8]/) { file += c; continue }
          if (c !~ /[pnbrqkPNBRQK]/) fail("bad piece " c)
          file++
          # board[square name] = piece, rank 8 first in the FEN
          board[substr("abcdefgh", file, 1) (9 - r)] = c
          count[c]++
          if ((c == "p" || c == "P") && (r == 1 || r == 8)) fail("pawn on a back rank")
        }
        if (file != 8) fail("rank " (9 - r) " does not have eight files")
      }
      if (count["K"] != 1 || count["k"] != 1) fail("needs one king per side")
      if (f[2] != "w" && f[2] != "b") fail("bad side to move")
      if (f[3] != "-") {
        if (f[3] !~ /^K?Q?k?q?$/) fail("bad castling field")
        if (f[3] ~ /[KQ]/ && board["e1"] != "K") fail("white castling right without king on e1")
        if (f[3] ~ /[kq]/ && board["e8"] != "k") fail("black castling right without king on e8")
        if (f[3] ~ /K/ && board["h1"] != "R") fail("K right without rook on h1")
        if (f[3] ~ /Q/ && board["a1"] != "R") fail("Q right without rook on a1")
        if (f[3] ~ /k/ && board["h8"] != "r") fail("k right without rook on h8")
        if (f[3] ~ /q/ && board["a8"] != "r") fail("q right without rook on a8")
      }
      if (f[4] != "-") {
        if (f[4] !~ /^[a-h][36]$/) fail("bad en passant square")
        fl = substr(f[4], 1, 1)
        if (f[2] == "w" && (substr(f[4], 2) != "6" || board[fl "5"] != "p" || (fl "6") in board || (fl "7") in board))
          fail("en passant square inconsistent with the board")
        if (f[2] == "b" && (substr(f[4], 2) != "3" || board[fl "4"] != "P" || (fl "3") in board || (fl "2") in board))
          fail("en passant square inconsistent with the board")
      }
      if (f[5] !~ /^[0-9]+$/ || f[6] !~ /^[1-9][0-9]*$/) fail("bad move counters")
    }
    END { exit bad }'
}

# Prints the squares of the pieces giving check to the side to move.
checkers() {
  printf 'position fen %s\nd\nquit\n' "$1" | timeout 30 "$sf" |
    awk '/^Checkers:/ { sub(/^Checkers: */, ""); print; found = 1 } END { exit !found }'
}

check_position() {
  local fen=$1 msg
  msg=$(check_structure "$fen") || die "$fen: $msg"
  local -a f
  read -ra f <<<"$fen"
  local other=w
  [ "${f[1]}" = w ] && other=b
  [ -z "$(checkers "${f[0]} $other - - 0 1")" ] || die "$fen: the side not to move is in check"
  local c
  c=$(checkers "$fen")
  [ "$(wc -w <<<"$c")" -le 2 ] || die "$fen: more than two checkers"
}

# Prints the counts for depths 1..$2, one per line.
perft_counts() {
  local fen=$1 depth=$2 d
  {
    echo "position fen $fen"
    for ((d = 1; d <= depth; d++)); do echo "go perft $d"; done
    echo quit
  } | timeout 3600 "$sf" | awk '/^Nodes searched:/ { print $3 }'
}

version=$(echo quit | timeout 30 "$sf" | awk 'NR == 1 { print $1, $2 }')
tmp_quick=$(mktemp)
tmp_slow=$(mktemp)
trap 'rm -f "$tmp_quick" "$tmp_slow"' EXIT

for entry in "${POSITIONS[@]}"; do
  IFS='|' read -r depth what fen <<<"$entry"
  check_position "$fen"
  mapfile -t counts < <(perft_counts "$fen" "$depth")
  [ "${#counts[@]}" -eq "$depth" ] || die "$fen: got ${#counts[@]} counts for depth $depth"
  line=$fen
  slow=0
  for ((d = 1; d <= depth; d++)); do
    n=${counts[d - 1]}
    [[ $n =~ ^[0-9]+$ ]] || die "$fen: bad count '$n' at depth $d"
    line+=" ;D$d $n"
    [ "$n" -gt "$quick_limit" ] && slow=1
  done
  target=$tmp_quick
  [ "$slow" -eq 1 ] && target=$tmp_slow
  printf '# %s\n%s\n' "$what" "$line" >>"$target"
  echo "$line" >&2
done

{
  echo "# Perft reference counts: <fen> ;D1 <nodes> ;D2 <nodes> ..."
  echo "# Generated by scripts/make-perft-fixtures.sh with $version."
  echo "# Lines starting with # are comments. Depths are listed in increasing order."
  echo
  echo "# quick: every depth of these positions has at most $quick_limit nodes."
  echo
  cat "$tmp_quick"
  echo
  echo "# slow: the deepest depths of these positions exceed $quick_limit nodes;"
  echo "# the quick run takes only their depths up to that limit."
  echo
  cat "$tmp_slow"
} >"$out"
echo "wrote $out" >&2
