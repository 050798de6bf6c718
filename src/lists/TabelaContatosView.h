#pragma once

#include <QTableView>

class TabelaContatos;

// The table view of a contact table: shows row 0 as its header and keeps the table's view state
// (current cell, selection, editor, widths, visibility) and its own in step both ways.
class TabelaContatosView : public QTableView
{
    Q_OBJECT

public:
    explicit TabelaContatosView(QWidget *parent = nullptr);

    void setTabela(TabelaContatos *tabela);
    TabelaContatos *tabela() const { return m_tabela; }
    using QTableView::edit;
    // Closes the open cell editor, keeping what was typed.
    void fecharEditor();

Q_SIGNALS:
    // A cell editor opened (its widget), and the editor was closed with Enter.
    void editorAberto(QWidget *editor);
    void editorFechadoComEnter();

protected:
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void aplicarSelecaoDaTabela();
    void aplicarLarguras();
    void lerSelecaoDaVisao();

    TabelaContatos *m_tabela = nullptr;
    bool m_sincronizando = false;
};
