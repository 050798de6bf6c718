# The peer of sorting by a column (POMBALESTRO_BENCH_COLUNA, default 0: the name): Python's sort
# with a case-folded key made of the cell, "%" and the row's cells joined by CR LF (our key,
# without the locale's accent order).
import os
import sys

from peer_lista import celula, cronometrar, ler

coluna = int(os.environ.get("POMBALESTRO_BENCH_COLUNA", "0"))
_, linhas = ler(sys.argv[1])
cronometrar("sort", lambda: sorted(linhas, key=lambda l: (celula(l, coluna) + "%" + "\r\n".join(l)).casefold()))
