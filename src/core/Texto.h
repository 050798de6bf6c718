#pragma once

#include <QLatin1StringView>
#include <QString>
#include <QStringView>

// Text conventions shared by every subsystem.
namespace Texto {

// Removes leading and trailing characters whose code is 32 or lower (blanks and control characters).
QString aparar(const QString &texto);
// The same cut as a view into `trecho`, without copying.
QStringView apararTrecho(QStringView trecho);

// Locale-aware, full-Unicode lower case (É becomes é).
QString minusculas(const QString &texto);

// Case-insensitive equality of two names after trimming both.
bool mesmoNome(const QString &a, const QString &b);

// "#,##": thousands grouped with "." and zero printed as the empty text.
QString formatarContador(qint64 valor);

// Messages carry paragraph breaks as the two characters "\n" (or "\N"); this makes them CR LF.
QString converterQuebras(QString texto);

// A line break inside a list's cell is kept as this token, so every row of a list stays one line
// in its file; it turns back into a line break where the cell leaves the program.
inline const QString marcaEnter = QStringLiteral("[enter]");
// The cell with each "[enter]" made CR LF.
QString quebrasDaCelula(QString celula);

// A 64-bit hash of the text's UTF-16 code units, for the hash tables of the bulk list operations:
// a Latin-1 view and a UTF-16 view of the same text get the same value. Equal values still need
// the texts compared.
quint64 hash64(QStringView texto);
quint64 hash64(QLatin1StringView texto);

// True when the text is empty or made only of characters up to code 32.
bool emBranco(const QString &texto);

} // namespace Texto
