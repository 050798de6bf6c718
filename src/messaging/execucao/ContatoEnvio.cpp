/*
 * Copies a row of the list, with its titles, into a ContatoEnvio, whose cells are then found by
 * title without going back to the table.
 */
#include "messaging/execucao/ContatoEnvio.h"

#include "core/Texto.h"
#include "lists/TabelaContatos.h"

QString ContatoEnvio::celula(const QString &nome) const
{
    const QString procurado = Texto::minusculas(Texto::aparar(nome));
    // The first of two equal titles wins. A row with fewer cells than titles gives an empty string
    // for the missing ones.
    for (qsizetype c = 0; c < colunas.size(); ++c) {
        if (Texto::minusculas(Texto::aparar(colunas.at(c))) == procurado)
            return c < celulas.size() ? celulas.at(c) : QString();
    }
    return QString();
}

QStringList ContatoEnvio::colunasDe(const TabelaContatos &tabela)
{
    QStringList nomes;
    nomes.reserve(tabela.ColCount());
    for (int c = 0; c < tabela.ColCount(); ++c)
        nomes << tabela.celula(c, 0);
    return nomes;
}

ContatoEnvio ContatoEnvio::daLinha(const TabelaContatos &tabela, int linha, const QStringList &colunas)
{
    ContatoEnvio contato;
    contato.linha = linha;
    contato.colunas = colunas;
    contato.celulas.reserve(colunas.size());
    for (int c = 0; c < colunas.size(); ++c)
        contato.celulas << tabela.celula(c, linha);
    contato.celulaContato = contato.celula(QStringLiteral("whatsapp"));
    // Starts as the raw cell; nothing here adds a country code or checks the number.
    contato.valor = contato.celulaContato;
    return contato;
}

ContatoEnvio ContatoEnvio::daLinha(const TabelaContatos &tabela, int linha)
{
    return daLinha(tabela, linha, colunasDe(tabela));
}
