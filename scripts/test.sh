#!/usr/bin/env bash
# Installs, builds (warnings are errors) and runs every test, window and browser tests under a
# virtual display. Usage: scripts/test.sh [ctest options...]   e.g. scripts/test.sh -R CLNegGrid
# SANITIZE=1 builds and tests with AddressSanitizer and UndefinedBehaviorSanitizer instead.
set -euo pipefail
raiz="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [ "${SANITIZE:-0}" = "1" ]; then
  pasta="$raiz/build-sanitize"
  bash "$raiz/scripts/build.sh" "$pasta" -DPOMBALESTRO_SANITIZE=ON -DPOMBALESTRO_BENCH=OFF
  # new_delete_type_mismatch: Qt WebEngine 6.4 itself frees one of its objects with the wrong size.
  export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:new_delete_type_mismatch=0
else
  pasta="$raiz/build"
  bash "$raiz/scripts/build.sh" "$pasta"
fi

export XDG_RUNTIME_DIR="$(mktemp -d)"
chmod 700 "$XDG_RUNTIME_DIR"
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
cd "$pasta"
# Tests that drive the real browser engine (label "navegador") run after the others; as they depend on
# real timing, one that fails gets a second try (failing twice is a failure).
xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure -j "${JOBS:-$(nproc)}" -LE navegador "$@"
xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure -j "${JOBS:-$(nproc)}" -L navegador --repeat until-pass:2 "$@"
