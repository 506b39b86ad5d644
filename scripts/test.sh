#!/usr/bin/env bash
# Builds and runs every test: in a Release build the unit tests (the play window
# offscreen, a game through polyglot), the deep perft counts and a short match
# against stockfish, and an install into a staging folder; then the unit tests
# in a clang build and under the address and undefined-behaviour sanitizers, the
# search tests and the window's engine worker under the thread sanitizer, and a
# minute of fuzzing. Every build treats compiler warnings as errors. The last
# line is the verdict, the unit tests of every build summed: "tests: N passed,
# 0 failed", after a line naming each skipped test; any failure exits non-zero
# before it.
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

# Every ctest run must run tests (--no-tests=error) and, where the count is
# known, as many as the Release build ran; the counts add up to the verdict line.
passed=0
skipped=()
ran=0
run_tests() {  # build expected-count-or-empty ctest-arguments...
  local build=$1 expected=$2 log
  shift 2
  log=$(mktemp)
  ctest --test-dir "$build" --output-on-failure --no-tests=error -j"$jobs" "$@" | tee "$log"
  ran=$(sed -n 's/.* tests failed out of \([0-9]*\)$/\1/p' "$log" | tail -1)
  local skips
  mapfile -t skips < <(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Skipped)$/\1/p' "$log")
  rm -f "$log"
  if [ -z "$ran" ] || [ "$ran" -eq 0 ] || { [ -n "$expected" ] && [ "$ran" -ne "$expected" ]; }; then
    echo "test.sh: $build ran ${ran:-no} tests${expected:+, expected $expected}" >&2
    exit 1
  fi
  passed=$((passed + ran - ${#skips[@]}))
  for t in "${skips[@]}"; do skipped+=("$build: $t"); done
}

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DTAVRIN_TESTS=ON -DTAVRIN_WERROR=ON >/dev/null
cmake --build build -j"$jobs"
run_tests build "" -LE slow
quick=$ran
run_tests build "" -L slow
scripts/ci-match.sh build/tavrin
check_bench build

rm -rf build/stage
cmake --install build --prefix "$PWD/build/stage" >/dev/null
installed=(bin/tavrin share/man/man6/tavrin.6 share/applications/tavrin.desktop share/icons/hicolor/scalable/apps/tavrin.svg
  share/doc/tavrin/copyright share/doc/tavrin/openings-COPYING.txt)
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
cmake -S . -B build-clang -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ -DTAVRIN_TESTS=ON -DTAVRIN_WERROR=ON >/dev/null
cmake --build build-clang -j"$jobs"
run_tests build-clang "$quick" -LE slow
check_bench build-clang

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRIN_SANITIZE=ON -DTAVRIN_TESTS=ON \
  -DTAVRIN_WERROR=ON >/dev/null
cmake --build build-sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run_tests build-sanitize "$quick" -LE slow

# The searchers share their table without locks, and the window's engine
# runner hands the search's reports and moves from its worker to the window's
# thread: the search and session tests, several of them on four threads, and
# the runner's and the window's tests of its worker (live analysis among
# them), under the thread
# sanitizer, which fails any test whose process it caught in a data race. Qt
# is not built with the sanitizer: what it allocates inside itself is not
# watched (tests/ui/tsan-qt.supp).
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRIN_TSAN=ON -DTAVRIN_TESTS=ON \
  -DTAVRIN_WERROR=ON >/dev/null
cmake --build build-tsan -j"$jobs" --target tavrin tavrin_tests tavrin_ui_tests
window_workers='EngineRunnerTest|Analysis\.|Hint\.|Live\.|Window\.(MovesAreRefusedWhileTheEngineThinks|ClosingWhileTheEngineThinksIsSafe|SettingsChosenDuringASearchApplyFromTheNextOne)'
TSAN_OPTIONS="halt_on_error=1 exitcode=66 suppressions=$PWD/tests/ui/tsan-qt.supp" run_tests build-tsan "" \
  -R "^(Search|UciSession|Driver|TransTable|$window_workers)"

BUILD_JOBS=$jobs FUZZ_BUILD="$PWD/build-fuzz" scripts/fuzz.sh 60

for t in "${skipped[@]}"; do echo "skipped: $t"; done
echo "tests: $passed passed, 0 failed${skipped:+, ${#skipped[@]} skipped}"
