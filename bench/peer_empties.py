# The peer of "Excluir linha quando o valor dessa coluna estiver vazio" by the notes column.
import sys

from peer_lista import celula, cronometrar, ler

_, linhas = ler(sys.argv[1])
cronometrar("empties", lambda: [linha for linha in linhas if celula(linha, 3).strip()])
