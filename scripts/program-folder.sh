#!/usr/bin/env bash
# Writes or updates a program folder for `zat`: both INI files, the application file, the
# language files, the report tree and the spreadsheet template. The demo, the tests and a site's
# administrator use this one script.
#
#   printf '%s\n' "$DB_PASSWORD" "$MASTER_PASSWORD" |
#     program-folder.sh [--caption TEXT] [--master-user NAME | --no-master] [--group GROUP] [--read-server SERVER] DIR USER SERVER
#   printf '%s\n' "$DB_PASSWORD" | program-folder.sh --demo DIR USER SERVER
#
#   --caption TEXT      the site's company, shown in every title (APP_USR_NAME, APP_CLIENT)
#   --master-user NAME  the master account of the application file (default maestro); its
#                       password is the second line of standard input
#   --no-master         an application file without a master account
#   --demo              the demo's application file, with the master account the README
#                       publishes: for the demo's database only
#   --group GROUP       the group of the people who use the program: folders 0750 and files
#                       0640 go to it (without it they keep the caller's group)
#   --replace           an existing program folder is emptied first
#   --read-server SERVER  a hot standby the PJF browser and saved queries read from
#                       ([Conection] ReadServer, enciphered like SERVER)
#
# The passwords are read from standard input so that they never show in a process list; on a
# terminal they are asked for without echo, and so is a missing caption. A site's folder never
# gets the demo's application file: the demo's caption or master password is refused.
#
# Run again on an existing program folder, the script updates what it owns and keeps the rest:
# zat.ini keeps every section but [Conection], which takes the new credentials, and gains the
# [Lenguaje-0] entries of windows it does not name yet; ZAT.INI,
# reports/caratula.json and the application file (unless --caption or --demo is given) are kept
# as the site edited them; the language and report files are written again; other files stay.
# Everything is written aside first, so a refusal or a failure leaves the folder as it was.
#
# ZAT_CIPHER names the zat-cipher program (default build/bin/zat-cipher, or the installed one);
# ZAT_CXN_TEXT a plain application file of the site's own, in place of --caption. The packaged
# copy (/usr/sbin/zat-program-folder) takes the installed resources.
set -euo pipefail
here=$(cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")" && pwd)
if [ -f "$here/config/ZAT.INI" ]; then
  resources=$here
  default_cipher=$here/../../bin/zat-cipher
elif [ -f "$here/../share/zat/config/ZAT.INI" ]; then
  resources=$here/../share/zat
  default_cipher=$here/../bin/zat-cipher
else
  resources=$here/../resources
  default_cipher=$here/../build/bin/zat-cipher
fi
me=$(basename "$0")
usage() {
  echo "usage: printf '%s\\n' DB_PASSWORD MASTER_PASSWORD | $me [--caption TEXT] [--master-user NAME | --no-master] [--group GROUP] [--replace] [--read-server SERVER] DIR USER SERVER" >&2
  echo "       printf '%s\\n' DB_PASSWORD | $me --demo DIR USER SERVER" >&2
  exit 2
}
die() { echo "$me: $*" >&2; exit 1; }
# What is written aside goes when the script ends, however it ends.
scratch=()
trap 'rm -rf "${scratch[@]}"' EXIT

caption= master_user=maestro master=1 demo=0 group= replace=0 caption_given=0 read_server=
args=()
while [ $# -gt 0 ]; do
  case $1 in
    --caption) [ $# -ge 2 ] || usage; caption=$2 caption_given=1; shift ;;
    --master-user) [ $# -ge 2 ] || usage; master_user=$2; shift ;;
    --no-master) master=0 ;;
    --demo) demo=1 ;;
    --group) [ $# -ge 2 ] || usage; group=$2; shift ;;
    --replace) replace=1 ;;
    --read-server) [ $# -ge 2 ] || usage; read_server=$2; shift ;;
    --help) sed -n '2,32p' "$0" | cut -c3-; exit 0 ;;
    --) shift; args+=("$@"); break ;;
    -*) echo "$me: unknown option $1" >&2; usage ;;
    *) args+=("$1") ;;
  esac
  shift
