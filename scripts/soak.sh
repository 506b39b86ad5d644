#!/usr/bin/env bash
# Soak test of one engine process (see scripts/soak.py): thousands of short
# games' worth of position/go cycles with every reply checked, a flat resident
# memory, a game of thousands of plies and FENs with large move numbers.
# usage: scripts/soak.sh [engine binary] [soak.py options...]
#   e.g. scripts/soak.sh build/tavrin --cycles 10000 --long-plies 8000
set -euo pipefail
cd "$(dirname "$0")/.."
engine=build/tavrin
if [ $# -gt 0 ] && [ "${1#-}" = "$1" ]; then engine=$1; shift; fi
[ -x "$engine" ] || { echo "soak.sh: no engine at $engine (build it first)" >&2; exit 2; }
exec python3 scripts/soak.py --engine "$engine" "$@"
