#!/usr/bin/env bash
# Installs the benchmark's DuckDB peer (its Node binding, from the npm registry) into
# bench/pares/node_modules, where only bench/compare looks for it. Nothing else needs it: the
# tests never do. pandas comes from Debian's python3-pandas, installed apart when wanted.
set -euo pipefail
pares="$(cd "$(dirname "$0")" && pwd)/pares"
command -v npm >/dev/null || { echo "npm não encontrado: o par DuckDB fica de fora" >&2; exit 1; }
npm install --prefix "$pares" --no-audit --no-fund --omit=dev
node "$pares/peer_duckdb.mjs" versao
