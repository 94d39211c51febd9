#!/usr/bin/env bash
# Installs Belvar from the build, builds the example client against the installed package
# outside the main build, and runs it against a fresh database of the test server.
set -euo pipefail
src=${1:?source dir}
bin=${2:?binary dir}
state=${3:?state file}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$bin" --prefix "$work/prefix" >/dev/null
cmake -S "$src/examples/belvar-client" -B "$work/build" -G Ninja -DCMAKE_PREFIX_PATH="$work/prefix" \
  -DCMAKE_CXX_FLAGS="${ZAT_EXAMPLE_CXX_FLAGS:-}" >/dev/null
cmake --build "$work/build" >/dev/null
# The library's folder: lib, or Debian's multiarch lib/<triplet>.
libdir=$(dirname "$(find "$work/prefix" -name libbelvar.so.1 | head -n 1)")
# The installed library is what runs, not the build tree's.
# (grep reads all of ldd's output: with pipefail, grep -q quitting early can fail the pipe.)
ldd "$work/build/belvar-client" | grep "$work/prefix" >/dev/null || { echo "FAIL: not linked to the installed library"; exit 1; }

. "$state"
db=belvar_example_$$
PGPASSWORD=$ZAT_PG_ADMIN_PASSWORD psql -X -q -h "$ZAT_PG_SOCKET" -U postgres -d postgres \
  -c "CREATE DATABASE $db TEMPLATE $ZAT_PG_TEMPLATE OWNER $ZAT_PG_USER" >/dev/null
cleanup() {
  PGPASSWORD=$ZAT_PG_ADMIN_PASSWORD psql -X -q -h "$ZAT_PG_SOCKET" -U postgres -d postgres \
    -c "DROP DATABASE IF EXISTS $db WITH (FORCE)" >/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
printf '%s\n' "$ZAT_PG_APP_PASSWORD" | "$bin/bin/zat-cipher" conection "$ZAT_PG_APP_USER" "$ZAT_PG_SOCKET:$ZAT_PG_PORT/$db" >"$work/app.ini"
out=$(LD_LIBRARY_PATH="$libdir" "$work/build/belvar-client" "$work/app.ini" \
  "SELECT const.ek_true() AS verdadero, 'Ñandú' AS texto")
expected=$'verdadero | texto\n1 | Ñandú'
if [ "$out" != "$expected" ]; then
  echo "FAIL: unexpected output:"; echo "$out"; exit 1
fi
# A wrong password is refused with the library's error text.
printf '%s\n' "wrong-$ZAT_PG_APP_PASSWORD" | "$bin/bin/zat-cipher" conection "$ZAT_PG_APP_USER" "$ZAT_PG_SOCKET:$ZAT_PG_PORT/$db" >"$work/bad.ini"
if err=$(LD_LIBRARY_PATH="$libdir" "$work/build/belvar-client" "$work/bad.ini" 2>&1); then
  echo "FAIL: connected with a wrong password"; exit 1
fi
case "$err" in "Error "*) ;; *) echo "FAIL: error text: $err"; exit 1 ;; esac
echo "1 passed, 0 failed"
