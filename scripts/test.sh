#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. The tests start their own PostgreSQL
# server (and stop it again, also when tests fail).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/build.sh"
state="$root/build/testdb.state"
# Should ctest itself be killed, the private server still goes.
trap 'bash "$root/tests/support/pgcluster.sh" stop "$state" >/dev/null 2>&1 || true' EXIT
cd "$root/build"
ctest --output-on-failure --parallel "${ZAT_JOBS:-$(nproc)}" --timeout 600 "$@"
