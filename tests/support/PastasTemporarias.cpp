/*
 * File helpers that fail quietly: an unreadable file gives the same empty bytes as an empty one.
 */
#include "support/PastasTemporarias.h"

#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

PastasTemporarias::PastasTemporarias() = default;

void escreverArquivo(const QString &caminho, const QByteArray &conteudo)
{
    QDir().mkpath(QFileInfo(caminho).path());
    QFile f(caminho);
    if (f.open(QIODevice::WriteOnly))
        f.write(conteudo);
}

QByteArray lerArquivo(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

unsigned modoDe(const QString &caminho)
{
    struct stat info;
    // The mask drops the file type but keeps the setuid, setgid and sticky bits: 0100644 becomes
    // 0644.
    return ::stat(QFile::encodeName(caminho).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}
