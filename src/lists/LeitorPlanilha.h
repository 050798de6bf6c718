#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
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

// The bounds of a sheet: what the spreadsheet programs themselves hold. A value beyond them is
// an error that names the sheet and the cell; empty rows and columns beyond them cost nothing.
constexpr qint64 linhasDaFolha = 1048576;
constexpr qint64 colunasDaFolha = 16384;
// The longest text one cell may hold, in characters.
constexpr qint64 maiorTextoDaCelula = qint64(1) << 20;
// The largest part of a workbook read, uncompressed.
constexpr qint64 maiorParte = qint64(1) << 31;
// Memory held for each uncompressed byte of a part while it is read: the bytes, their UTF-16
// decoding by the XML reader and the longest text copied out of it. The cells made from it are
// counted one by one as they are made (repeated rows and cells included).
constexpr int fatorParte = 4;

// What a reading may take. With the machine's free memory known, a part that would not fit is
// never inflated and the reading stops as soon as the cells made would not fit either.
struct Limites
{
    std::optional<qint64> memoriaLivre; // bytes; no value: only the fixed bounds hold
};
Leitura ler(const QByteArray &bytes, const Limites &limites = {});

} // namespace LeitorPlanilha
