#pragma once

#include "lists/AlteracaoNaTabela.h"
#include "lists/TabelaContatos.h"

// A command at work on the rows, from its first change to its last. The view is hidden (it is
// refreshed once at the end instead of once per cell) and the table says it is in use: a long
// command keeps the window answering, and nothing that reaches the event loop meanwhile (a key on
// the table, another window's command, an extraction or a run that ends its wait) may change the
// rows under it. Commands ask `CLNegGrid::listaLivre` first, which refuses while one is at work.
// It is also one command for "Desfazer" (AlteracaoNaTabela): its first change keeps the table as
// it stood.
class OperacaoNaTabela
{
public:
    explicit OperacaoNaTabela(TabelaContatos &tabela) : m_tabela(tabela), m_alteracao(tabela), m_visivel(tabela.visivel())
    {
        m_tabela.entrarOperacao();
        m_tabela.setVisivel(false);
    }
    ~OperacaoNaTabela()
    {
        m_tabela.setVisivel(m_visivel);
        m_tabela.sairOperacao();
    }
    OperacaoNaTabela(const OperacaoNaTabela &) = delete;
    OperacaoNaTabela &operator=(const OperacaoNaTabela &) = delete;

private:
    TabelaContatos &m_tabela;
    AlteracaoNaTabela m_alteracao;
    bool m_visivel;
};
