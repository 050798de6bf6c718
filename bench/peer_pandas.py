# The pandas peer of bench/compare (Debian's python3-pandas, when it is installed):
#   peer_pandas.py <import|save|sort> <list> [column]   prints the seconds it took
# import: read_csv of the list with every column as text (empty cells stay empty texts). save:
# that frame written back with to_csv (';'). sort: that frame ordered by the lower-cased column,
# stable. The frame of save and sort is read before the clock starts, as ours is timed on a list
# already open.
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
    else:
        print(f"operação desconhecida: {operacao}", file=sys.stderr)
        sys.exit(2)
print(f"{segundos:.3f}")
print(f"# pandas {operacao}: linhas={len(quadro)} versao={pd.__version__}", file=sys.stderr)
