#!/usr/bin/env bash
# The PJF list as the client reads it (vw_pjf, kept as a table) against a plain copy of its
# rows (CREATE TABLE ... AS SELECT, the limit of reading them) and against the computed
# definition it replaced (pjf_lista_ref, with JIT on as sessions had it and off), over
# 100,000 generated PJF. Every figure is the median of several runs interleaved in one psql
# session (psql's \timing, so psql's start-up is not in them): full reads to the client
# (\copy to /dev/null), the first 200 rows through a cursor as the browser reads them, and the
# browser's filtered searches, all read as the client's role bound to a signed-in user (row rules
# on). Prints the ratios.
#   bash benchmarks/run_pjflist.sh [N]      (N PJF, default 100000)
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/bench_server.sh"
n=${1:-100000}
# Only the server is needed; bench_start wants a built program to check the build is there.
bench_start zat-cipher "" "zat_template"
gen=$(bash "$bench_root/server/tools/zat-bulk-data" -U zat bench "$n" | tail -n 1)
echo "$gen"
psql -X -q -U zat -d bench -c "CREATE TABLE bench_copia AS SELECT * FROM vw_pjf" -c "ANALYZE bench_copia"
# The kept list holds exactly the rows of the computed definition.
psql -X -At -U zat -d bench -F ' ' \
  -c "SELECT (SELECT count(*) FROM (SELECT * FROM vw_pjf EXCEPT ALL SELECT * FROM pjf_lista_ref) d),
             (SELECT count(*) FROM (SELECT * FROM pjf_lista_ref EXCEPT ALL SELECT * FROM vw_pjf) d),
             (SELECT count(*) FROM vw_pjf)" |
  { read -r a b rows; echo "rows: $rows; only in the list: $a, only in the computed view: $b"
    [ "$a" = 0 ] && [ "$b" = 0 ] || { echo "the list and its definition differ"; exit 1; }; }

