#!/usr/bin/env bash
# Takes the user guide's screenshots (docs/imagens/) from the running program under a virtual
# display: a campaign from the example list (docs/exemplo/clientes.csv) to the practice client.
# Run it again whenever the windows change. Usage: scripts/capturas.sh [output-folder]
set -euo pipefail
raiz="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
saida="${1:-$raiz/docs/imagens}"
ALVOS=pombalestro_capturas bash "$raiz/scripts/build.sh" "$raiz/build"
export XDG_RUNTIME_DIR="$(mktemp -d)"
chmod 700 "$XDG_RUNTIME_DIR"
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
xvfb-run -a -s "-screen 0 1920x1080x24" "$raiz/build/docs/capturas/pombalestro_capturas" "$saida" \
  "$raiz/docs/exemplo/clientes.csv"
