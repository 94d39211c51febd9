#!/usr/bin/env bash
# The Debian packages as a site gets them: built by dpkg-buildpackage from debian/ (and the
# same files by cpack from the build tree), their dependencies checked (and satisfiable
# here), lintian without errors or warnings on the source and the binaries, Debian's hygiene
# (hardening, ldconfig, versions), unpacked into a scratch root with the program package's
# install step run there. Then, from that root only: the
# report control loads, zat-migrate applies the schema, the Belvar example builds with
# pkg-config and with CMake and runs against the test server, the desktop and metainfo files
# validate, zat starts under a Spanish desktop locale to its sign-in window (no
# regional-settings message), signs in with a name and password typed through dead keys, and
# on the database zat-migrate made without the demo saves a first client from the keyboard
# (the codes it needs added through the entry form's own buttons), and ondrel opens a file,
# on a virtual display. A failure among the windows leaves a screenshot and says where.
#   packages.sh SOURCEDIR BINARYDIR STATEFILE
# ZAT_PACKAGE_SCREENSHOT=FILE keeps screenshots: the sign-in (FILE), the main window and Ondrel.
set -euo pipefail
src=$(cd "${1:?source dir}" && pwd)
bin=$(cd "${2:?binary dir}" && pwd)
state=${3:?state file}
work=$(mktemp -d /tmp/zatpkg.XXXXXX)
pids=()
db=
restored_db=
server_db=
# shellcheck disable=SC1090
. "$state"
admin_psql() { PGPASSWORD=$ZAT_PG_ADMIN_PASSWORD psql -X -q -h "$ZAT_PG_SOCKET" -p "$ZAT_PG_PORT" -U postgres -d postgres "$@"; }
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  [ -n "$db" ] && admin_psql -c "DROP DATABASE IF EXISTS $db WITH (FORCE)" >/dev/null 2>&1 || true
  [ -n "$server_db" ] && admin_psql -c "DROP DATABASE IF EXISTS $server_db WITH (FORCE)" >/dev/null 2>&1 || true
  [ -n "$restored_db" ] && admin_psql -c "DROP DATABASE IF EXISTS $restored_db WITH (FORCE)" >/dev/null 2>&1 || true
  [ -n "${reader:-}" ] && admin_psql -c "DROP ROLE IF EXISTS $reader" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  # The screen at the failure, where the program's windows are up, kept past the clean-up.
  if [ -n "${DISPLAY:-}" ] && [ -s "$work/display" ]; then
    shot=/tmp/zatpkg-failure-$$.png
    import -window root "$shot" 2>/dev/null && echo "screen at the failure: $shot" >&2
  fi
  for f in "$work"/*.log; do [ -s "$f" ] && { echo "--- $f" >&2; tail -n 40 "$f" >&2; }; done
  exit 1
}

# The packages as Debian's build machines make them: dpkg-buildpackage over debian/, in a copy
# of the source tree (the files git knows) with its upstream tarball beside it.
version=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)
upstream=${version%-*}
tree=$work/source/zat-$upstream
mkdir -p "$tree"
if git -C "$src" rev-parse --git-dir >/dev/null 2>&1; then
  (cd "$src" && git ls-files -z --cached --others --exclude-standard | tar --null -T - --ignore-failed-read -cf -) \
    | tar -x -C "$tree"
else
  tar -C "$src" --exclude=./build --exclude='./build-*' --exclude=./.demo --exclude=./.git -cf - . | tar -x -C "$tree"
fi
tar -C "$work/source" --exclude="zat-$upstream/debian" -cJf "$work/source/zat_$upstream.orig.tar.xz" "zat-$upstream"
(cd "$tree" && dpkg-buildpackage -us -uc) >"$work/dpkg-buildpackage.log" 2>&1 || fail "dpkg-buildpackage"
changes=$(ls "$work/source/"zat_"$version"_*.changes)
declare -A deb
for p in zat zat-server postgresql-*-zat-crypto libbelvar1 libbelvar-dev; do
  deb[$p]=$(ls "$work/source/"${p}_"$version"_*.deb 2>/dev/null | head -n 1)
  [ -n "${deb[$p]}" ] || fail "dpkg-buildpackage made no package $p"
done
# The build tree's CPack packages hold the same files (debhelper compresses the server's
# README; the CMake package's file is named after the build type).
cpack --config "$bin/CPackConfig.cmake" -G DEB -B "$work/cpack" >"$work/cpack.log" 2>&1 || fail "cpack"
files_of() { dpkg-deb -c "$1" | awk '{print $6}' | grep -v '^\./$' | sed 's/README\.md\.gz$/README.md/; s/BelvarTargets-[a-z]*\.cmake$/BelvarTargets-CONFIG.cmake/' | sort; }
for p in "${!deb[@]}"; do
  cpack_deb=$(ls "$work/cpack/"${p}_*.deb 2>/dev/null | head -n 1)
  [ -n "$cpack_deb" ] || fail "cpack made no package $p"
  [ "$(dpkg-deb -f "$cpack_deb" Version)" = "$version" ] || fail "cpack's $p is $(dpkg-deb -f "$cpack_deb" Version), not $version"
  diff <(files_of "$cpack_deb") <(files_of "${deb[$p]}") >"$work/files-$p.diff" || fail "$p: cpack and dpkg-buildpackage differ"
  for field in Description Section Architecture Homepage Maintainer; do
    [ "$(dpkg-deb -f "$cpack_deb" $field)" = "$(dpkg-deb -f "${deb[$p]}" $field)" ] || fail "$p: cpack's $field differs"
  done
done
depends=$(dpkg-deb -f "${deb[zat]}" Depends)
for d in libqt6sql6-psql libqt6sql6-odbc odbc-postgresql locales libqt6widgets6; do
  [[ ", $depends," == *", $d"[\ ,]* ]] || fail "zat does not depend on $d: $depends"
done
[[ "$(dpkg-deb -f "${deb[libbelvar-dev]}" Depends)" == *"libbelvar1 (= "* ]] || fail "libbelvar-dev without libbelvar1"
[[ "$(dpkg-deb -f "${deb[zat-server]}" Depends)" == *postgresql-client* ]] || fail "zat-server without psql"
# The server's extension, in the server's own folders.
ext_files=$(dpkg-deb -c "${deb[postgresql-*-zat-crypto]}")
for f in "lib/postgresql/[0-9]*/lib/zat_crypto.so" "lib/postgresql/[0-9]*/lib/zat_guardia.so" "share/postgresql/[0-9]*/extension/zat_crypto.control"; do
  # shellcheck disable=SC2053
  grep -q "./usr/$f" <<<"$ext_files" || fail "the extension package lacks $f"
