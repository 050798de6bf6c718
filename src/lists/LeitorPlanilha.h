#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Reads the first sheet of a spreadsheet workbook (.xlsx, .ods) as rows of cell texts, each
// cell as the spreadsheet shows it: numbers and dates in their cell's format, a formula as its
// last result, line breaks inside a cell as "[enter]" (as the list reader keeps them).
namespace LeitorPlanilha {

enum class Formato { Nenhum, Xlsx, Ods };

// The workbook kind by the archive's content (not by the file's name); Nenhum for anything else.
Formato formatoDe(const QByteArray &bytes);

struct Leitura
{
    std::optional<QList<QStringList>> linhas; // no value when the workbook could not be read
    QString erro;                             // why not, for the user
};
Leitura ler(const QByteArray &bytes);

} // namespace LeitorPlanilha
