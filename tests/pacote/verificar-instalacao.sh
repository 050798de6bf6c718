#!/usr/bin/env bash
# Packaging check: installs the build into a temporary prefix as the package does, validates the
# menu entry and the software-centre description, and starts the installed program the way the
# menu does (its command, from the home folder) to see that it finds its installed configuration.
# Usage: verificar-instalacao.sh BUILD-FOLDER
set -euo pipefail
build="$1"
tmp="$(mktemp -d)"
programa_pid=""
trap '[ -n "$programa_pid" ] && kill "$programa_pid" 2>/dev/null; rm -rf "$tmp"' EXIT
falha() { echo "FALHA: $*" >&2; exit 1; }

prefixo="$tmp/usr"
cmake --install "$build" --prefix "$prefixo" >/dev/null
id=br.com.pombalestro.Pombalestro
entrada="$prefixo/share/applications/$id.desktop"
descricao="$prefixo/share/metainfo/$id.metainfo.xml"
for f in "$prefixo/bin/pombalestro" "$entrada" "$descricao" "$prefixo/share/icons/hicolor/scalable/apps/$id.svg" \
         "$prefixo/share/pombalestro/config.db"; do
  [ -f "$f" ] || falha "não instalado: ${f#"$prefixo"/}"
done
[ -x "$prefixo/bin/pombalestro" ] || falha "o programa instalado não é executável"

desktop-file-validate "$entrada" || falha "a entrada do menu não é válida"
appstreamcli validate --no-net "$descricao" || falha "a descrição (metainfo) não é válida"

# The entry names what was installed: the command, the icon, and the description names the entry.
comando="$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entrada")"
[ -x "$prefixo/bin/$comando" ] || falha "Exec=$comando não é o programa instalado"
icone="$(sed -n 's/^Icon=//p' "$entrada")"
[ -f "$prefixo/share/icons/hicolor/scalable/apps/$icone.svg" ] || falha "Icon=$icone não foi instalado"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$descricao" || falha "a descrição não aponta a entrada do menu"
grep -q '^Categories=.*Network;.*InstantMessaging;' "$entrada" || falha "categorias da entrada do menu"

# Started from the menu: the current folder is the home folder; nothing is written beside the program.
casa="$tmp/casa"
mkdir -p "$casa"
dados="$casa/.local/share/Pombalestro"
(cd "$casa" && exec env -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u QTWEBENGINE_CHROMIUM_FLAGS HOME="$casa" \
   "$prefixo/bin/$comando" >"$tmp/saida.txt" 2>&1) &
programa_pid=$!
for _ in $(seq 1 300); do
  [ -f "$dados/korutils.bd" ] && [ -d "$casa/Documents/Pombalestro/dados/listas" ] && [ -f "$dados/97.txt" ] && break
  kill -0 "$programa_pid" 2>/dev/null || { cat "$tmp/saida.txt"; falha "o programa instalado terminou na partida"; }
  sleep 0.1
done
[ -f "$dados/korutils.bd" ] || { cat "$tmp/saida.txt"; falha "o programa instalado não criou os seus arquivos em $dados"; }
cmp -s "$dados/config.db" "$prefixo/share/pombalestro/config.db" || falha "a configuração instalada não foi copiada para a pasta do usuário"
[ "$(stat -c %a "$dados")" = 700 ] || falha "a pasta de dados do usuário não é só dele"
[ "$(ls "$prefixo/bin")" = pombalestro ] || falha "o programa gravou ao lado do executável instalado"
kill -TERM "$programa_pid"
wait "$programa_pid" || { echo "saída $?"; cat "$tmp/saida.txt"; falha "o programa instalado não terminou limpo"; }
programa_pid=""
echo "instalação, entrada do menu e descrição válidas; o programa instalado parte e semeia a pasta do usuário"
