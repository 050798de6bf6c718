# The peer of "Eliminar repetidos" by the number column: a set of the trimmed, lower-cased
# values; the first row of each value stays.
import sys

from peer_lista import celula, cronometrar, ler

_, linhas = ler(sys.argv[1])


def trabalho():
    vistos = set()
    mantidas = []
    for linha in linhas:
        chave = celula(linha, 1).strip().lower()
        if chave in vistos:
            continue
        vistos.add(chave)
        mantidas.append(linha)
    return mantidas


cronometrar("dedup", trabalho)
