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
ctest --test-dir build --output-on-failure -j"${JOBS:-$(nproc)}" --timeout 900
