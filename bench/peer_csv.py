# The peer of the list import: Python's csv module reading the same file into a list of rows.
# Prints the seconds it took (reading and parsing only, as ours is timed).
import csv
import sys
import time

inicio = time.perf_counter()
with open(sys.argv[1], newline="", encoding="utf-8") as f:
    linhas = list(csv.reader(f, delimiter=";"))
fim = time.perf_counter()
print(f"{fim - inicio:.3f}")
print(f"# peer import: linhas={len(linhas)}", file=sys.stderr)
