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

// A number as a cell of the given format code shows it (the codes of .xlsx: "General", "0.00",
// "#,##0", "0%", "dd/mm/yyyy", "hh:mm" …). `data1904` for workbooks that count days from 1904.
QString numeroComoMostrado(double valor, const QString &formato, bool data1904 = false);

} // namespace LeitorPlanilha
