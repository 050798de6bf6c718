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
  # the Brazilian locale our users run, under which the tests write files too
  locales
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

# pt_BR.UTF-8 generated once: the C library writes "0,7" under it, and the tests prove that no file
# the program writes depends on that.
if ! locale -a 2>/dev/null | grep -qix 'pt_BR\.utf-\?8'; then
  if grep -qE '^# *pt_BR\.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    "${sudo_cmd[@]}" sed -i -E 's/^# *(pt_BR\.UTF-8 UTF-8)/\1/' /etc/locale.gen
  elif ! grep -qE '^pt_BR\.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    echo 'pt_BR.UTF-8 UTF-8' | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
  fi
  "${sudo_cmd[@]}" locale-gen
fi
