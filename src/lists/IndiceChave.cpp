/*
 * Builds a set of the column's keys on first need and answers contem from it; later table writes
 * reach the set only through registrar, and an overwritten value's key stays in it.
 */
#include "lists/IndiceChave.h"

#include "lists/CLEdicaoMassa.h"
#include "lists/CLNegGrid.h"
#include "lists/TabelaContatos.h"

IndiceChave::IndiceChave(const TabelaContatos &tabela, const CLNegGrid &neg, QString coluna)
    : m_tabela(tabela), m_neg(neg), m_coluna(std::move(coluna))
{
}

void IndiceChave::construirSePreciso()
{
    if (m_construido)
        return;
    m_indiceColuna = m_neg.colunabyNameGetIndice(m_tabela, m_coluna);
    if (m_indiceColuna < 0)
        return; // no column yet: nothing is a repeat; built once the column exists
    // Row 0 gives no key: the walk starts at row 1.
    m_valores.reserve(m_tabela.RowCount());
    for (int r = 1; r < m_tabela.RowCount(); ++r)
        m_valores.insert(CLEdicaoMassa::chaveValor(m_tabela.celula(m_indiceColuna, r)));
    m_construido = true;
}

bool IndiceChave::contem(const QString &valor)
{
    construirSePreciso();
    return m_construido && m_valores.contains(CLEdicaoMassa::chaveValor(valor));
}

void IndiceChave::registrar(int linha)
{
    // A build made now reads the whole column, row `linha` included.
    if (!m_construido) {
        construirSePreciso();
        return;
    }
    m_valores.insert(CLEdicaoMassa::chaveValor(m_tabela.celula(m_indiceColuna, linha)));
}
