#!/usr/bin/python3
"""Remakes the workbooks of this folder and, beside each, the text LibreOffice Calc shows for its
first sheet under Brazilian Portuguese ("X_ext_como_mostrado.csv", exported "as shown").

  valores.xlsx        written here by openpyxl, as Excel writes: built-in format ids, booleans
  datas1904.xlsx      the same writer, a workbook that counts days from 1904, its dates as ISO
                      text (t="d") beside the numbers of days
  valores-calc.xlsx   valores.xlsx saved again by LibreOffice (its own codes and styles)
  valores-calc.ods    the same, as OpenDocument
  formatos.*, contatos.*  older fixtures: only their "as shown" text is remade, unless --tudo

Needs python3-openpyxl and LibreOffice Calc (libreoffice-calc-nogui); the tests need neither.
Usage: tests/lists/planilhas/gerar-planilhas.py [--tudo]
"""
import os
import shutil
import subprocess
import sys
import tempfile

import openpyxl
from openpyxl.utils.datetime import CALENDAR_MAC_1904

PASTA = os.path.dirname(os.path.abspath(__file__))

# (value, format code as a user of the spreadsheet programs types it)
CASOS = [
    # masks: literals between the digits
    (11987654321, '(00) 00000-0000'),
    (987654321, '(00) 00000-0000'),
    (119876543210, '(00) 00000-0000'),
    (11987654321.6, '(00) 00000-0000'),
    (-11987654321, '(00) 00000-0000'),
    (5511987654321, '+00 (00) 00000-0000'),
    (5511987654321, '"+"00" ("00") "00000"-"0000'),
    (1310100, '00000-000'),
    (1310100, '00000\\-000'),
    (1234567, '000.000.000-00'),
    (1234567, '000\\.000\\.000\\-00'),
    (191, '000\\.000\\.000\\-00'),
    (12345678000195, '00\\.000\\.000\\/0000\\-00'),
    (12345678000195, '00"."000"."000"/"0000"-"00'),
    (11987654321, '#####-####'),
    (1234, '#,##0 "un."'),
    # sections and conditions
    (-3.25, '0.00;[Red]-0.00'),
    (3.25, '0.00;[Red]-0.00'),
    (-3.25, '0.00;[Red]0.00'),
    (0, '0.00;-0.00;"zero"'),
    (-0.004, '0.00;-0.00;"zero"'),
    (-0.004, '0'),
    (-0.004, '0.00'),
    (-0.004, '0;-0'),
    (-0.004, '0;(0)'),
    (50, '[<100]"pequeno";"grande"'),
    (150, '[<100]"pequeno";"grande"'),
    (-5, '[<100]0;0.0'),
    (150, '[<100]0;0.0'),
    (-5, '[>0]0;0.0'),
    (-5, '[<-1]0.0;0'),
    (-0.5, '[<-1]0.0;0'),
    (-5, '[>=100]0;[<0]"n"0;0.0'),
    (50, '[>=100]0;[<0]"n"0;0.0'),
    (-5, '"Total: "0'),
    (42, '0;-0;0;"t "@'),
    # elapsed times
    (1.5, '[h]:mm'),
    (1.5, '[hh]:mm:ss'),
    (1.9999999, '[h]:mm'),
    (-0.5, '[h]:mm'),
    (0.0625, '[m]'),
    (0.0625, '[mm]:ss'),
    (0.01, '[s]'),
    (0.999994212962963, '[h]:mm:ss'),
    # currency
    (-1, '"R$ "#,##0.00'),
    (-1, '[$R$-416] #,##0.00'),
    (1234.5, '[$R$-416] #,##0.00'),
    (-1234.5, '[$R$-416] #,##0.00;[Red]-[$R$-416] #,##0.00'),
    (-1, '"R$" #,##0.00;"R$" -#,##0.00'),
    (-1, '#,##0.00 "R$"'),
    (-1234.5, '#,##0.00 [$€-407]'),
    (-1234.5, '[$$-409]#,##0.00;\\([$$-409]#,##0.00\\)'),
    # dates and times, their rounding
    (45292.999999, 'dd/mm/yyyy'),
    (45292.999999, 'dd/mm/yyyy hh:mm'),
    (45292.999999, 'dd/mm/yyyy hh:mm:ss'),
    (45292.999999, 'hh:mm:ss'),
    (45292.9993, 'dd/mm/yyyy hh:mm'),
    (45292 + 86399.4 / 86400, 'dd/mm/yyyy hh:mm:ss'),
    (45292 + 43200.95 / 86400, 'dd/mm/yyyy hh:mm:ss'),
    (0.999999, 'hh:mm'),
    (43259.5 / 86400, 'hh:mm:ss'),
    (43259.5 / 86400, '[h]:mm:ss'),
    (43200.4 / 86400, 'hh:mm:ss.0'),
    (86399.999 / 86400, 'hh:mm:ss.0'),
    (-0.5, 'hh:mm'),
    (45292.5, 'dddd, d "de" mmmm "de" yyyy'),
    (45292.5, '[$-F800]dddd, mmmm dd, yyyy'),
    (45292.5, '[$-409]mmmm'),
    (45292.5, 'mmm/yy'),
    (45292.5, 'mmmmm'),
    (45292.5, 'ddd'),
    (45292.5, 'dd/mm/yyyy\\ hh:mm'),
    (45292.25, 'hh:mm AM/PM'),
    (45292.5, 'h:mm A/P'),
    (45519, 'mm/dd/yy'),
    (45519, '[$-416]dd/mm/yyyy;@'),
    # fractions
    (1.25, '# ?/?'),
    (0.3333, '# ??/??'),
    (3.14159, '# ??/??'),
    (2, '# ?/?'),
    (0, '# ?/?'),
    (0.999, '# ?/?'),
    (-1.25, '# ?/?'),
    (2.5, '?/?'),
    (0.5, '# ?/4'),
    (5.75, '0 ?/?'),
    # General, wide enough
    (5528920335179, 'General'),
    (1234567890123456, 'General'),
    (1234567890123456.5, 'General'),
    (9007199254740993, 'General'),
    (1e20, 'General'),
    (0.30000000000000004, 'General'),
    (2 / 3, 'General'),
    (123456789.123456789, 'General'),
    (12345678901234.567, 'General'),
    (1e-7, 'General'),
    (1.23e-9, 'General'),
    (2.5e-10, 'General'),
    (0.000123456789012345, 'General'),
    (-1234.5, 'General'),
    (-0.004, 'General'),
    # other numbers
    (1234567.891, '#,##0'),
    (1234567.891, '#,##0.00'),
    (-1234567.891, '#,##0.00;(#,##0.00)'),
    (0, '#,##0'),
    (12, '000,000'),
    (1234567, '#,##0,'),
    (1234567, '0.0,,'),
    (1, '#.##'),
    (0.5, '#.##'),
    (0, '#'),
    (1.25, '0.0?'),
    (1.2, '0.0??'),
    (0.125, '0.0%'),
    (-0.125, '0%'),
    (12345.678, '0.00E+00'),
    (12345.678, '##0.0E+0'),
    (0.00012, '0.0E+00'),
    (-12345.678, '0.00e+00'),
    (1234.5, '0.00_);(0.00)'),
    (-1234.5, '0.00_);(0.00)'),
    (1234.5, '* 0.00'),
    (1234.5, '0.00 "reais"'),
    (1234.5, '[$-416]#,##0.00'),
    (42, '@'),
]

