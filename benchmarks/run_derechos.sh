#!/usr/bin/env bash
# What the server's checks cost, side by side in one run on 100,000 generated PJF: the full
# read of VW_PJF and of the PJF table as the schema owner (no checks) and as the client's role
# bound to a signed-in user (row rules, invoker views), a guarded update of every address,
# and the server's sign-in (an Argon2id check). Prints the median of 5 runs of each.
#   bash benchmarks/run_derechos.sh [BUILD_DIR]      (default build/)
set -euo pipefail
build=${1:-}
. "$(dirname "${BASH_SOURCE[0]}")/bench_server.sh"
# No program of its own: the server alone is measured.
bench_start zat-cipher "$build" "zat_template"
bash "$bench_root/server/tools/zat-bulk-data" -U zat bench 100000 >/dev/null
token=$(psql -X -At -U zat -d bench -c "SELECT zat_sesion.abrir(1, false, 'bench')")

# median_ms ROLE PASSWORD SQL...: runs the statements in one session 5 times.
median_ms() {
  local role=$1 pw=$2; shift 2
  local args=() t=()
  for s in "$@"; do args+=(-c "$s"); done
  for _ in 1 2 3 4 5; do
    local a b
    a=$(date +%s%N)
    PGPASSWORD=$pw psql -X -q -At -U "$role" -d bench "${args[@]}" >/dev/null
    b=$(date +%s%N)
    t+=($(( (b - a) / 1000000 )))
  done
  printf '%s\n' "${t[@]}" | sort -n | sed -n 3p
}

bind="SELECT zat_sesion.vincular('$token')"
for what in "vw_pjf|COPY (SELECT * FROM vw_pjf) TO STDOUT" \
            "pjf|COPY (SELECT id_pjf, nombre, usuario, id_perfil, deleted FROM pjf) TO STDOUT" \
            "direccion update|BEGIN; UPDATE direccion SET calle = calle; ROLLBACK"; do
  name=${what%%|*} sql=${what#*|}
  owner=$(median_ms zat "$ZAT_PG_PASSWORD" "$sql")
  client=$(median_ms zat_app "$ZAT_PG_APP_PASSWORD" "$bind" "$sql")
  python3 -c "import sys; o, c = int(sys.argv[2]), int(sys.argv[3]); print(f'{sys.argv[1]:18s} owner {o:6d} ms   client {c:6d} ms   client/owner {c / max(o, 1):5.2f}x')" "$name" "$owner" "$client"
done
empty=$(median_ms zat_app "$ZAT_PG_APP_PASSWORD" "SELECT 1")
signin=$(median_ms zat_app "$ZAT_PG_APP_PASSWORD" "CALL zat_sesion.ingresar('admin', 'admin2024', 'bench', NULL, NULL, NULL, NULL, NULL, NULL)")
echo "sign-in            $((signin - empty)) ms over an empty session (${empty} ms)"
