#!/usr/bin/env bash
# Configures and builds into build/ in the checkout; arguments name targets
# (none: everything).
set -euo pipefail
cd "$(dirname "$0")/.."
JOBS=${JOBS:-$(nproc)}
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
if [ $# -gt 0 ]; then
  cmake --build build -j"$JOBS" --target "$@"
else
  cmake --build build -j"$JOBS"
fi