done
# Every dependency is one this machine's package system can satisfy.
apt-get -s -o Debug::NoLocking=1 install "${deb[@]}" >"$work/apt.log" 2>&1 || fail "dependencies cannot be satisfied"

# Debian's hygiene: a Homepage and the same version in every package and its changelog; no
# dependency on qt6-qpa-plugins (libqt6gui6 holds the X11 plugin); the library package lets
# its trigger run ldconfig, with no maintainer script calling it as well.
for p in "${!deb[@]}"; do
  [ -n "$(dpkg-deb -f "${deb[$p]}" Homepage)" ] || fail "$p has no Homepage"
  version=$(dpkg-deb -f "${deb[$p]}" Version) name=$(dpkg-deb -f "${deb[$p]}" Package)
  changelog=$(dpkg-deb --fsys-tarfile "${deb[$p]}" | tar -xO "./usr/share/doc/$name/changelog.Debian.gz" | gzip -dc | head -n 1)
  [[ "$changelog" == "zat ($version) "* ]] || fail "$name $version, its changelog: $changelog"
  [[ "$(dpkg-deb -f "${deb[$p]}" Maintainer)" != *.invalid* ]] || fail "$name has no real maintainer address"
done
[[ "$depends" != *qt6-qpa-plugins* ]] || fail "zat depends on qt6-qpa-plugins"
dpkg-deb -e "${deb[libbelvar1]}" "$work/belvar.control"
[ "$(grep -v '^#' "$work/belvar.control/triggers")" = "activate-noawait ldconfig" ] || fail "libbelvar1 has no ldconfig trigger"
for script in postinst postrm preinst prerm; do
  [ ! -e "$work/belvar.control/$script" ] || fail "libbelvar1 has a $script: $(cat "$work/belvar.control/$script")"
done

