#pragma once

#include "core/Seletores.h"

#include <functional>

class QDialog;
class TfrmFileSelect;
class TfrmGetColuna;
class TfrmSalvarFile;

// The choosers as windows: the shared file chooser, and a save-name window and a column chooser
// made for each question.
class SeletoresQt : public Seletores
{
public:
    explicit SeletoresQt(TfrmFileSelect &arquivos) : m_arquivos(arquivos) {}

    int selecionarColuna(const QString &titulo, const QStringList &opcoes, int indiceDefault) override;
    QString getFileSave(const QString &aPastaPadrao, const QString &aFilePath, const QString &aExtension) override;
    QString getFileSelect(const QString &aPath, const QString &aExtension, const QString &aFiltro, bool multiselect,
                          bool canChangePath) override;

    // How a window is shown modally; a test answers the window here instead.
    std::function<int(QDialog &)> executar;

private:
    int rodar(QDialog &janela);

    TfrmFileSelect &m_arquivos;
};
