#pragma once

#include <QString>
#include <QStringList>

class TabelaContatos;

// One row of a run's list as the run took it: read once by the campaign, then all a sender and the
// message document see of the contact. Cells are found by their column's name as the list's
// titles stood when the row was read.
struct ContatoEnvio
{
    // The row in the list held still for the run: where the campaign writes the outcome. Nothing
    // below the campaign reads the list through it.
    int linha = 0;
    // The "whatsapp" cell as the list holds it, and the contact prepared for the web client (the
    // country code added when the settings ask): the number or the saved name opened.
    QString celulaContato;
    QString valor;
    // The list's titles in column order (shared by every contact of a run) and this row's cells.
    QStringList colunas;
    QStringList celulas;

    // The cell of the first column named `nome` (names compared trimmed, case ignored); empty when
    // there is none.
    QString celula(const QString &nome) const;

    // Row `linha` of `tabela`; `colunas` the titles (row 0) when already read.
    static ContatoEnvio daLinha(const TabelaContatos &tabela, int linha, const QStringList &colunas);
    static ContatoEnvio daLinha(const TabelaContatos &tabela, int linha);
    static QStringList colunasDe(const TabelaContatos &tabela);
};
