#include "support/PastasTemporarias.h"

#include <QFile>
#include <QFileInfo>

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
