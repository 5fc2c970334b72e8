#!/usr/bin/env bash
# Installs the Debian 12 packages Kartovo needs to build, run and test. Safe to run again:
# it only calls apt-get when something is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config git
  qt6-base-dev qt6-base-dev-tools libqt6svg6 qt6-qpa-plugins libgl-dev
  libsqlite3-dev libjpeg62-turbo-dev libfreexl-dev libquazip1-qt6-dev libzint-dev libqpdf-dev libpq-dev libxxhash-dev
  libopencv-objdetect-dev libopencv-imgproc-dev opencv-data
  fonts-noto-cjk qt6-translations-l10n qt6-l10n-tools
  libqt6sql6-sqlite libqt6sql6-psql libqt6sql6-mysql libqt6sql6-odbc
)
test_packages=(
  libzxing-dev zbar-tools zint python3 python3-openpyxl python3-xlwt python3-odf poppler-utils qpdf xvfb xauth
  clang libclang-rt-14-dev valgrind
  dpkg-dev file desktop-file-utils appstream
  cups printer-driver-cups-pdf
  postgresql postgresql-client mariadb-server mariadb-client odbc-mariadb libreoffice-calc-nogui
)

want=("${packages[@]}")
if [ "${1:-}" = "--with-tests" ]; then
  want+=("${test_packages[@]}")
fi

missing=()
for p in "${want[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
