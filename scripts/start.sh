#!/usr/bin/env bash
# Installs what is missing, builds, and starts the back office on the embedded
# engine (data folder: $TESSALY_DATA_DIR, else ~/.local/share/Tessaly).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh Tessaly
exec build/backoffice/Tessaly "$@"