# lintian: neither errors nor warnings, on the source package and the binary ones of both
# builds.
lintian --tag-display-limit 0 "$changes" "$work/cpack/"*.deb >"$work/lintian.log" 2>&1 || true
if grep -E '^(E|W): ' "$work/lintian.log"; then fail "lintian: $(grep -E '^(E|W): ' "$work/lintian.log")"; fi

# The scratch root: each package unpacked, the program package's install step run for it.
root=$work/root
for p in "${deb[@]}"; do dpkg-deb -x "$p" "$root"; done
dpkg-deb -e "${deb[zat]}" "$work/zat.control"
DPKG_ROOT=$root sh "$work/zat.control/postinst" configure >"$work/postinst.log" 2>&1 || fail "postinst"
[ -f "$root/usr/lib/zat/locale/es_MX.UTF-8@zat/LC_TIME" ] || fail "the install step compiled no locale"
# Every installed program and the plugin find their libraries on this system.
# The library in Debian's multiarch folder.
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
libdir=$root/usr/lib/$multiarch
for f in usr/lib/zat/zat usr/lib/zat/plugins/libDBReports.so usr/bin/ondrel usr/bin/zat-cipher usr/lib/$multiarch/libbelvar.so.1 \
    usr/lib/$multiarch/pkgconfig/belvar.pc usr/lib/$multiarch/cmake/Belvar/BelvarConfig.cmake; do
  [ -f "$root/$f" ] || fail "$f is not installed"
  # (grep reads all of ldd's output: with pipefail, grep -q quitting early could fail the pipe.)
  if ldd "$root/$f" | grep "not found" >/dev/null; then fail "$f: $(ldd "$root/$f" | grep "not found")"; fi
done

# Every program and library is built with Debian's hardening flags: immediate binding and a
# read-only relocation segment everywhere, fortified calls in the program.
for f in usr/lib/zat/zat usr/lib/zat/plugins/libDBReports.so usr/bin/ondrel usr/bin/zat-cipher \
    "usr/lib/$multiarch/libbelvar.so.1" usr/lib/postgresql/*/lib/zat_crypto.so usr/lib/postgresql/*/lib/zat_guardia.so; do
  # shellcheck disable=SC2086
  file=$(echo $root/$f)
  readelf -d "$file" | grep -E 'BIND_NOW|FLAGS_1.*NOW' >/dev/null || fail "$f is not linked with -z now"
  readelf -lW "$file" | grep GNU_RELRO >/dev/null || fail "$f has no RELRO segment"
done
readelf -W --dyn-syms "$root/usr/lib/zat/zat" | grep '__[a-z_]*_chk' >/dev/null || fail "the program calls no fortified functions"

# The report control loads from the folder beside the program, where the program looks for it
# (its folder's plugins/), with the identifier hosts create it by; and under the shipped locale
# Qt's own number and month texts agree with the regional settings.
cat >"$work/probe.cpp" <<'CPP'
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QPluginLoader>
#include <cstdio>
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::printf("%s %s\n", qPrintable(QLocale().toString(1234567.5, 'f', 1)), qPrintable(QLocale().monthName(1)));
        return 0;
    }
    QPluginLoader loader(QString::fromLocal8Bit(argv[1]));
    const QJsonObject meta = loader.metaData();
    if (!loader.instance()) {
        std::fprintf(stderr, "%s\n", qPrintable(loader.errorString()));
        return 1;
    }
    std::printf("%s %s\n", qPrintable(meta.value("IID").toString()),
                qPrintable(meta.value("MetaData").toObject().value("progIds").toArray().at(0).toString()));
    return 0;
}
CPP
g++ -std=c++20 -fPIC -o "$work/probe" "$work/probe.cpp" $(pkg-config --cflags --libs Qt6Core) >"$work/probe.log" 2>&1 \
  || fail "the probe does not build"
out=$(QT_QPA_PLATFORM=offscreen "$work/probe" "$root/usr/lib/zat/plugins/libDBReports.so" 2>>"$work/probe.log") \
  || fail "the installed report control does not load"
[ "$out" = "org.zat.ControlFactory/1.0 DBReports.DBReport" ] || fail "the installed report control offers: $out"
out=$(LOCPATH=$root/usr/lib/zat/locale LC_ALL=es_MX.UTF-8@zat "$work/probe")
[ "$out" = "1,234,567.5 enero" ] || fail "Qt under the shipped locale writes: $out"

