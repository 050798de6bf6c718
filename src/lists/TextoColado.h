#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>
#include <vector>

// Text pasted into a list: lines of cells as a spreadsheet program puts them on the clipboard.
// Quotes are not read as quoting: they are removed, and a separator inside them still splits.
class TextoColado
{
public:
    // Lines split at CR LF, CR or LF; a break at the very end adds no empty line.
    static QStringList linhas(const QString &texto);
    // The same lines as views into `texto` (no copy: a pasted million rows).
    static std::vector<QStringView> vistasDasLinhas(const QString &texto);
    // Tab, else ";", else ","; none when the line has none of them.
    static std::optional<QChar> detectarSeparador(const QString &linha);
    // The line's cells, quotes removed and each trimmed; a separator at the very end adds no cell.
    static QStringList celulas(const QString &linha, std::optional<QChar> separador);
};
