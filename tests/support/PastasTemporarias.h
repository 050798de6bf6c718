#pragma once

#include "core/Pastas.h"

#include <QTemporaryDir>

// An executable folder and a separate current folder, both fresh and removed afterwards.
class PastasTemporarias
{
public:
    PastasTemporarias();
    Pastas pastas() const { return {executavel.path(), atual.path()}; }
    QString noExecutavel(const QString &nome) const { return pastas().noExecutavel(nome); }
    QString noAtual(const QString &nome) const { return pastas().noAtual(nome); }

    QTemporaryDir executavel;
    QTemporaryDir atual;
};

// Writes a file (creating its folder); for fixtures made inside a test.
void escreverArquivo(const QString &caminho, const QByteArray &conteudo);
QByteArray lerArquivo(const QString &caminho);
// The permission bits of a file or folder (0644, 0700...); 0 when it does not exist.
unsigned modoDe(const QString &caminho);
