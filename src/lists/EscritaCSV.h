#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QString>

class LinhaCompacta;

// How a cell is written into a delimited text file so that a spreadsheet program and our own
// reader both read it back as one cell (RFC 4180).
namespace EscritaCSV {

// Appends the cell to `linha`: between quotes, with every quote doubled, when `sempreAspas` is
// set or when the cell holds the separator, a quote or a line break; else as it is.
void acrescentarCelula(QString &linha, const QString &celula, QChar separador, bool sempreAspas);

// Appends one row of a list as "Salvar" writes it, in UTF-8, ended by CR LF: its first `colunas`
// cells joined by `separador` (`separadorUtf8` is the same in UTF-8), every cell that is not empty
// between quotes. The names (`nomes`) write an empty cell as "" all the same. NUL is left out and
// every cell that held one is counted in `celulasComNul`. A row kept in one byte per character
// is written straight from its bytes; any other row goes through its text.
void acrescentarLinha(QByteArray &saida, const LinhaCompacta &linha, int colunas, bool nomes, const QString &separador,
                      QByteArrayView separadorUtf8, int &celulasComNul);

} // namespace EscritaCSV
