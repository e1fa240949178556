#!/usr/bin/env bash
# Installs every Debian package that building, running and testing need.
# Safe to run again: only missing packages are installed.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql libgl1-mesa-dev
  postgresql-15 postgresql-client-15 sqlite3
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-wqy-zenhei fonts-noto-cjk
  xvfb xauth imagemagick poppler-utils python3 unzip
  libxlsxwriter-dev libzint-dev libfreexl-dev libminizip-dev
  qt6-translations-l10n galculator qt6-charts-dev libqt6opengl6-dev
  qt6-serialport-dev qt6-multimedia-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
