#!/usr/bin/env bash
# Builds the whole tree with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/
# and runs every test there. The tests start their own PostgreSQL server, as in the normal run.
# Arguments go to ctest (for example -R Pattern).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build-asan"
jobs=${ZAT_JOBS:-$(nproc)}
bash "$root/scripts/deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZAT_SANITIZE=ON \
  -DZAT_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --parallel "$jobs"

# Any finding fails its test: ASan stops the process, UBSan too (-fno-sanitize-recover), and
# leaks count except those the suppression file gives to third-party libraries.
export ASAN_OPTIONS="detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"

state="$build/testdb.state"
trap 'bash "$root/tests/support/pgcluster.sh" stop "$state" >/dev/null 2>&1 || true' EXIT
cd "$build"
ctest --output-on-failure --parallel "${ZAT_TEST_JOBS:-$jobs}" --timeout 900 "$@"
