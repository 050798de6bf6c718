#pragma once

#include <QPair>
#include <QString>
#include <QStringList>

class TabelaContatos;
class Mensagens;
class Seletores;

// The operations on a contact table. It holds no table of its own: every window that shows a
// table owns one of these (its gNegGrid) and passes its table in.
class CLNegGrid
{
public:
    using Par = QPair<QString, QString>; // name, value

    CLNegGrid(Mensagens &mensagens, Seletores &seletores);

    // One column named "whatsapp" and one blank data row.
    void zerarGrid(TabelaContatos &aGrid);

    // Leftmost column whose trimmed, lower-cased name matches; -1 when none does.
    int colunabyNameGetIndice(const TabelaContatos &aGrid, const QString &nomeColuna) const;
    QString colunaByNameGetValue(const TabelaContatos &aGrid, const QString &nomeColuna, int linha) const;
    QString colunaByInciceGetValue(const TabelaContatos &aGrid, int indice, int linha) const;

    int ColunaCriarSeNaoExistir(TabelaContatos &aGrid, const QString &nomeColuna, int largura);
    void colunaSetValue(TabelaContatos &aGrid, int linha, const QString &nomeColuna, const QString &valor);

    // Adds a record unless its key is already in the key column; true when a row was written.
    bool registroAdicionar(TabelaContatos &aGrid, const QList<Par> &aLista, const QString &colunaPk);
    int newLine(TabelaContatos &aGrid);
    int novalinha(TabelaContatos &aGrid, bool irColuna1);
    void novaColuna(TabelaContatos &aGrid);
    void colunaExcluir(TabelaContatos &aGrid, int coluna);
    void colunaRenomear(TabelaContatos &aGrid, int coluna);
    int colunaSelecionar(const TabelaContatos &aGrid, const QString &titulo, int indiceDefault);
    // One choice per column: its name, or "Coluna N" for a nameless one.
    QStringList povoaColunas(const TabelaContatos &aGrid) const;
    void NomearColunasVazias(TabelaContatos &aGrid);
    void setColunaPrimeiraLinha(TabelaContatos &aGrid);
    void eliminarColunasEmBranco(TabelaContatos &aGrid);
    void selecionarTudo(TabelaContatos &aGrid);
    void AutoSizeGrid(TabelaContatos &aGrid);

    // With a column: the first cell (header included) equal to valor, case-insensitive.
    // Without one: the first data row whose row text contains valor. -1 when nothing matches.
    int valorLocalizar(const TabelaContatos &aGrid, const QString &valor, const QString &coluna) const;

private:
    Mensagens &m_mensagens;
    Seletores &m_seletores;
};
