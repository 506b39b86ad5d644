#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and the address and undefined-behaviour
# sanitizers, warnings as errors as in every other build, replays the saved fuzz
# fixtures (tests/data/fuzz-<target>-*.txt), then fuzzes each target for its
# share of the time.
#
# usage: scripts/fuzz.sh [seconds]     total fuzzing time, default 60
# environment: FUZZ_BUILD (build dir, default ../build-trust-fuzz beside the
#              repository), FUZZ_JOBS (parallel fuzzing processes per target, default 1),
#              FUZZ_TIMEOUT (seconds one input may run, default 20),
#              BUILD_JOBS (parallel compile jobs, default every core)
# Exits non-zero on any crash, sanitizer report, leak or per-input timeout; the
# failing input is left in $FUZZ_BUILD/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
seconds=${1:-60}
build=${FUZZ_BUILD:-$root/../build-trust-fuzz}
jobs=${FUZZ_JOBS:-1}
timeout=${FUZZ_TIMEOUT:-20}
cc=$(command -v clang-14 || command -v clang)
cxx=$(command -v clang++-14 || command -v clang++)
[ -n "$cxx" ] || { echo "fuzz.sh: clang++ is needed (apt-get install clang libclang-rt-dev)" >&2; exit 2; }

CC=$cc CXX=$cxx cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTAVRIN_FUZZ=ON -DTAVRIN_SANITIZE=ON -DTAVRIN_TESTS=OFF -DTAVRIN_WERROR=ON >/dev/null
cmake --build "$build" -j"${BUILD_JOBS:-$(nproc)}" --target FuzzCommands FuzzFen FuzzPgn

targets=(FuzzCommands FuzzFen FuzzPgn)
declare -A seeds=([FuzzCommands]=commands [FuzzFen]=fen [FuzzPgn]=pgn)
declare -A fixtures=([FuzzCommands]=commands [FuzzFen]=fen [FuzzPgn]=pgn)
per_target=$(( seconds / ${#targets[@]} ))
[ "$per_target" -ge 1 ] || per_target=1
mkdir -p "$build/artifacts"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:symbolize=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

status=0
for t in "${targets[@]}"; do
  bin="$build/tests/fuzz/$t"
  # Every saved finding must now run clean.
  shopt -s nullglob
  saved=("$root"/tests/data/fuzz-"${fixtures[$t]}"-*.txt)
  shopt -u nullglob
  if [ ${#saved[@]} -gt 0 ]; then
    echo "== $t: replaying ${#saved[@]} fixture(s)"
    if ! "$bin" -timeout="$timeout" -rss_limit_mb=4096 "${saved[@]}" >"$build/$t.replay.log" 2>&1; then
      echo "fuzz.sh: $t fails on a saved fixture:" >&2
      tail -40 "$build/$t.replay.log" >&2
      status=1
    fi
  fi
  # The working corpus grows in the build dir; the seeds in the repository stay as they are.
  corpus="$build/corpus/$t"
  mkdir -p "$corpus"
  cp -n "$root/tests/fuzz/corpus/${seeds[$t]}"/* "$corpus"/
  echo "== $t: fuzzing for ${per_target}s"
  parallel=()
  [ "$jobs" -gt 1 ] && parallel=(-fork="$jobs" -ignore_crashes=0)
  rm -f "$build/$t.log"
  # libFuzzer writes its per-job logs into the working directory: keep them in the build dir.
  if ! (cd "$build" && "$bin" "$corpus" -dict="$root/tests/fuzz/uci.dict" -max_total_time="$per_target" \
      -timeout="$timeout" -rss_limit_mb=4096 -max_len=4096 -print_final_stats=1 \
      -artifact_prefix="$build/artifacts/$t-" "${parallel[@]}" >"$build/$t.log" 2>&1); then
    echo "fuzz.sh: $t found a failure (artifacts in $build/artifacts):" >&2
    grep -h -A30 -E "ERROR: |runtime error|SUMMARY|Timeout|deadly signal" "$build/$t.log" 2>/dev/null | head -60 >&2
    status=1
  else
    grep -E "^#[0-9]+" "$build/$t.log" | tail -1 | sed "s/^/   /" || true
  fi
done
exit $status