# The desktop entries and the metainfo.
desktop-file-validate "$root"/usr/share/applications/zat.desktop "$root"/usr/share/applications/ondrel.desktop \
  >"$work/desktop.log" 2>&1 || fail "desktop-file-validate"
grep -q "error" "$work/desktop.log" && fail "desktop-file-validate errors"
for icon in zat ondrel; do
  for size in 16 48 256; do
    file "$root/usr/share/icons/hicolor/${size}x$size/apps/$icon.png" | grep -q "PNG image data, $size x $size" \
      || fail "no $size-pixel icon $icon"
  done
done
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml >"$work/appstream.log" 2>&1 \
  || fail "appstreamcli validate"

# A database of the test server for the installed programs.
db=zat_pkg_$$
admin_psql -c "CREATE DATABASE $db TEMPLATE $ZAT_PG_TEMPLATE OWNER $ZAT_PG_USER" >/dev/null
server_spec=$ZAT_PG_SOCKET:$ZAT_PG_PORT/$db

# The server part, through its link in bin: the schema onto an empty database.
server_db=zat_pkg_server_$$
admin_psql -c "CREATE DATABASE $server_db OWNER $ZAT_PG_USER" >/dev/null
migrate=(env PGPASSWORD="$ZAT_PG_PASSWORD" "$root/usr/bin/zat-migrate" -h "$ZAT_PG_SOCKET" -p "$ZAT_PG_PORT" -U "$ZAT_PG_USER")
"${migrate[@]}" "$server_db" >"$work/migrate.log" 2>&1 || fail "the installed zat-migrate"
# Without the program's package, --create-admin says which package to install.
if err=$(env -u ZAT_CIPHER PATH=/usr/bin:/bin "${migrate[@]}" --create-admin nadie "$server_db" 2>&1 <<<"Clave.2026"); then
  fail "--create-admin ran without zat-cipher"
fi
[[ "$err" == *"install the package zat"* ]] || fail "--create-admin without zat-cipher: $err"
# zat-migrate(1) lists exactly the options zat-migrate takes.
taken=$(sed -n '/^while \[ \$# -gt 0 \]/,/^done/p' "$root/usr/share/zat-server/zat-migrate" \
  | grep -oE '^ +-[-a-zA-Z|]+\)' | tr -d ' )' | tr '|' '\n' | LC_ALL=C sort)
documented=$(gzip -dc "$root/usr/share/man/man1/zat-migrate.1.gz" | sed -n '/^\.SH OPTIONS/,/^\.SH /p' \
  | grep -A1 '^\.TP' | grep -oE '^\.BI? (\\-|[a-zA-Z])+' | sed 's/^\.BI* //; s/\\-/-/g' | LC_ALL=C sort)
[ -n "$taken" ] && [ "$taken" = "$documented" ] || fail "zat-migrate takes $(echo $taken), its manual lists $(echo $documented)"
latest=$(ls "$root/usr/share/zat-server/migrations" | sort | tail -n 1 | cut -c1-4)
status=$("${migrate[@]}" --status "$server_db" 2>&1)
[ "$status" = "database version $((10#$latest)), files up to $((10#$latest))" ] || fail "zat-migrate --status: $status"
# That database, as a new site has it, is the one the installed program signs in to below.
site_spec=$ZAT_PG_SOCKET:$ZAT_PG_PORT/$server_db

# The backup tools through their links, and the nightly units, installed but not enabled: a
# copy of the program's database restored into a new one, at the same schema version.
for f in lib/systemd/system/zat-backup.service lib/systemd/system/zat-backup.timer \
    usr/share/man/man1/zat-backup.1.gz usr/share/man/man1/zat-restore.1.gz; do
  [ -f "$root/$f" ] || fail "zat-server lacks $f"
done
dpkg-deb -c "${deb[zat-server]}" | grep -q '\./etc/systemd' && fail "zat-server enables its timer"
grep -q '^ExecStart=/usr/bin/zat-backup ' "$root/lib/systemd/system/zat-backup.service" || fail "the service does not run zat-backup"
PGPASSWORD=$ZAT_PG_PASSWORD "$root/usr/bin/zat-backup" -h "$ZAT_PG_SOCKET" -p "$ZAT_PG_PORT" -U "$ZAT_PG_USER" \
  --dir "$work/copies" "$db" >"$work/backup.log" 2>&1 || fail "the installed zat-backup"
