#!/usr/bin/env bash
# Builds the engine in Release and starts it on the console.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DTAVRIN_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)" --target tavrin >/dev/null
exec build/tavrin "$@"
