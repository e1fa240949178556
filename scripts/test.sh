#!/usr/bin/env bash
# Installs what is missing, builds, starts a throwaway PostgreSQL server and
# runs every test on both engines. The server is stopped whatever happens.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh

source scripts/pg.sh
trap pg_throwaway_stop EXIT
pg_throwaway_start
export TESSALY_TEST_PG="127.0.0.1:${PG_TMP_PORT}"
export QT_QPA_PLATFORM=offscreen
export LANG=C.UTF-8
# Without TZ the C library looks at /etc/localtime again for every date it
# converts (tens of thousands of times in a document test on PostgreSQL);
# naming that same file once keeps the same zone and spares the look-ups.
export TZ="${TZ:-:/etc/localtime}"
# Most tests spend much of their time waiting on the server, a file or a
# process start, so twice as many run at once as there are cores.
rc=0
ctest --test-dir build --output-on-failure -j"${TEST_JOBS:-$((2 * $(nproc)))}" --timeout 900 || rc=$?
if [ "$rc" -ne 0 ] && [ -f "$PG_TMP_DIR/log" ]; then
  # What the server saw near the end: lock waits, cancelled or failed statements.
  echo "---- the end of the test server's log ----"
  tail -n 80 "$PG_TMP_DIR/log" || true
fi
exit "$rc"
