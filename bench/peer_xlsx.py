#!/usr/bin/env python3
"""Peer of the xlsx benchmark: the same first 100,000 rows written by openpyxl (write-only mode)
with a thin border on every cell, the first row bold on light grey, and fitted column widths.
Prints the seconds spent writing (reading the list is not counted, as on our side)."""
import csv
import sys
import tempfile
import time

from openpyxl import Workbook
from openpyxl.cell import WriteOnlyCell
from openpyxl.styles import Border, Font, PatternFill, Side
from openpyxl.utils import get_column_letter


def main(caminho):
    with open(caminho, encoding="utf-8", newline="") as f:
        linhas = []
        for linha in csv.reader(f, delimiter=";"):
            linhas.append(linha)
            if len(linhas) == 100001:
                break
    inicio = time.perf_counter()
    livro = Workbook(write_only=True)
    folha = livro.create_sheet()
    fina = Side(style="thin")
    borda = Border(left=fina, right=fina, top=fina, bottom=fina)
    negrito = Font(bold=True)
    cinza = PatternFill("solid", fgColor="F4F4F4")
    larguras = {}
    for linha in linhas:
        for c, v in enumerate(linha):
            larguras[c] = max(larguras.get(c, 0), len(v))
    for c, w in larguras.items():
        folha.column_dimensions[get_column_letter(c + 1)].width = min(w + 2, 255)
    for r, linha in enumerate(linhas):
        celulas = []
        for v in linha:
            cel = WriteOnlyCell(folha, value=v.replace("\r\n", " "))
            cel.border = borda
            if r == 0:
                cel.font = negrito
                cel.fill = cinza
            celulas.append(cel)
        folha.append(celulas)
    with tempfile.NamedTemporaryFile(suffix=".xlsx") as saida:
        livro.save(saida.name)
    print(f"{time.perf_counter() - inicio:.3f}")


if __name__ == "__main__":
    main(sys.argv[1])
