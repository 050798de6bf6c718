# What the list peers share: the list read with Python's csv module before the clock starts (ours
# is timed on a list already open, too), and the timing printed as ours is.
import csv
import sys
import time


def ler(caminho):
    with open(caminho, newline="", encoding="utf-8") as f:
        linhas = list(csv.reader(f, delimiter=";"))
    return linhas[0], linhas[1:]


def cronometrar(nome, trabalho):
    inicio = time.perf_counter()
    resultado = trabalho()
    fim = time.perf_counter()
    print(f"{fim - inicio:.3f}")
    print(f"# peer {nome}: linhas={len(resultado)}", file=sys.stderr)


def celula(linha, coluna):
    return linha[coluna] if coluna < len(linha) else ""
