#!/usr/bin/env bash
# scripts/program-folder.sh as a site's administrator runs it: the folder closed to others
# (0750/0640, the group given), the site's own application file (never the demo's caption or
# master password), a second run that keeps the site's edits and files, and refusals that
# leave the folder exactly as it was. What the files hold is read back with zat-cipher.
#   program_folder.sh SOURCEDIR BINARYDIR
set -euo pipefail
src=$(cd "${1:?source dir}" && pwd)
bin=$(cd "${2:?binary dir}" && pwd)
work=$(mktemp -d /tmp/zatfolder.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
export ZAT_CIPHER=$bin/bin/zat-cipher
script=$src/scripts/program-folder.sh
folder() { bash "$script" "$@" 2>"$work/err"; }
plain() { "$ZAT_CIPHER" decipher-cxn <"$1/cfg/zat.cxn" | tr -d '\r' | grep -v '^$'; }
# The [Conection] section of an INI file (enciphered bytes: read as bytes).
conection_of() { LC_ALL=C awk '/^\[/ { on = ($0 ~ /^\[Conection\]/) } on' "$1"; }
# Every path with its mode and group, and every file's contents: what a refusal must not change.
snapshot() { (cd "$1" && find . -printf '%p %m %g\n' | sort && find . -type f -exec sha256sum {} + | sort); }
# The caller's own group, one that chgrp accepts from anybody who belongs to it.
group=$(id -gn)
[ "$(id -u)" != 0 ] || group=$(getent group users >/dev/null && echo users || echo "$group")

# A site's folder: caption and master account of its own, closed to others.
site=$work/site
printf '%s\n' db-secret 'Norte.2027!' | folder --caption 'Laboratorio del Norte S.R.L.' --group "$group" \
  "$site" zat_app dbhost:5432/zat || fail "site folder: $(cat "$work/err")"
[ "$(plain "$site")" = "APP_USR_NAME=Laboratorio del Norte S.R.L.
APP_CLIENT=Laboratorio del Norte S.R.L.
APP_CREATE_LOG=N
APP_LOG_LEVEL=0
MASTER_USERNAME=maestro
MASTER_PASSWORD=Norte.2027!" ] || fail "the site's application file: $(plain "$site")"
modes=$(cd "$site" && find . -printf '%y %m %g\n' | sort -u)
[ "$modes" = "d 750 $group
f 640 $group" ] || fail "modes and groups: $modes"
for f in zat.ini ZAT.INI cfg/zat.cxn lang/frmPjf.lng reports/caratula.json reports/FichaPJF.rpt; do
  [ -f "$site/$f" ] || fail "no $f"
done
grep -aq '^\[Conection\]' "$site/zat.ini" || fail "no [Conection] in zat.ini"

# Refused, each leaving the folder as it was: the demo's caption, the demo's master password,
# a short master password, no caption at all, a group that does not exist.
before=$(snapshot "$site")
refusals=(
  "demo's company|--caption|Laboratorio de Análisis Clínicos del Sur|--replace"
  "demo's master password|--caption|Otro Laboratorio|--master-password=Maestro2026"
  "8 to 20 characters|--caption|Otro Laboratorio|--master-password=corta"
  "no group|--caption|Otro Laboratorio|--group=no-such-group-zat"
)
for case_ in "${refusals[@]}"; do
  IFS='|' read -r expected opt value extra <<<"$case_"
  master='Otra.Clave.1'
  args=("$opt" "$value")
  case $extra in
    --master-password=*) master=${extra#--master-password=} ;;
    --group=*) args+=(--group "${extra#--group=}") ;;
    *) args+=("$extra") ;;
  esac
  if printf '%s\n' db-secret "$master" | folder "${args[@]}" "$site" zat_app dbhost:5432/zat; then
    fail "accepted ($case_)"
  fi
  grep -q "$expected" "$work/err" || fail "refusal ($case_): $(cat "$work/err")"
  [ "$(snapshot "$site")" = "$before" ] || fail "a refusal ($case_) changed the folder"
done
# A new folder without a caption is refused and not made.
if printf '%s\n' db-secret 'Otra.Clave.1' | folder "$work/new" zat_app dbhost/zat; then fail "no caption accepted"; fi
grep -q "caption" "$work/err" && [ ! -e "$work/new" ] || fail "without a caption: $(cat "$work/err")"
# The demo's folder, and a demo application file that a site folder must not keep.
printf '%s\n' db-secret | folder --demo "$work/demo" zat_app dbhost/zat || fail "demo folder: $(cat "$work/err")"
plain "$work/demo" | grep -qx 'MASTER_PASSWORD=Maestro2026' || fail "the demo's folder lacks its master account"
if printf '%s\n' db-secret | folder "$work/demo" zat_app dbhost/zat; then fail "a site's run kept the demo's file"; fi
grep -q "demo's company" "$work/err" || fail "demo file kept: $(cat "$work/err")"

# The site edits its folder; a second run (new credentials) keeps the edits and its own files.
sed -i 's/^Factura_A_Nro_inicial=1/Factura_A_Nro_inicial=4500/' "$site/zat.ini"
sed -i 's/^MAX_RESULTSET_VAL=.*/MAX_RESULTSET_VAL=777/' "$site/ZAT.INI"
grep -qx 'MAX_RESULTSET_VAL=777' "$site/ZAT.INI" || fail "the edit of ZAT.INI did not take"
echo '{"sheet": "propia"}' >"$site/reports/caratula.json"
echo "notas del sitio" >"$site/notas.txt"
echo "mine" >"$site/reports/propio.rpt"
rm "$site/lang/frmPjf.lng"
# A folder of an earlier version: its zat.ini lacks the entries of newer windows.
sed -i -e '/^frmPJFFastSearch=/d' -e 's/^frmPjf=.*/frmPjf=lang\\propio.lng/' "$site/zat.ini"
old_conection=$(conection_of "$site/zat.ini")
printf '%s\n' other-secret | folder "$site" zat_app2 otherhost/zat || fail "second run: $(cat "$work/err")"
[ "$(grep -ac 'Factura_A_Nro_inicial=4500' "$site/zat.ini")" = 2 ] || fail "the first numbers were lost"
grep -qx 'MAX_RESULTSET_VAL=777' "$site/ZAT.INI" || fail "ZAT.INI was replaced"
[ "$(cat "$site/reports/caratula.json")" = '{"sheet": "propia"}' ] || fail "the export template was replaced"
[ "$(cat "$site/notas.txt")" = "notas del sitio" ] && [ "$(cat "$site/reports/propio.rpt")" = mine ] \
  || fail "the site's own files went"
[ -f "$site/lang/frmPjf.lng" ] || fail "a language file the script owns was not written again"
grep -aqx 'frmPJFFastSearch=lang\\frmPJFFastSearch.lng' "$site/zat.ini" || fail "a newer window's language entry was not added"
grep -aqx 'frmPjf=lang\\propio.lng' "$site/zat.ini" || fail "the site's language entry was not kept"
[ "$(grep -ac '^\[Lenguaje-0\]' "$site/zat.ini")" = 1 ] && [ "$(grep -ac '^frmPJFFastSearch=' "$site/zat.ini")" = 1 ] \
  || fail "zat.ini has its language section or entries more than once"
[ "$(grep -ac '^\[Conection\]' "$site/zat.ini")" = 1 ] || fail "zat.ini has $(grep -ac '^\[Conection\]' "$site/zat.ini") [Conection] sections"
new_conection=$(printf '%s\n' other-secret | "$ZAT_CIPHER" conection zat_app2 otherhost/zat)
[ "$(conection_of "$site/zat.ini")" = "$new_conection" ] || fail "zat.ini does not hold the new credentials"
[ "$old_conection" != "$new_conection" ] || fail "the credentials did not change"
plain "$site" | grep -qx 'MASTER_PASSWORD=Norte.2027!' || fail "the site's application file was not kept"
modes=$(cd "$site" && find . -printf '%y %m\n' | sort -u)
[ "$modes" = "d 750
f 640" ] || fail "modes after the second run: $modes"
# --replace empties it first.
printf '%s\n' db-secret 'Norte.2027!' | folder --replace --caption 'Laboratorio del Norte S.R.L.' "$site" zat_app dbhost/zat \
  || fail "--replace: $(cat "$work/err")"
[ ! -e "$site/notas.txt" ] && grep -aq '^Factura_A_Nro_inicial=1' "$site/zat.ini" || fail "--replace kept the old folder"
# A folder that is not a program folder is never written into.
mkdir "$work/other" && echo keep >"$work/other/file"
if printf '%s\n' db-secret | folder --demo "$work/other" zat_app dbhost/zat; then fail "wrote into another folder"; fi
[ "$(ls -A "$work/other")" = file ] || fail "the other folder changed"
echo "program folder: site's own application file, 0750/0640, edits kept on a second run, refusals change nothing"