restored_db=zat_pkg_restored_$$
PGPASSWORD=$ZAT_PG_ADMIN_PASSWORD "$root/usr/bin/zat-restore" -h "$ZAT_PG_SOCKET" -p "$ZAT_PG_PORT" -U postgres \
  "$(ls "$work/copies"/*.dump)" "$restored_db" >"$work/restore.log" 2>&1 || fail "the installed zat-restore"
grep -q "ran the superuser step ($root/usr/share/zat-server/setup/superuser.sql)" "$work/restore.log" \
  || fail "the installed zat-restore did not run the installed superuser step"
status=$("${migrate[@]}" --status "$restored_db" 2>&1)
[ "$status" = "database version $((10#$latest)), files up to $((10#$latest))" ] || fail "the restored copy: $status"
admin_psql -c "DROP DATABASE $restored_db" >/dev/null

# Belvar as another program meets it: the example built from the installed files, once with
# pkg-config (no CMake, so the headers alone must declare the library's interface) and once
# with the CMake package, each run against the installed library.
example=$root/usr/share/doc/libbelvar-dev/examples/belvar-client
[ -f "$example/main.cpp" ] || fail "the example is not installed"
PKG_CONFIG_PATH=$libdir/pkgconfig g++ -std=c++20 -fPIC -o "$work/client-pc" "$example/main.cpp" \
  $(PKG_CONFIG_PATH=$libdir/pkgconfig pkg-config --cflags --libs belvar) >"$work/pkgconfig.log" 2>&1 \
  || fail "the example does not build with pkg-config"
cmake -S "$example" -B "$work/client-cmake" -G Ninja -DCMAKE_PREFIX_PATH="$root/usr" >"$work/cmake.log" 2>&1 \
  && cmake --build "$work/client-cmake" >>"$work/cmake.log" 2>&1 || fail "the example does not build with CMake"
# Another program connects with a role of its own, given its rights as the installed
# reader-role.sql shows: with the site's client login it would read no row at all.
reader=informes_$$ reader_password=$(head -c 12 /dev/urandom | base64 | tr -d '/+=')
admin_psql -c "CREATE ROLE $reader LOGIN PASSWORD '$reader_password'" >/dev/null
PGPASSWORD=$ZAT_PG_PASSWORD psql -X -q -v ON_ERROR_STOP=1 -h "$ZAT_PG_SOCKET" -p "$ZAT_PG_PORT" -U "$ZAT_PG_USER" -d "$db" \
  -v reader="$reader" -v tables=pjf,relacion -f "$example/reader-role.sql" >"$work/reader.log" 2>&1 \
  || fail "reader-role.sql: $(cat "$work/reader.log")"
printf '%s\n' "$reader_password" | "$root/usr/bin/zat-cipher" conection "$reader" "$server_spec" >"$work/app.ini"
printf '%s\n' "$ZAT_PG_APP_PASSWORD" | "$root/usr/bin/zat-cipher" conection "$ZAT_PG_APP_USER" "$server_spec" >"$work/client.ini"
companies="SELECT p.nombre FROM pjf p JOIN relacion r ON r.id_pjf = p.id_pjf WHERE r.id_tipo_relacion = 2 ORDER BY p.id_pjf LIMIT 3"
expected_companies=$(printf 'nombre\n%s' "$(PGPASSWORD=$ZAT_PG_PASSWORD psql -X -At -h "$ZAT_PG_SOCKET" -p "$ZAT_PG_PORT" \
  -U "$ZAT_PG_USER" -d "$db" -c "$companies")")
