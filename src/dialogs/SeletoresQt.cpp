/*
 * Asks the user for a column, a save name or existing files through modal windows, and turns each
 * answer into a plain value. Each question prepares its window, runs it through rodar and reads
 * the widgets only after acceptance. A cancelled question gives -1 or an empty text.
 */
#include "dialogs/SeletoresQt.h"

#include "dialogs/TfrmFileSelect.h"
#include "dialogs/TfrmGetColuna.h"
#include "dialogs/TfrmSalvarFile.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

int SeletoresQt::rodar(QDialog &janela)
{
    return executar ? executar(janela) : janela.exec();
}

int SeletoresQt::selecionarColuna(const QString &titulo, const QStringList &opcoes, int indiceDefault)
{
    TfrmGetColuna janela(QApplication::activeWindow());
    janela.preparar(titulo, opcoes, indiceDefault);
    if (rodar(janela) != QDialog::Accepted)
        return -1;
    return janela.indiceEscolhido();
}

QString SeletoresQt::getFileSave(const QString &aPastaPadrao, const QString &aFilePath, const QString &aExtension)
{
    TfrmSalvarFile janela(QApplication::activeWindow());
    janela.gPastaPadrao = aPastaPadrao;
    janela.gExtensao = aExtension;
    // A given path supplies both the starting folder and the suggested name; without one the
    // default folder is shown with no name.
    if (!aFilePath.isEmpty()) {
        const QFileInfo info(aFilePath);
        janela.mostrar(info.absolutePath(), info.fileName());
    } else {
        janela.mostrar(aPastaPadrao, QString());
    }
    if (rodar(janela) != QDialog::Accepted)
        return QString();
    return caminhoSalvar(janela.lbPasta->text(), janela.edtNome->text(), aExtension);
}

QString SeletoresQt::getFileSelect(const QString &aPath, const QString &aExtension, const QString &aFiltro,
                                   bool multiselect, bool)
{
    TfrmFileSelect &f = m_arquivos;
    f.gMultiSelect = multiselect;
    // The window is shared between questions, so a file left from an earlier one must not be
    // returned now.
    f.gArquivo.clear();
    f.exibirArquivos(aPath, aExtension, aFiltro, multiselect);
    // Sorting works on the entries that exibirArquivos has just loaded, so it has to come second.
    // Column 1 descending puts the newest files first.
    f.ordenarPor(1, true);
    QString resultado;
    if (rodar(f) == QDialog::Accepted) {
        // A file picked from another location wins, then the ticked files, then the highlighted
        // one.
        if (!f.gArquivo.isEmpty()) {
            resultado = f.gArquivo;
            f.gArquivo.clear();
        } else if (multiselect && !f.getSelectedFiles().isEmpty()) {
            resultado = f.getSelectedFiles();
        } else if (!f.edtSelecionado->text().isEmpty()) {
            // With no box ticked, OK takes the highlighted file, as any file chooser does.
            // OK with no file selected returns nothing rather than the folder itself.
            resultado = f.gPath + f.edtSelecionado->text();
        }
    }
    f.hide();
    return resultado;
}
