#!/usr/bin/env bash
# Password guessing against the sign-in, side by side in one run on a private server with the
# demo data and 10,000 generated PJF: a signed-in user's read of the PJF list (a browser
# search, every 10 ms) alone, then while 50 connections of the client's login guess passwords:
# all at one user; each at its own user; each at its own user with the waits switched off, so
# only the check slots bound the Argon2id checks; and the same with 50 slots, i.e. without a
# bound (the server as it was). Guessers sleep out a wait they are told (asking during it gains
# nothing); flooders ask again at once; 50 connections running SELECT 1 without pause show what
# any flood of statements costs. Per phase: the read's p50 and p95 and the p95's ratio to the
# quiet phase, the server's peak memory (sum of the PSS, and of the RSS, of the postmaster and
# its children) and the guessers' answers. A last quiet phase shows how much the quiet p95
# itself moves within the run.
#   bash benchmarks/run_intentos.sh [BUILD_DIR]     (ZAT_BENCH_SECONDS per phase, default 10)
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/bench_server.sh"
bench_start bench_intentos "${1:-}" "zat_template"
bash "$bench_root/server/tools/zat-bulk-data" -U zat bench "${ZAT_BENCH_PJF:-10000}" >/dev/null
ZAT_BENCH_POSTMASTER=$(head -1 "$ZAT_PG_DIR/data/postmaster.pid") \
  ZAT_PG_USER=$ZAT_PG_USER ZAT_PG_PASSWORD=$ZAT_PG_PASSWORD \
  ZAT_PG_APP_USER=$ZAT_PG_APP_USER ZAT_PG_APP_PASSWORD=$ZAT_PG_APP_PASSWORD "$bin"
