#!/usr/bin/env bash
# zat-cipher: application-file lines survive a round trip; text the file cannot hold is refused;
# secrets are read from standard input only.
set -euo pipefail
bin=${1:?binary dir}/bin/zat-cipher
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'APP_USR_NAME=Laboratorio Ñandú\nMASTER_PASSWORD=a=b=c\n\nAPP_CLIENT=  Cliente  S.A. \n' >"$work/plain"
"$bin" cxn <"$work/plain" >"$work/app.cxn"
cmp -s "$work/plain" "$work/app.cxn" && { echo "FAIL: not enciphered"; exit 1; }
"$bin" decipher-cxn <"$work/app.cxn" >"$work/all"
head -n 4 "$work/all" >"$work/back"
diff "$work/plain" "$work/back" || { echo "FAIL: round trip"; exit 1; }
if printf 'APP_CLIENT=日本\n' | "$bin" cxn >/dev/null 2>"$work/err"; then echo "FAIL: accepted"; exit 1; fi
grep -q "cannot be stored" "$work/err" || { echo "FAIL: message"; cat "$work/err"; exit 1; }

# Credentials: the password comes from standard input, never from the command line.
printf '%s\n' 'clave secreta' | "$bin" conection usuario /tmp/sock:5432/zat >"$work/ini"
[ "$(head -n 1 "$work/ini")" = $'[Conection]\r' ] || { echo "FAIL: conection header"; cat -A "$work/ini"; exit 1; }
LC_ALL=C grep -c -E '^(UserName|Password|Server)=.+' "$work/ini" | grep -qx 3 || { echo "FAIL: conection keys"; cat -A "$work/ini"; exit 1; }
LC_ALL=C grep -q 'clave' "$work/ini" && { echo "FAIL: password in the clear"; exit 1; }
# A line ended by CR LF gives the same value; another password another one.
printf 'clave secreta\r\n' | "$bin" conection usuario /tmp/sock:5432/zat | cmp -s - "$work/ini" \
  || { echo "FAIL: carriage return kept"; exit 1; }
printf 'otra clave\n' | "$bin" conection usuario /tmp/sock:5432/zat | cmp -s - "$work/ini" \
  && { echo "FAIL: password not written"; exit 1; }

# Refusals, each with its message and no output: the old form with the password as an
# argument, no password at all, a password the sign-in window could not take.
refuse() { # expected-text command...
  local text=$1; shift
  if "$@" >"$work/out" 2>"$work/err"; then echo "FAIL: accepted: $*"; exit 1; fi
  grep -qF -- "$text" "$work/err" || { echo "FAIL: message for $*"; cat "$work/err"; exit 1; }
  [ ! -s "$work/out" ] || { echo "FAIL: output for $*"; exit 1; }
}
refuse "no longer taken on the command line" "$bin" conection usuario clave /tmp/sock:5432/zat </dev/null
refuse "no password on standard input" "$bin" conection usuario /tmp/sock:5432/zat </dev/null
printf 'corta\n' >"$work/short"; printf 'con"comilla\n' >"$work/quote"; printf '%s\n' 123456789012345678901 >"$work/long"
refuse "6 to 20 characters" "$bin" hash-password <"$work/short"
refuse "6 to 20 characters" "$bin" hash-password <"$work/long"
refuse "cannot take" "$bin" hash-password <"$work/quote"

# A stored password: a salted Argon2id string, new each time.
a=$(printf 'admin2024\n' | "$bin" hash-password); b=$(printf 'admin2024\n' | "$bin" hash-password)
case "$a" in '$argon2id$'*) ;; *) echo "FAIL: hash $a"; exit 1 ;; esac
[ "$a" != "$b" ] || { echo "FAIL: no salt"; exit 1; }
echo "zat-cipher: all checks passed"
