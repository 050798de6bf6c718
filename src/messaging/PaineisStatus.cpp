/*
 * Builds the ready-made Portuguese captions for the status panels of the list and message pages.
 * Both builders only read their arguments and return plain strings, so a caller can run them again
 * whenever the state may have changed.
 */
#include "messaging/PaineisStatus.h"

#include "lists/TabelaContatos.h"
#include "messaging/documento/DocumentoMensagem.h"

namespace PaineisStatus {

namespace {
QString simNao(bool v)
{
    return v ? QStringLiteral("Sim") : QStringLiteral("Não");
}
} // namespace

Lista lista(const TabelaContatos &aGrid, bool gEditou, const QString &gGridFile)
{
    Lista l;
    // Row 0 holds the column names, so a table with RowCount() 3 is shown as 2 items.
    l.itens = QStringLiteral("Itens: ") + QString::number(aGrid.RowCount() - 1);
    l.posicao = QStringLiteral("Posição: ") + QString::number(aGrid.Row());
    l.editou = QStringLiteral("Editou: ") + simNao(gEditou);
    l.arquivo = QStringLiteral("Arquivo: ") + gGridFile;
    l.podeExportar = aGrid.RowCount() - 1 > 1 || !aGrid.celula(0, 1).isEmpty();
    return l;
}

Mensagem mensagem(const QString &documento, int linhaDoCursor, bool gEditouMensagem, const QString &gMensagemFile)
{
    Mensagem m;
    m.linhas = QStringLiteral("Linhas: ") + QString::number(DocumentoMensagem::linhas(documento).size());
    m.posicao = QStringLiteral("Posição: ") + QString::number(linhaDoCursor);
    m.editou = QStringLiteral("Editou: ") + simNao(gEditouMensagem);
    m.arquivo = QStringLiteral("Arquivo: ") + gMensagemFile;
    return m;
}

} // namespace PaineisStatus
