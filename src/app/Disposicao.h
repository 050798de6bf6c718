#pragma once

#include "core/Pastas.h"

// Which of the two layouts a start is in, and so where the files of "beside the executable"
// and the working folder "dados" live.
//
// Portable: the executable's folder is writable and is the program's folder, as it always was:
// its files stay beside it, "dados" goes under the current folder.
// Installed (from the package: the executable sits in a system folder that holds no data of
// its own): the program's files live in the user's data folder, seeded on the first start from
// the installed configuration; "dados" goes under the current folder too, unless the program was
// started from the desktop menu (its current folder is the home folder) or from a folder it may
// not write: then it works in "Pombalestro" in the user's documents folder.
namespace Disposicao {

enum class Tipo { Portatil, Instalada };

// What a start finds.
struct Ambiente
{
    QString executavel;  // the executable's folder
    QString atual;       // the current folder
    QString pessoal;     // the home folder
    QString dadosUsuario; // where programs keep their users' data (XDG data home)
    QString documentos;  // the user's documents folder
};

struct Escolha
{
    Tipo tipo = Tipo::Portatil;
    Pastas pastas;
    // Where the shipped configuration is copied from on a first start.
    QString instalados;
};

// The installed files' folder for an executable in a "bin" folder (share/pombalestro).
QString pastaInstalados(const QString &executavel);
// The files of the program that are copied into a new data folder when the installation has them.
inline const QStringList arquivosSemeados{QStringLiteral("config.db"), QStringLiteral("tipfile.txt")};

// The machine's folders for this process.
Ambiente ambienteDoSistema(const QString &pastaExecutavel);
Escolha escolher(const Ambiente &ambiente);
// Makes the data folder and seeds it (installed), makes the working folder when it is ours, and
// takes away the rights of others from the program's files that earlier versions left open.
// Best effort: a failure shows later, where the file is used.
void preparar(const Escolha &escolha);

} // namespace Disposicao
