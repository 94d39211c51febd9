#!/usr/bin/env bash
# Installs the built zat_crypto extension and the zat_guardia library built beside it into
# the PostgreSQL server of this machine (the newest /usr/lib/postgresql/N, or the one whose
# pg_config is named in PG_CONFIG). Needs write access to the server's folders (root). Does
# nothing when the installed files are the same.
#   install.sh BUILT_LIBRARY
set -euo pipefail
lib=${1:?the built zat_crypto.so}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
pg_config=${PG_CONFIG:-$(ls -d /usr/lib/postgresql/*/bin/pg_config 2>/dev/null | sort -V | tail -n 1)}
[ -x "$pg_config" ] || { echo "zat_crypto: pg_config not found (install postgresql-server-dev-15)" >&2; exit 1; }
pkglib=$("$pg_config" --pkglibdir)
ext=$("$pg_config" --sharedir)/extension
copy() {
  cmp -s "$1" "$2/$(basename "$1")" && return 0
  # A new name first, then a rename: a server loading the old file never sees half a file.
  install -m 644 "$1" "$2/.$(basename "$1").new" && mv -f "$2/.$(basename "$1").new" "$2/$(basename "$1")"
}
guard=$(dirname "$lib")/zat_guardia.so
[ -f "$guard" ] || { echo "zat_crypto: $guard not found beside $lib" >&2; exit 1; }
copy "$lib" "$pkglib" && copy "$guard" "$pkglib" && copy "$here/zat_crypto.control" "$ext" && copy "$here/zat_crypto--1.0.sql" "$ext" || {
  echo "zat_crypto: cannot write into $pkglib and $ext (run as root, or install the server package)" >&2
  exit 1
}
