/*
 * Decides which source rows the grid shows. Each change of the columns or of the filter stores its
 * values and calls invalidateFilter(), which makes Qt run filterAcceptsRow() over the source rows
 * again. The source model itself stays whole.
 */
#include "data/FiltroConfig.h"

#include <QSqlTableModel>

FiltroConfig::FiltroConfig(QObject *parent)
    : QSortFilterProxyModel(parent)
{
}

void FiltroConfig::definirColunas(int colunaCategoria, int colunaNome)
{
    m_colunaCategoria = colunaCategoria;
    m_colunaNome = colunaNome;
    invalidateFilter();
}

void FiltroConfig::ligar(const QString &categoria, const QString &nome)
{
    m_ligado = true;
    m_categoria = categoria;
    m_nome = nome;
    invalidateFilter();
}

void FiltroConfig::desligar()
{
    m_ligado = false;
    m_categoria.clear();
    m_nome.clear();
    invalidateFilter();
}

bool FiltroConfig::filterAcceptsRow(int linhaOrigem, const QModelIndex &paiOrigem) const
{
    if (!m_ligado)
        return true;
    const QAbstractItemModel *origem = sourceModel();
    const QModelIndex celulaCategoria = origem->index(linhaOrigem, m_colunaCategoria, paiOrigem);
    const QModelIndex celulaNome = origem->index(linhaOrigem, m_colunaNome, paiOrigem);
    // An unsaved change in another column needs no exception, since it cannot alter the match on
    // category or name.
    if (const auto *tabela = qobject_cast<const QSqlTableModel *>(origem)) {
        if (tabela->isDirty(celulaCategoria) || tabela->isDirty(celulaNome))
            return true;
    }
    // The category must match whole, the name only in part: with "geral" and "url", a row
    // "Geral"/"UrlBase" passes and "Geral 2"/"UrlBase" does not.
    if (!m_categoria.isEmpty()
        && QString::compare(celulaCategoria.data(Qt::EditRole).toString(), m_categoria, Qt::CaseInsensitive) != 0)
        return false;
    if (!m_nome.isEmpty() && !celulaNome.data(Qt::EditRole).toString().contains(m_nome, Qt::CaseInsensitive))
        return false;
    return true;
}

QVariant FiltroConfig::data(const QModelIndex &indice, int papel) const
{
    if (papel == Qt::ToolTipRole)
        return QSortFilterProxyModel::data(indice, Qt::DisplayRole);
    return QSortFilterProxyModel::data(indice, papel);
}
