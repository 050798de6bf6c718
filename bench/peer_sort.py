# The peer of sorting by the name column: Python's sort with a case-folded key made of the cell,
# "%" and the row's cells joined by CR LF (our key, without the locale's accent order).
import sys

from peer_lista import cronometrar, ler

_, linhas = ler(sys.argv[1])
cronometrar("sort", lambda: sorted(linhas, key=lambda l: (l[0] + "%" + "\r\n".join(l)).casefold()))