# Built-in formats (openpyxl writes these codes as their ids, as Excel does).
EMBUTIDOS = ['0', '0.00', '#,##0', '#,##0.00', '"$"#,##0_);("$"#,##0)', '"$"#,##0.00_);[Red]("$"#,##0.00)',
             '0%', '0.00%', '0.00E+00', '# ?/?', '# ??/??', 'mm-dd-yy', 'd-mmm-yy', 'd-mmm', 'mmm-yy',
             'h:mm AM/PM', 'h:mm:ss AM/PM', 'h:mm', 'h:mm:ss', 'm/d/yy h:mm', '#,##0_);(#,##0)',
             '#,##0.00_);[Red](#,##0.00)', '_(* #,##0_);_(* \\(#,##0\\);_(* "-"_);_(@_)',
             '_("$"* #,##0.00_)_("$"* \\(#,##0.00\\)_("$"* "-"??_)_(@_)', 'mm:ss', '[h]:mm:ss', 'mmss.0', '##0.0E+0']


def escrever_valores(caminho):
    livro = openpyxl.Workbook()
    folha = livro.active
    folha.title = 'valores'
    folha.append(['formato', 'valor'])
    for valor, codigo in CASOS:
        folha.append([codigo, valor])
        folha.cell(folha.max_row, 2).number_format = codigo
    for codigo in EMBUTIDOS:
        for valor in (45337.5854166667, -1234.5):
            folha.append([codigo, valor])
            folha.cell(folha.max_row, 2).number_format = codigo
    folha.append(['verdadeiro', True])
    folha.append(['falso', False])
    folha.append(['texto', '00123'])
    folha.column_dimensions['A'].width = 40
    folha.column_dimensions['B'].width = 60
    livro.save(caminho)


