/*
 * Narrows permissions to the owner alone, through the umask for new files and chmod for existing
 * ones.
 */
#include "core/ArquivosPrivados.h"

#include <QDir>
#include <QFile>
#include <sys/stat.h>

namespace ArquivosPrivados {

unsigned usarMascaraPrivada()
{
    return ::umask(S_IRWXG | S_IRWXO);
}

bool criarPasta(const QString &caminho)
{
    if (!QDir().mkpath(caminho))
        return false;
    // mkpath also succeeds on an existing folder, whose mode the umask never touched.
    return ::chmod(QFile::encodeName(caminho).constData(), S_IRWXU) == 0;
}

void tornarPrivado(const QString &caminho)
{
    const QByteArray nome = QFile::encodeName(caminho);
    // lstat, because chmod would follow a link and change its target.
    struct stat info;
    if (::lstat(nome.constData(), &info) != 0 || S_ISLNK(info.st_mode))
        return;
    if (info.st_mode & (S_IRWXG | S_IRWXO))
        ::chmod(nome.constData(), info.st_mode & S_IRWXU);
}

} // namespace ArquivosPrivados
