#!/usr/bin/env bash
# The long walk over every link between two documents: LINK_WALK_STEPS steps
# (20,000 unless set) from a fresh seed on each engine, on a throwaway
# PostgreSQL beside the embedded engine; a failing seed prints, and replays
# with LINK_WALK_SEED=<seed>. Builds documents_tests first.
#   bash scripts/soak-links.sh            # 20,000 steps per engine
#   LINK_WALK_STEPS=5000 LINK_WALK_SEED=42 bash scripts/soak-links.sh
set -euo pipefail
cd "$(dirname "$0")/.."
export LINK_WALK_STEPS=${LINK_WALK_STEPS:-20000}
export QT_QPA_PLATFORM=offscreen LANG=C.UTF-8
JOBS=${JOBS:-4} bash scripts/build.sh documents_tests >/dev/null
source scripts/pg.sh
pg_throwaway_start
trap pg_throwaway_stop EXIT
export TESSALY_TEST_PG=127.0.0.1:$PG_TMP_PORT
"${BUILD_DIR:-build}"/tests/documents/documents_tests --gtest_filter='*LinkWalkTest.EveryStepKeepsEveryLink*'
