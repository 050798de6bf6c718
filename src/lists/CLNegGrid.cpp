#include "lists/CLNegGrid.h"

#include "core/Mensagens.h"
#include "core/Seletores.h"
#include "core/Texto.h"
#include "lists/TabelaContatos.h"

CLNegGrid::CLNegGrid(Mensagens &mensagens, Seletores &seletores)
    : m_mensagens(mensagens), m_seletores(seletores)
{
}

void CLNegGrid::zerarGrid(TabelaContatos &aGrid)
{
    aGrid.substituirTudo(1, {QStringList{QStringLiteral("whatsapp")}, QStringList()});
    aGrid.setCelulaAtual(0, 1);
    aGrid.setEditado(false);
}

int CLNegGrid::colunabyNameGetIndice(const TabelaContatos &aGrid, const QString &nomeColuna) const
{
    const QString procurado = Texto::minusculas(Texto::aparar(nomeColuna));
    for (int c = 0; c < aGrid.ColCount(); ++c) {
        if (Texto::minusculas(Texto::aparar(aGrid.celula(c, 0))) == procurado)
            return c;
    }
    return -1;
}

QString CLNegGrid::colunaByNameGetValue(const TabelaContatos &aGrid, const QString &nomeColuna, int linha) const
{
    const int c = colunabyNameGetIndice(aGrid, nomeColuna);
    return c < 0 ? QString() : aGrid.celula(c, linha);
}

QString CLNegGrid::colunaByInciceGetValue(const TabelaContatos &aGrid, int indice, int linha) const
{
    return aGrid.celula(indice, linha);
}

int CLNegGrid::ColunaCriarSeNaoExistir(TabelaContatos &aGrid, const QString &nomeColuna, int largura)
{
    // Untrimmed on purpose: a header " status" is not this column, and a new one is made.
    const QString procurado = Texto::minusculas(nomeColuna);
    for (int c = 0; c < aGrid.ColCount(); ++c) {
        if (Texto::minusculas(aGrid.celula(c, 0)) == procurado)
            return c;
    }
    // A lone blank column takes the name; otherwise a new column is appended, so an existing
    // column (even a blank one among others) never loses its place or its name.
    const bool reaproveitar = aGrid.ColCount() == 1 && aGrid.colunaEmBranco(0);
    if (!reaproveitar)
        aGrid.setColCount(aGrid.ColCount() + 1);
    const int ultima = aGrid.ColCount() - 1;
    aGrid.setCelula(ultima, 0, nomeColuna);
    aGrid.setLarguraColuna(ultima, largura);
    return ultima;
}

void CLNegGrid::colunaSetValue(TabelaContatos &aGrid, int linha, const QString &nomeColuna, const QString &valor)
{
    if (linha > aGrid.RowCount() - 1 || linha < 0)
        return;
    const int c = ColunaCriarSeNaoExistir(aGrid, nomeColuna, 100);
    aGrid.setCelula(c, linha, valor);
}

bool CLNegGrid::registroAdicionar(TabelaContatos &aGrid, const QList<Par> &aLista, const QString &colunaPk)
{
    if (!colunaPk.isEmpty()) {
        QString chave;
        for (const Par &p : aLista) {
            if (p.first == colunaPk) {
                chave = p.second;
                break;
            }
        }
        if (valorLocalizar(aGrid, chave, colunaPk) > 0)
            return false;
    }
    const int linha = newLine(aGrid);
    for (const Par &p : aLista)
        colunaSetValue(aGrid, linha, p.first, p.second);
    return !aLista.isEmpty();
}

int CLNegGrid::newLine(TabelaContatos &aGrid)
{
    if (aGrid.RowCount() == 2 && aGrid.linhaEmBranco(1))
        return 1;
    aGrid.setRowCount(aGrid.RowCount() + 1);
    return aGrid.RowCount() - 1;
}

int CLNegGrid::novalinha(TabelaContatos &aGrid, bool irColuna1)
{
    if (aGrid.RowCount() == 2 && aGrid.linhaEmBranco(1))
        return 0;
    aGrid.setRowCount(aGrid.RowCount() + 1);
    const int nova = aGrid.RowCount() - 1;
    aGrid.setLinha(nova, QStringList());
    aGrid.setCelulaAtual(irColuna1 ? 0 : aGrid.Col(), nova);
    aGrid.pedirFoco();
    return nova;
}

