#pragma once

#include <QChar>
#include <QString>

// How a cell is written into a delimited text file so that a spreadsheet program and our own
// reader both read it back as one cell (RFC 4180).
namespace EscritaCSV {

// Appends the cell to `linha`: between quotes, with every quote doubled, when `sempreAspas` is
// set or when the cell holds the separator, a quote or a line break; else as it is.
void acrescentarCelula(QString &linha, const QString &celula, QChar separador, bool sempreAspas);

} // namespace EscritaCSV
