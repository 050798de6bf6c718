#pragma once

#include "core/Pastas.h"

#include <QList>
#include <QSet>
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

    // One exclusion file's lines as the comparison sees them: lower-cased, in a hash set, so a
    // line is found at once whatever the file's size. Lines are not trimmed.
    class Linhas
    {
    public:
        explicit Linhas(const QString &texto);
        bool vazia() const { return m_linhas.isEmpty(); }
        // The smallest non-blank line (lower-cased), which tells how the file was written.
        QString primeira() const { return m_primeira; }
        // Whole-line, case-insensitive; safe to ask from several threads at once.
        bool contemLinha(const QString &valor) const;
        // The file's text as read, for the slow comparison.
        const QString &texto() const { return m_texto; }

    private:
        QString m_texto;
        QString m_minusculo; // the lines point into it
        QSet<QStringView> m_linhas;
        QString m_primeira;
    };

private:
    // Compares the table with one file; false when the user cancelled (the table is then as it was).
    bool excluirComArquivo(TabelaContatos &gGrid, int coluna, const QString &arquivo, int numero, int total);
    // Which rows of the table (1..RowCount-1) the file eliminates.
    std::vector<bool> eliminadas(const TabelaContatos &gGrid, int coluna, const Linhas &linhas, bool aspas, bool lento);
    void reconstruir(TabelaContatos &gGrid, std::vector<int> mantidas);

    Mensagens &m_mensagens;
    Seletores &m_seletores;
    Progresso &m_progresso;
    CLNegGrid &m_negGrid;
    Pastas m_pastas;
    int m_arquivos = 0;
    qint64 m_identificados = 0;
};
