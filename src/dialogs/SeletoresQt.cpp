#include "dialogs/SeletoresQt.h"

#include "dialogs/TfrmGetColuna.h"

int SeletoresQt::selecionarColuna(const QString &titulo, const QStringList &opcoes, int indiceDefault)
{
    m_coluna.preparar(titulo, opcoes, indiceDefault);
    if (m_coluna.exec() != QDialog::Accepted)
        return -1;
    return m_coluna.indiceEscolhido();
}
