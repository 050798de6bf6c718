/*
 * Scans the cell once to choose between a plain append and a quoted one, walking it again only
 * when there are quotes to double.
 */
#include "lists/EscritaCSV.h"

namespace EscritaCSV {

void acrescentarCelula(QString &linha, const QString &celula, QChar separador, bool sempreAspas)
{
    bool aspas = sempreAspas;
    bool temAspa = false;
    for (const QChar c : celula) {
        if (c == u'"')
            temAspa = true;
        else if (c == separador || c == u'\r' || c == u'\n')
            aspas = true;
    }
    // A quote alone also forces quoting: a"b is written as "a""b".
    if (!aspas && !temAspa) {
        linha.append(celula);
        return;
    }
    linha.append(QLatin1Char('"'));
    if (temAspa) {
        for (const QChar c : celula) {
            if (c == u'"')
                linha.append(QLatin1Char('"'));
            linha.append(c);
        }
    } else {
        linha.append(celula);
    }
    linha.append(QLatin1Char('"'));
}

} // namespace EscritaCSV
