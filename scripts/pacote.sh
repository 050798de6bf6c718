#!/usr/bin/env bash
# Builds the Debian package of the program: pombalestro_VERSION_ARCH.deb in the build folder.
# Only the program is compiled (no tests, fuzz targets or benchmarks), with the same settings as
# the other commands. Install it with: sudo apt install ./build/pombalestro_*.deb
# Usage: scripts/pacote.sh [build-folder]
set -euo pipefail
raiz="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
pasta="${1:-$raiz/build}"
ALVOS=pombalestro bash "$raiz/scripts/build.sh" "$pasta"
cd "$pasta"
cpack -G DEB
ls -1 "$pasta"/pombalestro_*.deb
