#!/usr/bin/env bash
# Saving a voucher with a header and 20 lines (a new one and a modification of the unprinted
# one, each with its audit row), the statements sent one by one (before) and as one libpq
# pipeline (after): round trips per save (counted by the proxy, benchmarks/rtproxy.cpp), then
# milliseconds on loopback, through the proxy adding nothing (its own cost), 0.5 ms (a LAN)
# and 20 ms (a branch office's VPN) to every round trip. The ODBC path, which keeps the
# statements one by one, is shown beside them. All in one run.
#   bash benchmarks/run_facturasave.sh [build folder]     (default build/)
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/bench_server.sh"
proxy_pid=
bench_on_exit() { [ -z "$proxy_pid" ] || kill "$proxy_pid" 2>/dev/null || true; }
bench_start bench_facturasave "${1:-}" "zat_template"


start_proxy 0
"$bin" --count-round-trips
stop_proxy
direct=$ZAT_PG_SOCKET:$ZAT_PG_PORT/bench
export ZAT_BENCH_SERVER=$direct
unset ZAT_BENCH_PROXY_STATS

runs=$(mktemp -d)
"$bin" --benchmark_min_time=0.5 --benchmark_format=json --benchmark_out="$runs/loopback.json" \
  --benchmark_out_format=json >/dev/null
for delay in 0 0.5 20; do
  start_proxy "$delay"
  "$bin" --benchmark_min_time=0.5 --benchmark_format=json --benchmark_out="$runs/proxy_$delay.json" \
    --benchmark_out_format=json >/dev/null
  stop_proxy
done
export ZAT_BENCH_SERVER=$direct
python3 - "$runs" <<'PY'
import json, os, sys
def load(name):
    return {b["name"]: b["real_time"] for b in json.load(open(os.path.join(sys.argv[1], name)))["benchmarks"]}
def table(title, t):
    print(title)
    for kind, what in (("saveNew", "new voucher"), ("saveModification", "modification")):
        s, p, o = t[f"{kind}/native/single"], t[f"{kind}/native/pipeline"], t[f"{kind}/odbc/single"]
        print(f"  {what:12}  native one by one {s:8.2f} ms   pipeline {p:7.2f} ms   one by one/pipeline {s / p:5.1f}x"
              f"   (odbc one by one {o:8.2f} ms)")
table("loopback (Unix socket):", load("loopback.json"))
table("through the proxy adding nothing (its own cost):", load("proxy_0.json"))
table("through the proxy, +0.5 ms per round trip:", load("proxy_0.5.json"))
table("through the proxy, +20 ms per round trip:", load("proxy_20.json"))
PY
