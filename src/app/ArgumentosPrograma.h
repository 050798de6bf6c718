#pragma once

#include <QStringList>

// The program's own arguments: the files it is asked to open (a list opened from the file
// manager, or dropped on the menu entry), as a drop on the window opens them.
namespace ArgumentosPrograma {

// The files among the arguments (after the program's name, before "--webEngineArgs"; options
// that begin with "-" are not files), made absolute against the folder the start was made from.
// "file:" addresses are taken as the file they name; other addresses are passed over.
QStringList arquivos(const QStringList &argumentos, const QString &pastaInicial);

} // namespace ArgumentosPrograma
