#!/usr/bin/env bash
# Installs what is missing, then configures and builds with every core (JOBS=N to use fewer).
# Usage: [ALVOS="target ..."] scripts/build.sh [build-folder] [extra cmake options...]
# Every command (run.sh, test.sh, pacote.sh) configures a folder with the same settings, so one
# after the other never rebuilds: each only builds what it needs (ALVOS; everything by default).
set -euo pipefail
raiz="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
pasta="${1:-$raiz/build}"
shift || true

bash "$raiz/scripts/install-deps.sh"

cmake -S "$raiz" -B "$pasta" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" \
  -DPOMBALESTRO_WERROR="${POMBALESTRO_WERROR:-ON}" "$@"
alvos=()
for a in ${ALVOS:-}; do alvos+=(--target "$a"); done
cmake --build "$pasta" -j "${JOBS:-$(nproc)}" "${alvos[@]}"