export LD_LIBRARY_PATH=$libdir
for client in "$work/client-pc" "$work/client-cmake/belvar-client"; do
  ldd "$client" | grep "$libdir/libbelvar.so.1" >/dev/null || fail "$client does not run the installed library"
  out=$("$client" "$work/app.ini" "SELECT const.ek_true() AS verdadero, 'Ñandú' AS texto") || fail "$client query"
  [ "$out" = $'verdadero | texto\n1 | Ñandú' ] || fail "$client printed: $out"
  # The role reads its tables whole; the client login, with no signed-in session, no client.
  out=$("$client" "$work/app.ini" "$companies") || fail "$client read as $reader"
  [ "$out" = "$expected_companies" ] && [ "$(wc -l <<<"$out")" -gt 1 ] || fail "$client read as $reader: $out"
  out=$("$client" "$work/client.ini" "$companies") || fail "$client read as the client login"
  [ "$out" = nombre ] || fail "the client login read, without a session: $out"
  # Nothing beyond what it was given: no passwords, no other table, no writes.
  for refused in "SELECT clave FROM pjf" "SELECT * FROM mensajes" "UPDATE relacion SET deleted = deleted"; do
    if out=$("$client" "$work/app.ini" --command "$refused" 2>&1); then fail "$reader ran $refused: $out"; fi
    [[ "$out" == *"permission denied"* || "$out" == *"permiso denegado"* ]] || fail "$reader, $refused: $out"
  done
  # Execute(OutputCmd, OutputRS) from outside, with its values bound.
  out=$("$client" "$work/app.ini" --command "SELECT ?::text || ?::text AS junto" uno dos) || fail "$client command"
  [ "$out" = $'junto\nunodos' ] || fail "$client command printed: $out"
  # More values than places is refused like fewer, never silently dropped.
  for values in "uno dos tres" "uno"; do
    # shellcheck disable=SC2086
    if err=$("$client" "$work/app.ini" --command "SELECT ?::text || ?::text AS junto" $values 2>&1); then
      fail "$client accepted the values $values for two places: $err"
    fi
    case "$err" in "Error -1(More "*" than "*) ;; *) fail "$client error for $values: $err" ;; esac
  done
  # The missing-INI message carries the host program's title.
  err=$("$client" "$work/none.ini" 2>&1 || true)
  [[ "$err" == "$(basename "$client"): No se ha encontrado el archivo de inicio"* ]] || fail "$client missing INI: $err"
done
unset LD_LIBRARY_PATH

# The installed program: a program folder written by the installed script from the installed
# resources for the database zat-migrate made without the demo, then bin/zat started as a
# desktop user with a Spanish locale starts it.
# A site's folder: its own caption and master account, closed to others; a second run (as
# after an upgrade) keeps what the site changed.
site_caption="Laboratorio del Norte S.R.L."
folder_script=$root/usr/sbin/zat-program-folder
[ -f "$root/usr/share/man/man8/zat-program-folder.8.gz" ] || fail "no manual page of zat-program-folder"
printf '%s\n' "$ZAT_PG_PASSWORD" 'Norte.2027!' | "$folder_script" --caption "$site_caption" "$work/program" \
  "$ZAT_PG_USER" "$site_spec" >"$work/folder.log" 2>&1 || fail "zat-program-folder"
site_cxn=$("$root/usr/bin/zat-cipher" decipher-cxn <"$work/program/cfg/zat.cxn")
for demo_line in "APP_CLIENT=Demostración" "MASTER_PASSWORD=Maestro2026" "APP_USR_NAME=Laboratorio de Análisis Clínicos del Sur"; do
  if grep -qx "$demo_line" <<<"${site_cxn//$'\r'/}"; then fail "the site's application file holds $demo_line"; fi
done
grep -qx "APP_USR_NAME=$site_caption" <<<"${site_cxn//$'\r'/}" || fail "the site's caption is not in its application file"
modes=$(cd "$work/program" && find . -printf '%y %m\n' | sort -u)
[ "$modes" = $'d 750\nf 640' ] || fail "program folder modes: $modes"
sed -i 's/^Factura_A_Nro_inicial=1/Factura_A_Nro_inicial=4500/' "$work/program/zat.ini"
echo "notas" >"$work/program/notas.txt"
printf '%s\n' "$ZAT_PG_PASSWORD" | "$folder_script" "$work/program" "$ZAT_PG_USER" "$site_spec" \
  >>"$work/folder.log" 2>&1 || fail "zat-program-folder, second run"
grep -aq '^Factura_A_Nro_inicial=4500' "$work/program/zat.ini" && [ -f "$work/program/notas.txt" ] \
  || fail "the second run lost the site's edits"
