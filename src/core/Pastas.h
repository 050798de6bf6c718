#pragma once

#include <QDir>
#include <QString>

// Where the program's files live: its own files beside the executable, the user's working
// folders ("dados" and below) under the current folder. Passed in, so tests use temporary folders.
struct Pastas
{
    QString executavel;
    QString atual;

    QString noExecutavel(const QString &nome) const { return QDir(executavel).filePath(nome); }
    QString noAtual(const QString &nome) const { return QDir(atual).filePath(nome); }
};
