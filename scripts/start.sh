#!/usr/bin/env bash
# Installs what is missing, builds, and starts a program on the embedded
# engine (data folder: $TESSALY_DATA_DIR, else ~/.local/share/Tessaly):
#   bash scripts/start.sh        the back office (Tessaly)
#   bash scripts/start.sh pos    the point of sale (QTKorvan)
# Both programs share the data folder, so the till sees the back office's accounts.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
if [ "${1:-}" = "pos" ]; then
  shift
  bash scripts/build.sh QTKorvan
  exec build/pos/QTKorvan "$@"
fi
bash scripts/build.sh Tessaly
exec build/backoffice/Tessaly "$@"