def escrever_1904(caminho):
    import datetime
    livro = openpyxl.Workbook(iso_dates=True)
    livro.epoch = CALENDAR_MAC_1904
    folha = livro.active
    folha.append(['formato', 'valor'])
    for valor, codigo in [(0, 'dd/mm/yyyy'), (43830.5, 'dd/mm/yyyy hh:mm'), (1.5, '[h]:mm'), (43830, 'General'),
                          (datetime.datetime(2024, 8, 15, 14, 3), 'dd/mm/yyyy hh:mm'),
                          (datetime.date(2024, 1, 1), 'dddd, d "de" mmmm "de" yyyy')]:
        folha.append([codigo, valor])
        folha.cell(folha.max_row, 2).number_format = codigo
    folha.column_dimensions['B'].width = 40
    livro.save(caminho)


def enxugar_ods(caminho):
    """Leaves out the preview picture and the empty toolbar folders: a few KB instead of twenty."""
    import re
    import zipfile
    with zipfile.ZipFile(caminho) as z:
        entradas = [(i, z.read(i.filename)) for i in z.infolist()
                    if not i.filename.startswith(('Thumbnails/', 'Configurations2/'))]
    with zipfile.ZipFile(caminho, 'w') as z:
        for info, dados in entradas:
            if info.filename == 'META-INF/manifest.xml':
                dados = re.sub(rb'<manifest:file-entry[^>]*full-path="(Thumbnails|Configurations2)/[^"]*"[^>]*/>', b'', dados)
            tipo = zipfile.ZIP_STORED if info.filename == 'mimetype' else zipfile.ZIP_DEFLATED
            z.writestr(info.filename, dados, compress_type=tipo)


def soffice(perfil, saida, filtro, arquivo):
    ambiente = dict(os.environ, LANG='pt_BR.UTF-8', LC_ALL='pt_BR.UTF-8')
    subprocess.run(['soffice', '-env:UserInstallation=file://' + perfil, '--headless', '--convert-to', filtro,
                    '--outdir', saida, arquivo], check=True, env=ambiente, stdout=subprocess.DEVNULL)


def main():
    tudo = '--tudo' in sys.argv
    with tempfile.TemporaryDirectory() as tmp:
        perfil = os.path.join(tmp, 'perfil')
        saida = os.path.join(tmp, 'saida')
        os.makedirs(saida)
        escrever_valores(os.path.join(PASTA, 'valores.xlsx'))
        escrever_1904(os.path.join(PASTA, 'datas1904.xlsx'))
        origem = os.path.join(tmp, 'valores-calc.xlsx')
        shutil.copy(os.path.join(PASTA, 'valores.xlsx'), origem)
        soffice(perfil, saida, 'ods', origem)
        soffice(perfil, saida, 'xlsx:Calc MS Excel 2007 XML', origem)
        if tudo:
            soffice(perfil, saida, 'ods', os.path.join(PASTA, 'formatos.fods'))
            soffice(perfil, saida, 'xlsx:Calc MS Excel 2007 XML', os.path.join(PASTA, 'formatos.fods'))
            soffice(perfil, saida, 'ods', os.path.join(PASTA, 'contatos.xlsx'))
        for nome in os.listdir(saida):
            if nome.endswith('.ods'):
                enxugar_ods(os.path.join(saida, nome))
            shutil.move(os.path.join(saida, nome), os.path.join(PASTA, nome))

        # The "as shown" text of every workbook: ";" between cells, UTF-8, pt_BR (1046).
        csv = 'csv:Text - txt - csv (StarCalc):59,34,76,1,,1046,false,true,true'
        for nome in sorted(os.listdir(PASTA)):
            base, ext = os.path.splitext(nome)
            if ext not in ('.xlsx', '.ods'):
                continue
            copia = os.path.join(tmp, base + '_' + ext[1:] + '_como_mostrado' + ext)
            shutil.copy(os.path.join(PASTA, nome), copia)
            soffice(perfil, saida, csv, copia)
            shutil.move(os.path.join(saida, os.path.basename(copia)[:-len(ext)] + '.csv'),
                        os.path.join(PASTA, base + '_' + ext[1:] + '_como_mostrado.csv'))


if __name__ == '__main__':
    main()
