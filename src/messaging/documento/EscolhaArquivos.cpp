#include "messaging/documento/EscolhaArquivos.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

EscolhaArquivos EscolhaArquivos::dialogosPadrao()
{
    EscolhaArquivos e;
    e.getFileSelect = [](const QString &aPath, const QString &aExtension) {
        return QFileDialog::getOpenFileName(nullptr, QStringLiteral("Selecionar arquivo"), aPath,
                                            aExtension.isEmpty() ? QStringLiteral("*.*") : aExtension, nullptr,
                                            QFileDialog::DontUseNativeDialog);
    };
    e.getFileSave = [](const QString &aPastaPadrao, const QString &aFilePath, const QString &aExtension) {
        const QString inicio = aFilePath.isEmpty() ? aPastaPadrao : aFilePath;
        // The overwrite question is the command's own.
        QString nome = QFileDialog::getSaveFileName(nullptr, QStringLiteral("Salvar..."), inicio,
                                                    QStringLiteral("*") + aExtension, nullptr,
                                                    QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
        if (!nome.isEmpty() && !aExtension.isEmpty() && !nome.contains(aExtension))
            nome += aExtension;
        return nome;
    };
    return e;
}