mkdir -p "$work/runtime" "$work/config" "$work/home"
chmod 700 "$work/runtime"
# shellcheck source=../support/xdisplay.sh
. "$src/tests/support/xdisplay.sh"
zat_start_display "$work"
# A Latin American keyboard: the acute accent is a dead key.
setxkbmap -layout latam || fail "setxkbmap latam"
accent_user=josé accent_password=Cláve.2026
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
env -u LC_ALL -u LOCPATH LANG=es_AR.UTF-8 HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" \
  XDG_CONFIG_HOME="$work/config" ZAT_INSTANCE_LOCK="$work/zat.lock" QT_QPA_PLATFORM=xcb \
  "$root/usr/bin/zat" --program-dir "$work/program" >"$work/zat.log" 2>&1 &
zat=$!
pids+=("$zat")
zat_wait_window '^ZAT Versión' "$zat" >/dev/null
sleep 0.5
# Nothing but the sign-in window: no regional-settings or start-up message.
shown=$(xdotool search --onlyvisible --name '.' getwindowname %@ 2>/dev/null | grep -v '^openbox$' | sort -u || true)
[[ "$shown" == "ZAT Versión"* ]] && [ "$(printf '%s\n' "$shown" | wc -l)" = 1 ] || fail "windows shown: $shown"
# The program that runs is the installed one, under the shipped locale.
exe=$(readlink "/proc/$zat/exe" || true)
[ "$exe" = "$root/usr/lib/zat/zat" ] || fail "running $exe"
if [ -n "${ZAT_PACKAGE_SCREENSHOT:-}" ]; then import -window root "$ZAT_PACKAGE_SCREENSHOT"; fi
# A user whose name and password hold accented letters signs in with them typed through dead
# keys on a Latin American keyboard (acute, then the letter), as the desktop's compose table
# turns them into "é" and "á": the server knows the user by those letters only.
ZAT_CIPHER=$root/usr/bin/zat-cipher "${migrate[@]}" --create-admin "$accent_user" "$server_db" <<<"$accent_password" >"$work/accent.log" 2>&1 \
  || fail "zat-migrate --create-admin $accent_user"
window=$(zat_wait_window '^ZAT Versión' "$zat")
xdotool windowfocus --sync "$window"
xdotool type --delay 30 jos
xdotool key --delay 60 dead_acute e
xdotool key Return
xdotool type --delay 30 Cl
xdotool key --delay 60 dead_acute a
xdotool type --delay 30 ve.2026
xdotool key Return
main=$(zat_wait_window "^$site_caption / $site_caption\$" "$zat")
site_sql() { PGPASSWORD=$ZAT_PG_ADMIN_PASSWORD psql -X -At -h "$ZAT_PG_SOCKET" -p "$ZAT_PG_PORT" -U postgres -d "$server_db" -c "$1"; }
signed_in=$(site_sql "SELECT count(*) FROM mensajes m JOIN pjf p ON p.id_pjf = m.a_pjf
  WHERE p.usuario = '$accent_user' AND m.subject = 'Inicio' AND m.body = 'Ingreso al sistema'")
[ "$signed_in" = 1 ] || fail "no sign-in of $accent_user (audit rows: $signed_in)"
if [ -n "${ZAT_PACKAGE_SCREENSHOT:-}" ]; then sleep 1; import -window root "${ZAT_PACKAGE_SCREENSHOT%.png}-main.png"; fi
# The site's first client, typed into the installed program's windows and stored whole.
[ "$(site_sql "SELECT count(*) FROM relacion WHERE id_tipo_relacion = 2")" = 0 ] || fail "the new database already has clients"
# shellcheck source=../support/first_client.sh
. "$src/tests/support/first_client.sh"
zat_save_first_client "$main" "$zat"
kill "$zat"

# The installed Ondrel opens the demo's application file of that program folder.
env -u LC_ALL -u LOCPATH LANG=es_AR.UTF-8 HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" \
  XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb \
  "$root/usr/bin/ondrel" "$work/program/cfg/zat.cxn" >"$work/ondrel.log" 2>&1 &
ondrel=$!
pids+=("$ondrel")
zat_wait_window '^Ondrel - .*zat.cxn' "$ondrel" >/dev/null
if [ -n "${ZAT_PACKAGE_SCREENSHOT:-}" ]; then import -window root "${ZAT_PACKAGE_SCREENSHOT%.png}-ondrel.png"; fi
echo "packages: built, lintian without errors, installed into a scratch root; zat shows its sign-in window"
echo "and signs in and saves a first client on a database without the demo, ondrel opens a file; the Belvar example builds with pkg-config and CMake and runs;"
echo "desktop and metainfo files validate"
