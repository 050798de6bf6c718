#!/usr/bin/env bash
# Installs every Debian package that building, running and testing the program needs.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config ca-certificates
  # Qt 6 and the libraries the program links
  qt6-base-dev qt6-base-dev-tools qt6-webengine-dev qt6-webengine-dev-tools
  libqt6sql6-sqlite libqt6svg6 libgl-dev
  qcoro-qt6-dev libzip-dev libsodium-dev libxlsxwriter-dev libicu-dev
  # Qt's own dialogs in Portuguese (qtbase_pt_BR)
  qt6-translations-l10n
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # reads back the exported workbooks in the tests
  python3-openpyxl
  # a display for the windows under test and fonts to draw them
  xvfb xauth fonts-dejavu-core
  # the packaging check (menu entry, software-centre description) and the .deb (scripts/pacote.sh)
  desktop-file-utils appstream dpkg-dev file
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ "${#missing[@]}" -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update
  "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
