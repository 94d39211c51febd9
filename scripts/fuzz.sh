#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer + UndefinedBehaviorSanitizer) into
# build-fuzz/ and runs each for a bounded time on a copy of its seed corpus.
#   scripts/fuzz.sh [seconds-per-target]        default 300
# ZAT_FUZZ_JOBS targets run at once (default 4); ZAT_FUZZ_TARGETS picks some ("fuzz_ini ...").
# Inputs that crash, hang (-timeout) or run out of memory land in build-fuzz/findings/<target>/;
# the script prints the executions per target and the findings, and fails when there are any.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-300}
jobs=${ZAT_FUZZ_JOBS:-4}
build="$root/build-fuzz"
seeds="$root/tests/fuzz/corpus"

# clang and its libFuzzer runtime are installed for this script only.
ZAT_DEPS_FUZZ=1 bash "$root/scripts/deps.sh"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DZAT_FUZZ=ON \
  -DZAT_BUILD_TESTS=OFF -DZAT_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --parallel "${ZAT_JOBS:-4}" --target fuzz_all

targets=${ZAT_FUZZ_TARGETS:-$(cd "$seeds" && ls -d fuzz_* | tr '\n' ' ')}
declare -A dict=([fuzz_ini]=ini [fuzz_money]=money [fuzz_report]=report [fuzz_call]=sql [fuzz_saved_query]=sql [fuzz_template]=json)

export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

run_one() {
  local t=$1
  local corpus="$build/corpus/$t" findings="$build/findings/$t" log="$build/logs/$t.log"
  mkdir -p "$corpus" "$findings" "$build/logs"
  local args=("$corpus" "$seeds/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048
              -max_len=16384 -print_final_stats=1 -artifact_prefix="$findings/")
  [ -n "${dict[$t]:-}" ] && args+=(-dict="$root/tests/fuzz/dict/${dict[$t]}.dict")
  # A finding stops the target; the rest of its time goes on with the next run.
  local start=$SECONDS
  : >"$log"
  while [ $((SECONDS - start)) -lt "$seconds" ]; do
    local left=$((seconds - (SECONDS - start)))
    args[2]=-max_total_time=$left
    "$build/bin/$t" "${args[@]}" >"$log.run" 2>&1 || true
    cat "$log.run" >>"$log"
    # Stop after a run that ended without a finding (its time was up).
    grep -q "Test unit written" "$log.run" || break
  done
  rm -f "$log.run"
}

pids=()
for t in $targets; do
  run_one "$t" &
  pids+=($!)
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 1; done
done
wait "${pids[@]}"

total=0
printf '%-24s %14s %9s\n' target executions findings
for t in $targets; do
  log="$build/logs/$t.log"
  execs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | awk '{s += $2} END {print s + 0}')
  found=$(find "$build/findings/$t" -type f \( -name 'crash-*' -o -name 'timeout-*' -o -name 'oom-*' -o -name 'leak-*' \) | wc -l)
  total=$((total + found))
  printf '%-24s %14s %9s\n' "$t" "$execs" "$found"
done
echo "Run $seconds s per target; logs in $build/logs, findings in $build/findings"
[ "$total" -eq 0 ]
