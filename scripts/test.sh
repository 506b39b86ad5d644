#!/usr/bin/env bash
# Builds and runs every test: in a Release build the unit tests (the play window
# offscreen, a game through polyglot), the deep perft counts and a short match
# against stockfish, and an install into a staging folder; then the unit tests
# in a clang build and under the address and undefined-behaviour sanitizers, and
# a minute of fuzzing. Every build treats compiler warnings as errors.
# environment: BUILD_JOBS (parallel compile and test jobs, default every core)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=${BUILD_JOBS:-$(nproc)}
scripts/check-layers.sh

# The search is deterministic from empty tables: its node count is the build's
# signature, and a change to it must come with a new tests/data/bench-nodes.txt.
check_bench() {
  local expected actual
  expected=$(cat tests/data/bench-nodes.txt)
  actual=$("$1/tavrin" bench | sed -n 's/^Bench: \([0-9]*\) nodes.*/\1/p')
  [ "$actual" = "$expected" ] || { echo "$1: bench signature $actual, expected $expected" >&2; exit 1; }
}

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DTAVRIN_WERROR=ON >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs" -LE slow
ctest --test-dir build --output-on-failure -j"$jobs" -L slow
scripts/ci-match.sh build/tavrin
check_bench build

rm -rf build/stage
cmake --install build --prefix "$PWD/build/stage" >/dev/null
installed=(bin/tavrin share/man/man6/tavrin.6 share/applications/tavrin.desktop share/icons/hicolor/scalable/apps/tavrin.svg
  share/doc/tavrin/copyright)
for f in "${installed[@]}"; do
  [ -e "build/stage/$f" ] || { echo "install is missing $f" >&2; exit 1; }
done
build/stage/bin/tavrin --version
# The Debian package: the same files under /usr, and the Qt 6 runtime among its dependencies.
(cd build && cpack -G DEB >/dev/null)
deb=build/tavrin_$(build/tavrin --version | head -n1 | cut -d' ' -f2)_amd64.deb
contents=$(dpkg-deb --contents "$deb")
for f in "${installed[@]}"; do
  grep -q " \./usr/$f\$" <<<"$contents" || { echo "$deb is missing usr/$f" >&2; exit 1; }
done
dpkg-deb -f "$deb" Depends | grep -q libqt6widgets6 || { echo "$deb does not declare Qt 6 Widgets" >&2; exit 1; }

# clang warns where gcc does not, and the signature must not depend on the compiler.
cmake -S . -B build-clang -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ -DTAVRIN_WERROR=ON >/dev/null
cmake --build build-clang -j"$jobs"
ctest --test-dir build-clang --output-on-failure -j"$jobs" -LE slow
check_bench build-clang

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRIN_SANITIZE=ON -DTAVRIN_WERROR=ON >/dev/null
cmake --build build-sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-sanitize --output-on-failure -j"$jobs" -LE slow

BUILD_JOBS=$jobs FUZZ_BUILD="$PWD/build-fuzz" scripts/fuzz.sh 60
