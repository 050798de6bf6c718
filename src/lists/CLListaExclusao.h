#pragma once

#include "core/Pastas.h"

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

    // One exclusion file's lines as the comparison sees them: sorted, case-insensitive repeats
    // counted once. Lines are not trimmed.
    class Linhas
    {
    public:
        // `pulso` is called now and then while a big file is sorted.
        explicit Linhas(const QString &texto, const std::function<void()> &pulso = [] {});
        bool vazia() const { return m_ordenadas.empty(); }
        // The smallest non-blank line, which tells how the file was written.
        QString primeira() const { return m_primeira; }
        bool contemLinha(const QString &valor) const;
        bool textoContem(const QString &valor) const;

    private:
        std::vector<QString> m_ordenadas; // lower-cased, for the search by halving
        QString m_texto;                  // every line, for the slow comparison
        QString m_primeira;
    };

private:
    // Compares the table with one file; false when the user cancelled (the table is then as it was).
    bool excluirComArquivo(TabelaContatos &gGrid, int coluna, const QString &arquivo, int numero, int total);
    void reconstruir(TabelaContatos &gGrid, QList<QStringList> mantidas);

    Mensagens &m_mensagens;
    Seletores &m_seletores;
    Progresso &m_progresso;
    CLNegGrid &m_negGrid;
    Pastas m_pastas;
    int m_arquivos = 0;
    qint64 m_identificados = 0;
};
