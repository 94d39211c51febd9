#!/usr/bin/env bash
# Measures the PJF browser's load of every row of VW_PJF over 100,000 generated PJF against
# the bare query, side by side in one run, and prints the ratio, the time to the first rows
# and the peak memory of each.
#   bash benchmarks/run_pjf.sh [BUILD_DIR]      (default build/)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bin="${1:-$root/build}/bin/bench_pjf"
[ -x "$bin" ] || { echo "build first: bash scripts/build.sh"; exit 1; }
state=$(mktemp -u /tmp/zatbench.XXXXXX.state)
trap 'bash "$root/tests/support/pgcluster.sh" stop "$state" >/dev/null 2>&1 || true' EXIT
bash "$root/tests/support/pgcluster.sh" start "$state" "$root/server" >/dev/null
. "$state"
export PGHOST=$ZAT_PG_SOCKET PGPORT=$ZAT_PG_PORT
PGPASSWORD=$ZAT_PG_ADMIN_PASSWORD psql -X -q -U postgres -d postgres -c "CREATE DATABASE bench TEMPLATE $ZAT_PG_TEMPLATE OWNER zat" >/dev/null
export PGPASSWORD=$ZAT_PG_PASSWORD
bash "$root/server/tools/zat-bulk-data" -U zat bench 100000
export ZAT_BENCH_USER=zat ZAT_BENCH_PASSWORD=$ZAT_PG_PASSWORD ZAT_BENCH_SERVER="$ZAT_PG_SOCKET:$ZAT_PG_PORT/bench"
out=$(mktemp)
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)} \
  "$bin" --benchmark_format=json --benchmark_out="$out" --benchmark_out_format=json >/dev/null
python3 - "$out" <<'PY'
import json, sys
b = {x["name"].split("/min_time")[0]: x for x in json.load(open(sys.argv[1]))["benchmarks"]}
q, l = b["bareQuery"], b["browserLoad"]
print(f"rows: {int(l['rows'])}")
print(f"bare query   {q['real_time']:8.1f} ms   peak {q['peak_MB']:7.1f} MB")
print(f"browser load {l['real_time']:8.1f} ms   peak {l['peak_MB']:7.1f} MB   first rows after {l['first_rows_ms']:.1f} ms")
print(f"browser/bare {l['real_time']/q['real_time']:5.2f}x")
PY
