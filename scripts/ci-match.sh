#!/usr/bin/env bash
# The match harness in CI: its own tests, then a short real match against
# stockfish that fails on any illegal move, crash, hang, protocol error or loss
# on time by the engine, or when its short clock leaves the engine less than an
# average depth of 4.
# usage: scripts/ci-match.sh [engine binary]   (default build/tavrin)
set -euo pipefail
cd "$(dirname "$0")/.."
engine=${1:-build/tavrin}
stockfish=${STOCKFISH:-/usr/games/stockfish}
[ -x "$engine" ] || { echo "ci-match.sh: no engine at $engine (build it first)" >&2; exit 2; }
[ -x "$stockfish" ] || { echo "ci-match.sh: stockfish is needed (apt-get install stockfish)" >&2; exit 2; }
out=${CI_MATCH_OUT:-$(dirname "$engine")}

STOCKFISH=$stockfish python3 tests/match/test_match.py
python3 scripts/match.py --engine "$engine" --peer "$stockfish" --games 4 --concurrency 2 \
  --tc 2+0.05 --skill 0,5 --openings tests/data/openings.txt --pgn "$out/ci-match.pgn" --min-depth 4
