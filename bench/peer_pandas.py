# The pandas peer of bench/compare (Debian's python3-pandas, when it is installed):
#   peer_pandas.py <import|save|sort|dedup|empties> <list> [column]   prints the seconds it took
#   peer_pandas.py exclusion <list> <column> <exclusion file>         the same
# import: read_csv of the list with every column as text (empty cells stay empty texts). save:
# that frame written back with to_csv (';'). sort: that frame ordered by the lower-cased column,
# stable. dedup: the first row of each number key of the second column (the key "Eliminar
# repetidos" uses: the trimmed cell's digits, the trunk prefix dropped and 55 put before a national
# number, when the cell holds only digits and " ()+-." and at least 8 digits; the trimmed,
# lower-cased cell otherwise). empties: the rows whose fourth column holds a character past the
# space. exclusion: the rows whose trimmed, lower-cased second column is not among the exclusion
# file's lower-cased lines, ordered by their cells joined by tabs (lower-cased), rows equal in
# that once, as ours come back. The frame of every operation but import is read before the clock
# starts, as ours is timed on a list already open.
import os
import sys
import tempfile
import time

import pandas as pd

operacao, lista = sys.argv[1], sys.argv[2]
coluna = int(sys.argv[3]) if len(sys.argv) > 3 else 0


def ler():
    return pd.read_csv(lista, sep=";", dtype=str, keep_default_na=False, quotechar='"', encoding="utf-8")


def cronometrar(trabalho):
    inicio = time.perf_counter()
    resultado = trabalho()
    return time.perf_counter() - inicio, resultado


if operacao == "import":
    segundos, quadro = cronometrar(ler)
else:
    quadro = ler()
    if operacao == "save":
        with tempfile.TemporaryDirectory() as pasta:
            segundos, _ = cronometrar(lambda: quadro.to_csv(os.path.join(pasta, "salva.csv"), sep=";", index=False))
    elif operacao == "sort":
        nome = quadro.columns[coluna]
        segundos, _ = cronometrar(lambda: quadro.sort_values(by=nome, key=lambda s: s.str.lower(), kind="stable"))
    elif operacao == "dedup":

        def dedup():
            a = quadro.iloc[:, 1].str.strip()
            d = a.str.replace(r"[^0-9]", "", regex=True)
            numero = a.str.fullmatch(r"[0-9 ()+.\-]*") & (d.str.len() >= 8)
            comprimento = d.str.len()
            corte = ((comprimento >= 11) & (comprimento <= 14) & d.str.startswith("0") & (d.str[1:2] != "0")).astype(int)
            corte = corte * comprimento.le(12).map({True: 1, False: 3})
            nacional = d.where(corte == 0, d.str[1:].where(corte == 1, d.str[3:]))
            nacional = nacional.where(~nacional.str.len().isin([10, 11]), "55" + nacional)
            chave = a.str.lower().where(~numero, nacional.where(~a.str.contains("+", regex=False), d))
            return quadro[~chave.duplicated()]

        segundos, resultado = cronometrar(dedup)
    elif operacao == "empties":
        segundos, resultado = cronometrar(lambda: quadro[~quadro.iloc[:, 3].str.fullmatch(r"[\x00-\x20]*")])
    elif operacao == "exclusion":
        arquivo = sys.argv[4]

        def exclusion():
            with open(arquivo, encoding="utf-8") as f:
                fora = set(linha.lower() for linha in f.read().splitlines())
            mantidas = quadro[~quadro.iloc[:, 1].str.strip().str.lower().isin(fora)]
            linha = mantidas.agg("\t".join, axis=1).str.lower()
            ordem = linha.sort_values(kind="stable")
            return mantidas.loc[ordem[~ordem.duplicated()].index]

        segundos, resultado = cronometrar(exclusion)
    else:
        print(f"operação desconhecida: {operacao}", file=sys.stderr)
        sys.exit(2)
print(f"{segundos:.3f}")
if operacao in ("dedup", "empties", "exclusion"):
    print(f"# pandas {operacao}: ficaram={len(resultado)}", file=sys.stderr)
print(f"# pandas {operacao}: linhas={len(quadro)} versao={pd.__version__}", file=sys.stderr)
