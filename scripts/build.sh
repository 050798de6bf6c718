#!/usr/bin/env bash
# Installs what is missing, then configures and builds with every core.
# Usage: scripts/build.sh [build-folder] [extra cmake options...]
set -euo pipefail
raiz="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
pasta="${1:-$raiz/build}"
shift || true

bash "$raiz/scripts/install-deps.sh"

werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
cmake -S "$raiz" -B "$pasta" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" \
  -DPOMBALESTRO_WERROR="${POMBALESTRO_WERROR:-$werror}" "$@"
cmake --build "$pasta" -j "$(nproc)"