void CLNegGrid::novaColuna(TabelaContatos &aGrid)
{
    aGrid.setColCount(aGrid.ColCount() + 1);
    aGrid.setCelulaAtual(aGrid.ColCount() - 1, aGrid.Row());
}

void CLNegGrid::colunaExcluir(TabelaContatos &aGrid, int coluna)
{
    aGrid.excluirColuna(coluna);
}

void CLNegGrid::colunaRenomear(TabelaContatos &aGrid, int coluna)
{
    const std::optional<QString> nome = m_mensagens.caixaEntrada(
        QStringLiteral("Renomear coluna"), QStringLiteral("Defina o nome desta coluna"), QString());
    if (nome && !nome->isEmpty())
        aGrid.setCelula(coluna, 0, *nome);
}

int CLNegGrid::colunaSelecionar(const TabelaContatos &aGrid, const QString &titulo, int indiceDefault)
{
    return m_seletores.selecionarColuna(titulo, povoaColunas(aGrid), indiceDefault);
}

QStringList CLNegGrid::povoaColunas(const TabelaContatos &aGrid) const
{
    QStringList opcoes;
    opcoes.reserve(aGrid.ColCount());
    for (int c = 0; c < aGrid.ColCount(); ++c) {
        const QString nome = aGrid.celula(c, 0);
        opcoes.append(Texto::aparar(nome).isEmpty() ? QStringLiteral("Coluna %1").arg(c + 1) : nome);
    }
    return opcoes;
}

void CLNegGrid::NomearColunasVazias(TabelaContatos &aGrid)
{
    for (int c = 0; c < aGrid.ColCount(); ++c) {
        if (aGrid.celula(c, 0).isEmpty())
            aGrid.setCelula(c, 0, QStringLiteral("Coluna %1").arg(c + 1));
    }
}

void CLNegGrid::setColunaPrimeiraLinha(TabelaContatos &aGrid)
{
    if (aGrid.RowCount() < 2)
        return;
    aGrid.setLinha(0, aGrid.linha(1));
    aGrid.excluirLinha(1);
    if (aGrid.RowCount() < 2)
        aGrid.setRowCount(2);
    aGrid.setCelulaAtual(aGrid.Col(), 1);
}

void CLNegGrid::eliminarColunasEmBranco(TabelaContatos &aGrid)
{
    int c = 0;
    while (c < aGrid.ColCount() && aGrid.ColCount() > 1) {
        if (aGrid.colunaEmBranco(c))
            aGrid.excluirColuna(c);
        else
            ++c;
    }
}

void CLNegGrid::selecionarTudo(TabelaContatos &aGrid)
{
    aGrid.setSelecao(Selecao{0, 1, aGrid.ColCount() - 1, std::max(aGrid.RowCount() - 1, 1)});
}

void CLNegGrid::AutoSizeGrid(TabelaContatos &aGrid)
{
    for (int c = 0; c < aGrid.ColCount(); ++c) {
        int maior = 0;
        for (int r = 0; r < aGrid.RowCount(); ++r) {
            const QString texto = aGrid.celula(c, r);
            if (!texto.isEmpty())
                maior = std::max(maior, aGrid.larguraTexto(texto));
        }
        int largura = std::clamp(maior, 60, 400) + 10;
        if ((c == 2 || c == 3) && largura < 100)
            largura = 100;
        aGrid.setLarguraColuna(c, largura);
    }
}

int CLNegGrid::valorLocalizar(const TabelaContatos &aGrid, const QString &valor, const QString &coluna) const
{
    const QString procurado = Texto::minusculas(valor);
    if (!coluna.isEmpty()) {
        const int c = colunabyNameGetIndice(aGrid, coluna);
        if (c < 0)
            return -1;
        for (int r = 0; r < aGrid.RowCount(); ++r) {
            const QString cel = aGrid.celula(c, r);
            if (Texto::minusculas(cel) == procurado)
                return r;
        }
        return -1;
    }
    for (int r = 1; r < aGrid.RowCount(); ++r) {
        if (Texto::minusculas(aGrid.textoLinha(r)).contains(procurado))
            return r;
    }
    return -1;
}
