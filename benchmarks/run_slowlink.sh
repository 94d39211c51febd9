#!/usr/bin/env bash
# Every main action of the program as it ships (the demo's program folder, the real sign-in and
# windows, driven as tests/demo/RoundTripBudgetTest.cpp drives them) through the round-trip
# proxy holding each request DELAY ms: the default 40 ms is a link with 20 ms added each way.
# For each action: round trips counted at the proxy and wall milliseconds from the action
# (Enter, the menu choice, the click) until its window or rows are drawn, with prepared reads
# left to the Qt driver (PREPARE/EXECUTE/DEALLOCATE) and sent as one round trip, side by side
# in one run. The goal is 0.5 s per action; the floor is round trips x DELAY.
# With a BEFORE build folder (another checkout's, built with the tests) the two builds are
# measured instead, one after the other in the same run, both with one-trip reads.
#   bash benchmarks/run_slowlink.sh [build folder] [DELAY_MS] [BEFORE build folder]
#   (default build/, 40)
set -euo pipefail
build=$(cd "${1:-$(dirname "${BASH_SOURCE[0]}")/../build}" && pwd)
delay=${2:-40}
before=${3:+$(cd "$3" && pwd)}
[ -x "$build/bin/round_trip_budget_test" ] || { echo "build first: bash scripts/build.sh"; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for n in 0 1; do
  reads=$n dir=$build
  if [ -n "$before" ]; then
    reads=1
    [ "$n" = 0 ] && dir=$before
  fi
  # The counts' ceilings are tests of their own; here only the figures matter.
  ZAT_BENCH_DELAY_MS=$delay ZAT_BENCH_ONE_TRIP_READS=$reads \
    ctest --test-dir "$dir" -R '^RoundTrips\.' -V >"$out/run$n.log" 2>&1 || true
  grep -a 'round trips  ' "$out/run$n.log" | sed 's/^[0-9]*: //' >"$out/figures$n"
done
python3 - "$out" "$delay" <<'PY'
import os, re, sys
def load(n):
    rows = []
    for line in open(os.path.join(sys.argv[1], f"figures{n}"), encoding="utf-8"):
        m = re.match(r"round trips  (.+?)\s+(\d+)\s+([\d.]+) ms", line)
        if m:
            rows.append((m.group(1), int(m.group(2)), float(m.group(3))))
    return rows
before, after = load(0), load(1)
delay = float(sys.argv[2])
print(f"through the proxy, +{delay:g} ms per round trip (20 ms each way at 40)")
print(f"{'action':40} {'trips before':>12} {'after':>6} {'ms before':>10} {'ms after':>9} {'floor ms':>9}  goal 500 ms")
for (what, tb, mb), (_, ta, ma) in zip(before, after):
    print(f"{what:40} {tb:12d} {ta:6d} {mb:10.0f} {ma:9.0f} {ta * delay:9.0f}  {'ok' if ma <= 500 else 'over'}")
PY
