#pragma once

#include <QString>
#include <functional>

// The two file choosers that the message and log commands use: one existing file to open, and
// the full path to save to (empty when the user cancels).
struct EscolhaArquivos
{
    // aPath: folder shown; aExtension: file pattern ("*.*").
    std::function<QString(const QString &aPath, const QString &aExtension)> getFileSelect;
    // aPastaPadrao: default folder; aFilePath: path to propose; aExtension: ".txt", enforced.
    std::function<QString(const QString &aPastaPadrao, const QString &aFilePath, const QString &aExtension)> getFileSave;

    // The platform's file dialogs, until the program's own choosers are connected.
    static EscolhaArquivos dialogosPadrao();
};
