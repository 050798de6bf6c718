#pragma once

#include "lists/TabelaContatos.h"

// A command that changes the list, from its first change to its last: "Desfazer" takes the whole
// command back. The first change it makes keeps the table as it stood (TabelaContatos::desfazer);
// nested ones belong to the outermost. Every OperacaoNaTabela holds one; short commands that need
// no hidden view (a cell typed in, a column renamed, rows deleted) hold one of their own.
class AlteracaoNaTabela
{
public:
    explicit AlteracaoNaTabela(TabelaContatos &tabela) : m_tabela(tabela) { m_tabela.entrarAlteracao(); }
    ~AlteracaoNaTabela() { m_tabela.sairAlteracao(); }
    AlteracaoNaTabela(const AlteracaoNaTabela &) = delete;
    AlteracaoNaTabela &operator=(const AlteracaoNaTabela &) = delete;

private:
    TabelaContatos &m_tabela;
};