done
[ ${#args[@]} -eq 3 ] || usage
dir=${args[0]} user=${args[1]} server=${args[2]}
cipher=${ZAT_CIPHER:-$default_cipher}
demo_cxn=$resources/demo/zat.cxn.txt
[ -x "$cipher" ] || die "zat-cipher not found at $cipher (set ZAT_CIPHER)"
if [ -n "$group" ]; then getent group "$group" >/dev/null || die "no group $group"; fi
if [ "$demo" = 1 ] && { [ "$caption_given" = 1 ] || [ -n "${ZAT_CXN_TEXT:-}" ]; }; then
  die "--demo writes the demo's application file; it takes no --caption or ZAT_CXN_TEXT"
fi

# Only a program folder (or an empty or missing one) is written into: a wrong DIR loses nothing.
existing=0
if [ -d "$dir" ] && [ -n "$(ls -A "$dir")" ]; then
  [ -f "$dir/zat.ini" ] || die "$dir is not a program folder (no zat.ini); not writing into it"
  existing=1
fi
[ -e "$dir" ] && [ ! -d "$dir" ] && die "$dir is not a folder"

secret() { # PROMPT VAR: a line of standard input, asked for without echo on a terminal
  local value
  if [ -t 0 ]; then
    IFS= read -rsp "$1: " value; echo >&2
  else
    IFS= read -r value || [ -n "$value" ] || die "no $1 on standard input"
  fi
  printf -v "$2" '%s' "$value"
}
demo_value() { sed -n "s/^$1=//p" "$demo_cxn" | head -n 1; }

secret "password of the database login $user" password
[ -n "$password" ] || die "the database password is empty"

# The application file: the demo's, the site's own file, the one the folder already has, or
# one made from the caption and the master account.
cxn_text=
keep_cxn=0
if [ "$demo" = 1 ]; then
  cxn_text=$demo_cxn
elif [ -n "${ZAT_CXN_TEXT:-}" ]; then
  cxn_text=$ZAT_CXN_TEXT
  [ -r "$cxn_text" ] || die "cannot read $cxn_text"
elif [ "$existing" = 1 ] && [ "$replace" = 0 ] && [ "$caption_given" = 0 ] && [ -f "$dir/cfg/zat.cxn" ]; then
  keep_cxn=1
else
  if [ -z "$caption" ] && [ "$caption_given" = 0 ] && [ -t 0 ]; then
    read -rp "company caption (shown in every title): " caption
  fi
  caption=$(printf '%s' "$caption" | sed 's/^[[:space:]]*//; s/[[:space:]]*$//')
  [ -n "$caption" ] || die "give the site's company caption with --caption"
  case $caption in *[[:cntrl:]]*) die "the caption holds a control character" ;; esac
  if [ "$master" = 1 ]; then
    case $master_user in ''|*[![:alnum:]_.-]*) die "the master account's name must be letters, digits, '.', '_' or '-'" ;; esac
    secret "password of the master account $master_user (8 to 20 characters)" master_password
    if [ -t 0 ]; then
      secret "the same password again" again
      [ "$again" = "$master_password" ] || die "the two passwords differ"
    fi
    [ ${#master_password} -ge 8 ] && [ ${#master_password} -le 20 ] \
      || die "the master password must have 8 to 20 characters"
    case $master_password in *[[:cntrl:]]*) die "the master password holds a control character" ;; esac
  fi
  cxn_text=$(mktemp)
  scratch+=("$cxn_text")
  {
    printf 'APP_USR_NAME=%s\nAPP_CLIENT=%s\nAPP_CREATE_LOG=N\nAPP_LOG_LEVEL=0\n' "$caption" "$caption"
    [ "$master" = 0 ] || printf 'MASTER_USERNAME=%s\nMASTER_PASSWORD=%s\n' "$master_user" "$master_password"
  } >"$cxn_text"
fi

# A site's application file is never the demo's: not its company, not its master password.
check_not_demo() { # PLAIN-TEXT
  local line name value
  while IFS= read -r line || [ -n "$line" ]; do
    line=${line%$'\r'}
    name=${line%%=*} value=${line#*=}
    case $name in
      APP_USR_NAME|APP_CLIENT)
        if [ "$value" = "$(demo_value APP_USR_NAME)" ] || [ "$value" = "$(demo_value APP_CLIENT)" ]; then
          die "the application file names the demo's company ($value); give the site's own with --caption"
        fi ;;
      MASTER_PASSWORD)
        [ "$value" != "$(demo_value MASTER_PASSWORD)" ] \
          || die "the application file holds the demo's master password, which the README publishes; choose another" ;;
    esac
  done <<<"$1"
}
if [ "$demo" = 0 ]; then
  if [ "$keep_cxn" = 1 ]; then
    plain=$("$cipher" decipher-cxn <"$dir/cfg/zat.cxn") || die "cannot read $dir/cfg/zat.cxn"
    check_not_demo "$plain"
  else
    check_not_demo "$(cat "$cxn_text")"
  fi
