#pragma once

#include <QSortFilterProxyModel>
#include <QString>

// The rows of the configuration editor that its filter lets through. The typed text is compared
// as plain text, case ignored: a quote, "%" or "_" means only itself. A row with an edit not yet
// saved stays in view until it is saved, so a new row does not vanish while it is typed in.
class FiltroConfig : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit FiltroConfig(QObject *parent = nullptr);

    // The columns of the source rows that hold the category and the name.
    void definirColunas(int colunaCategoria, int colunaNome);

    // An empty categoria lets every category through; an empty nome every name.
    void ligar(const QString &categoria, const QString &nome);
    void desligar();
    bool ligado() const { return m_ligado; }
    QString categoria() const { return m_categoria; }
    QString nome() const { return m_nome; }

    // Long values and descriptions do not fit their cells: the whole text shows as a tip.
    QVariant data(const QModelIndex &indice, int papel = Qt::DisplayRole) const override;

protected:
    bool filterAcceptsRow(int linhaOrigem, const QModelIndex &paiOrigem) const override;

private:
    bool m_ligado = false;
    QString m_categoria;
    QString m_nome;
    int m_colunaCategoria = -1;
    int m_colunaNome = -1;
};
