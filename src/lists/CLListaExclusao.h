#pragma once

#include "core/Pastas.h"
#include "lists/ConjuntoLinhas.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class CLNegGrid;
class Mensagens;
class Progresso;
class Seletores;
class TabelaContatos;

// Removes from a contact table every row whose key value occurs in one or more exclusion files
// (lists of earlier campaigns), then rebuilds the table from the kept rows.
class CLListaExclusao
{
public:
    CLListaExclusao(Mensagens &mensagens, Seletores &seletores, Progresso &progresso, CLNegGrid &negGrid, Pastas pastas);

    // The whole run over the chosen files, with the result message at the end in every case.
    void exclusaoAvancada(TabelaContatos &gGrid, int coluna);

    int arquivosConsultados() const { return m_arquivos; }
    qint64 identificados() const { return m_identificados; }

    // One exclusion file as the comparison sees it. Its smallest non-blank line (lower-cased)
    // tells how it was written: values in quotes, and one column or several. A file of one column
    // is compared line by line: its lines, lower-cased, in a compact set, so a line is found at
    // once whatever the file's size (lines are not trimmed); the text itself is not kept. A file
    // of several columns is searched as text: only the text is kept.
    class Linhas
    {
    public:
        explicit Linhas(QString texto);
        // The smallest non-blank line (lower-cased).
        QString primeira() const { return m_primeira; }
        bool entreAspas() const { return m_primeira.contains(QLatin1Char('"')); }
        bool variasColunas() const;
        // Whole-line, case-insensitive (one column only); safe to ask from several threads at once.
        bool contemLinha(const QString &valor) const;
        // The same for values already lower-cased, many at once (faster: see
        // ConjuntoLinhas::anteciparPosicao): achou[k] for minusculos[k].
        void contemMinusculos(const std::vector<QStringView> &minusculos, char *achou) const;
        // The file's text as read (several columns only), for the slow comparison.
        const QString &texto() const { return m_texto; }

    private:
        QString m_texto;
        // The file's lines in sets of their own by the low bits of their hashes (partes of
        // them), so that each core fills one set, small enough to stay in its cache, at once.
        static constexpr int partes = 16;
        std::vector<ConjuntoLinhas> m_linhas;
        QString m_primeira;
    };

private:
    // Compares the table with one file; false when the user cancelled (the table is then as it was).
    bool excluirComArquivo(TabelaContatos &gGrid, int coluna, const QString &arquivo, int numero, int total);
    // Which rows of the table (1..RowCount-1) the file eliminates.
    std::vector<bool> eliminadas(const TabelaContatos &gGrid, int coluna, const Linhas &linhas);
    void reconstruir(TabelaContatos &gGrid, std::vector<int> mantidas);

    Mensagens &m_mensagens;
    Seletores &m_seletores;
    Progresso &m_progresso;
    CLNegGrid &m_negGrid;
    Pastas m_pastas;
    int m_arquivos = 0;
    qint64 m_identificados = 0;
};
