#!/usr/bin/env bash
# Installs, builds and starts Pombalestro. Without a display, it starts under a virtual one.
set -euo pipefail
raiz="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# Only the program and its shipped configuration: the tests, fuzz targets and benchmarks wait
# for the test command, which builds them in the same folder with the same settings.
ALVOS=pombalestro bash "$raiz/scripts/build.sh" "$raiz/build"
programa="$raiz/build/src/pombalestro"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$programa" "$@"
fi
exec "$programa" "$@"
