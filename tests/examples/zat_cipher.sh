#!/usr/bin/env bash
# zat-cipher: application-file lines survive a round trip; text the file cannot hold is refused.
set -euo pipefail
bin=${1:?binary dir}/bin/zat-cipher
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'APP_USR_NAME=Laboratorio Ñandú\nMASTER_PASSWORD=a=b=c\n\nAPP_CLIENT=  Cliente  S.A. \n' >"$work/plain"
"$bin" cxn <"$work/plain" >"$work/app.cxn"
cmp -s "$work/plain" "$work/app.cxn" && { echo "FAIL: not enciphered"; exit 1; }
"$bin" decipher-cxn <"$work/app.cxn" | head -n 4 >"$work/back"
diff "$work/plain" "$work/back" || { echo "FAIL: round trip"; exit 1; }
if printf 'APP_CLIENT=日本\n' | "$bin" cxn >/dev/null 2>"$work/err"; then echo "FAIL: accepted"; exit 1; fi
grep -q "cannot be stored" "$work/err" || { echo "FAIL: message"; cat "$work/err"; exit 1; }
"$bin" conection usuario clave /tmp/sock:5432/zat | grep -q '^\[Conection\]' || { echo "FAIL: conection"; exit 1; }
echo "1 passed, 0 failed"