cols="nro_cliente, nombre_cliente, nom_tipo_relacion, desc_tipo_relacion, tipo_documento, nro_documento, pais, provincia, localidad, calle, altura, depto, cp, tipo_identificacion, identificacion, est_cliente_descripcion, fecha_estado_cliente, actividad, id_tipo_relacion, id_tipo_registro, id_domicilio, orden_comunicacion, nro_domicilio, id_estado_cliente"
name=$(psql -X -At -U zat -d bench -c "SELECT upper(substr(nombre, 1, 4)) FROM pjf WHERE id_pjf > 10000 ORDER BY id_pjf LIMIT 1")
some=$(psql -X -At -U zat -d bench -c "SELECT max(id_pjf) - 7 FROM pjf")
# A fragment of a name few PJF share: the "contains" search the name's index serves.
rare=$(psql -X -At -U zat -d bench -c "SELECT substr(n, 2, length(n) - 2) FROM (SELECT upper(nombre) n FROM pjf WHERE id_pjf > 10000 GROUP BY 1 ORDER BY count(*), 1 LIMIT 1) r")
[ -n "$rare" ] || { echo "no name to search for"; exit 1; }
echo "rare name fragment: '$rare', $(psql -X -At -U zat -d bench -c "SELECT count(*) FROM pjf_lista WHERE upper(nombre_cliente) LIKE '%$rare%'") rows of the list"
# label|jit|relation|where
cases=(
  "full:list|off|vw_pjf|true"
  "full:copy|off|bench_copia|true"
  "full:ref_jit_off|off|pjf_lista_ref|true"
  "full:ref_jit_on|on|pjf_lista_ref|true"
  "name:list|off|vw_pjf|id_tipo_relacion = 2 AND UPPER(CAST(nombre_cliente AS text)) LIKE '%$name%'"
  "name:ref|off|pjf_lista_ref|id_tipo_relacion = 2 AND UPPER(CAST(nombre_cliente AS text)) LIKE '%$name%'"
  "rare:list|off|vw_pjf|UPPER(CAST(nombre_cliente AS text)) LIKE '%$rare%'"
  "rare:ref|off|pjf_lista_ref|UPPER(CAST(nombre_cliente AS text)) LIKE '%$rare%'"
  "number:list|off|vw_pjf|nro_cliente = $some"
  "number:ref|off|pjf_lista_ref|nro_cliente = $some"
  "place:list|off|vw_pjf|upper(localidad) LIKE '%A%' AND upper(calle) LIKE '%1%'"
  "place:ref|off|pjf_lista_ref|upper(localidad) LIKE '%A%' AND upper(calle) LIKE '%1%'"
)
# Read as the program reads: the client's role, bound to a signed-in user, under the row rules.
token=$(psql -X -At -U zat -d bench -c "SELECT zat_sesion.abrir(1, false, 'bench')")
psql -X -q -U zat -d bench -c "GRANT SELECT ON bench_copia TO $ZAT_PG_APP_USER"
script=$(mktemp)
{
  echo "SELECT zat_sesion.vincular('$token');"
  echo '\timing on'
  for round in 1 2 3 4 5; do
    for c in "${cases[@]}"; do
      IFS='|' read -r label jit rel where <<<"$c"
      echo "SET jit = $jit;"
      echo "\\echo @ $label"
      echo "\\copy (SELECT $cols FROM $rel WHERE $where) TO '/dev/null'"
      echo "\\echo @-"
    done
    for c in "${cases[@]:0:4}"; do
      IFS='|' read -r label jit rel where <<<"$c"
      echo "SET jit = $jit;"
      echo "\\echo @ first${label#full}"
      echo "BEGIN;"
      echo "DECLARE c NO SCROLL CURSOR FOR SELECT $cols FROM $rel ORDER BY nombre_cliente, nro_cliente, id_tipo_relacion;"
      echo "FETCH 200 FROM c;"
      echo "\\echo @-"
      echo "ROLLBACK;"
    done
  done
  echo '\echo @-'
} >"$script"
out=$(mktemp)
PGPASSWORD=$ZAT_PG_APP_PASSWORD psql -X -U "$ZAT_PG_APP_USER" -d bench -f "$script" >"$out" 2>/dev/null
python3 - "$out" <<'PY'
import re, sys, statistics
times, label, acc = {}, None, None
def close():
    if label is not None and acc is not None:
        times.setdefault(label, []).append(acc)
for line in open(sys.argv[1], encoding="utf-8", errors="replace"):
    if line.startswith("@"):
        close(); label, acc = line[2:].strip() or None, None; continue
    m = re.match(r"Time: ([0-9.]+) ms", line)
    if m and label:
        acc = (acc or 0.0) + float(m.group(1))
close()
t = {k: statistics.median(v) for k, v in times.items()}
print(f"full read of every row (median of {len(times['full:list'])} runs):")
print(f"  vw_pjf (kept list)          {t['full:list']:8.1f} ms")
print(f"  plain copy of its rows      {t['full:copy']:8.1f} ms")
print(f"  computed view, JIT off      {t['full:ref_jit_off']:8.1f} ms")
print(f"  computed view, JIT on       {t['full:ref_jit_on']:8.1f} ms")
print(f"  list/copy {t['full:list'] / t['full:copy']:5.2f}x   computed (JIT off)/copy {t['full:ref_jit_off'] / t['full:copy']:5.2f}x   "
      f"computed (JIT on)/list {t['full:ref_jit_on'] / t['full:list']:5.1f}x")
print("first 200 rows through a cursor, ordered by name:")
for k, what in (("list", "vw_pjf (kept list)"), ("copy", "plain copy"), ("ref_jit_off", "computed view, JIT off"),
                ("ref_jit_on", "computed view, JIT on")):
    print(f"  {what:26}  {t['first:' + k]:8.1f} ms")
print("filtered searches (kept list against the computed view with JIT off):")
for k, what in (("name", "type and name fragment"), ("rare", "rare name fragment"), ("number", "client number"),
                ("place", "locality and street")):
    print(f"  {what:24} list {t[k + ':list']:8.1f} ms   computed {t[k + ':ref']:8.1f} ms   "
          f"list/computed {t[k + ':list'] / t[k + ':ref']:5.2f}x")
PY
