# The peer of the exclusion list: a set of the exclusion file's lower-cased lines; the rows whose
# trimmed number is not in it stay, and come back as ours do: ordered by their cells joined by
# tabs (case-folded) with rows equal in every cell kept once.
import sys

from peer_lista import celula, cronometrar, ler

_, linhas = ler(sys.argv[1])
exclusao = sys.argv[2]


def trabalho():
    with open(exclusao, encoding="utf-8") as f:
        fora = set(linha.lower() for linha in f.read().splitlines())
    mantidas = [l for l in linhas if celula(l, 1).strip().lower() not in fora]
    saida = []
    ultima = None
    for chave, linha in sorted(((("\t".join(l)).casefold(), l) for l in mantidas), key=lambda p: p[0]):
        if chave != ultima:
            saida.append(linha)
        ultima = chave
    return saida


cronometrar("exclusion", trabalho)
