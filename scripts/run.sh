#!/usr/bin/env bash
# Builds the engine in Release in build-run/ and starts it on the console.
# The folder is its own, so the test builds never meet its settings; the build's
# messages go to standard error, and standard output is the engine's alone.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh run
cmake -S . -B build-run -DCMAKE_BUILD_TYPE=Release -DTAVRIN_TESTS=OFF >&2
cmake --build build-run -j"$(nproc)" --target tavrin >&2
exec build-run/tavrin "$@"
