#pragma once

#include "messaging/execucao/PrevisaoEnvio.h"

#include <QAbstractTableModel>

class TabelaContatos;

// The rows of a send preview as a table: one line a row of the list, no widget per cell.
class ModeloPrevisao : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Coluna { ColLinha, ColContato, ColMetodo, ColMensagem, ColMotivo, TotalColunas };

    explicit ModeloPrevisao(PrevisaoEnvio previsao, QObject *parent = nullptr);

    const PrevisaoEnvio &previsao() const { return m_previsao; }
    // The totals shown above the table.
    QString resumo() const;
    // The same table as a contact table (header row first), for the export window.
    void paraTabela(TabelaContatos &tabela) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QString celula(int linha, int coluna) const;
    PrevisaoEnvio m_previsao;
};