fi

# Everything is written aside, beside DIR, then moved in.
parent=$(dirname "$dir")
mkdir -p "$parent"
stage=$(mktemp -d "$parent/.zat-program.XXXXXX")
scratch+=("$stage")
mkdir -p "$stage/cfg" "$stage/lang" "$stage/reports"
cp "$resources/config/ZAT.INI" "$stage/ZAT.INI"
# The [Conection] section, written as zat-cipher prints it (the password on its standard input).
conection=$(printf '%s\n' "$password" | "$cipher" conection "$user" "$server" ${read_server:+--read-server "$read_server"})
{ cat "$resources/config/zat.ini.in"; printf '%s\n' "$conection"; } >"$stage/zat.ini"
if [ "$keep_cxn" = 1 ]; then
  cp -p "$dir/cfg/zat.cxn" "$stage/cfg/zat.cxn"
else
  "$cipher" cxn <"$cxn_text" >"$stage/cfg/zat.cxn"
fi
cp -r "$resources/lang/." "$stage/lang/"
# [Reports] Path=reports: the record card, the lists of the report runner and, in the same
# folder (names match regardless of case), the export template "Reports/caratula.json".
cp -r "$resources/reports/." "$stage/reports/"
cp "$resources/templates/caratula.json" "$stage/reports/caratula.json"

if [ "$existing" = 1 ] && [ "$replace" = 0 ]; then
  # The site's settings stay: zat.ini with only [Conection] new, ZAT.INI and the template.
  # Windows that came with this version get their [Lenguaje-0] entries; the site's stay.
  CONECTION=$conection awk -v shipped="$resources/config/zat.ini.in" '
    function key_of(line) { sub(/=.*/, "", line); gsub(/[[:space:]]/, "", line); return tolower(line) }
    function add_missing(   k) {
      for (k in lang) if (!(k in seen)) print lang[k]
      added = 1
    }
    BEGIN {
      conection = ENVIRON["CONECTION"]
      while ((getline line < shipped) > 0) {
        if (line ~ /^[[:space:]]*\[/) { in_lang = (tolower(line) ~ /^[[:space:]]*\[lenguaje-0\]/); continue }
        if (in_lang && line ~ /=/) lang[key_of(line)] = line
      }
      close(shipped)
    }
    /^[[:space:]]*\[/ {
      if (section_is_lang && !added) add_missing()
      section = $0; sub(/^[[:space:]]*\[/, "", section); sub(/\].*/, "", section)
      section_is_lang = (tolower(section) == "lenguaje-0")
      skipping = (tolower(section) == "conection")
      if (skipping) { if (!done) print conection; done = 1; next }
    }
    section_is_lang && /=/ { seen[key_of($0)] = 1 }
    !skipping { print }
    END {
      if (!added) { if (!section_is_lang) print "[Lenguaje-0]"; add_missing() }
      if (!done) print conection
    }' "$dir/zat.ini" >"$stage/zat.ini"
  for kept in ZAT.INI reports/caratula.json; do
    [ -f "$dir/$kept" ] && cp -p "$dir/$kept" "$stage/$kept"
  done
  # What the folder holds beyond these files is left where it is.
  cp -r "$stage/." "$dir/"
else
  [ -d "$dir" ] && rm -rf "$dir"
  mv "$stage" "$dir"
fi

# Readable by its owner and the group of its users only: the folder holds the client's login.
[ -z "$group" ] || chgrp -R "$group" "$dir"
find "$dir" -type d -exec chmod 0750 {} +
find "$dir" -type f -exec chmod 0640 {} +
echo "$me: wrote the program folder $dir"
