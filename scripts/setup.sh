#!/usr/bin/env bash
# Installs the Debian packages the project needs (sudo when not root).
#   scripts/setup.sh run    what building and running the engine and its window need
#   scripts/setup.sh        that, and the test tools and peers: clang, the match
#                           and adapter peers, and chess.js from the npm registry
#                           for the PGN tests (skipped without it)
# Everything it prints goes to standard error, so that a front end that starts
# the engine through scripts/run.sh reads only the engine on standard output.
set -euo pipefail
exec 1>&2
cd "$(dirname "$0")/.."
mode=${1:-test}
packages=(g++ cmake make qt6-base-dev fonts-dejavu-core)
if [ "$mode" != run ]; then
  packages+=(libgtest-dev python3 stockfish ethereal-chess polyglot clang libclang-rt-14-dev dpkg-dev)
  # node and npm may come from elsewhere (a Node.js build that bundles npm); then
  # Debian's packages of them would clash with it.
  command -v node >/dev/null && command -v npm >/dev/null || packages+=(nodejs npm)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq "${missing[@]}"
fi
[ "$mode" = run ] && exit 0
# The lock file pins chess.js; without the registry the PGN peer tests say they are skipped.
if [ ! -f tests/pgn/node_modules/chess.js/package.json ]; then
  (cd tests/pgn && npm ci --no-audit --no-fund --loglevel=error) ||
    echo "setup: npm ci in tests/pgn failed: the chess.js PGN tests will be skipped"
fi
