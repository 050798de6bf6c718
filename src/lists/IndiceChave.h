#pragma once

#include <QSet>
#include <QString>

class TabelaContatos;
class CLNegGrid;

// The values of one column by their repeat key (CLEdicaoMassa::chaveValor: numbers by their
// normalised digits, other text trimmed and lower-cased), for repeated "is it already there?"
// questions: adding many records with a key stays linear instead of scanning the column once per
// record. A number already in the list in another writing counts as there.
class IndiceChave
{
public:
    IndiceChave(const TabelaContatos &tabela, const CLNegGrid &neg, QString coluna);

    bool contem(const QString &valor);
    // Call after writing row `linha`, so its key is known.
    void registrar(int linha);

private:
    void construirSePreciso();

    const TabelaContatos &m_tabela;
    const CLNegGrid &m_neg;
    QString m_coluna;
    int m_indiceColuna = -1;
    bool m_construido = false;
    QSet<QString> m_valores;
};
