#!/usr/bin/env bash
# Installs the Debian packages needed to build, run and test BROVAN.
# Idempotent: only missing packages are installed.
set -euo pipefail

PKGS=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-charts-dev qt6-svg-dev libqt6opengl6-dev libgl-dev
  libqt6sql6-sqlite libqt6sql6-psql libqt6svg6 libqt6printsupport6 libqt6network6
  libsqlite3-dev libfreexl-dev libminizip-dev libxlsxwriter-dev zlib1g-dev
  postgresql postgresql-client
  fonts-noto-cjk fonts-dejavu-core qt6-translations-l10n
  python3 python3-xlwt
  poppler-utils xvfb xauth
)

missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
