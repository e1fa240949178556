#!/usr/bin/env bash
# Configures and builds into build/ in the checkout (or $BUILD_DIR when set);
# arguments name targets (none: everything).
set -euo pipefail
cd "$(dirname "$0")/.."
JOBS=${JOBS:-$(nproc)}
BUILD_DIR=${BUILD_DIR:-build}
# CI's build is never debugged: no debug information there, which makes every
# compile and link of a fresh clone lighter.
EXTRA=()
if [ "${CI:-}" = true ]; then
  EXTRA+=(-DTESSALY_DEBUG_INFO=OFF)
fi
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${EXTRA[@]}" >/dev/null
if [ $# -gt 0 ]; then
  cmake --build "$BUILD_DIR" -j"$JOBS" --target "$@"
else
  cmake --build "$BUILD_DIR" -j"$JOBS"
fi
