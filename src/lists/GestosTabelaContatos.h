#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class CLNegGrid;
class TabelaContatosView;

// The keys and mouse gestures of an editable contact table: delete, paste, copy and undo keys, new
// rows and columns at the edges, Enter, renaming a column with the right button on its title and
// sorting with a click on it. It remembers the last press's X (gMouseX) and the last sort.
class GestosTabelaContatos : public QObject
{
    Q_OBJECT

public:
    GestosTabelaContatos(TabelaContatosView &view, CLNegGrid &negGrid, QObject *parent = nullptr);

    // Sort by a column as a header click does: the column sorted last toggles its direction,
    // any other starts ascending. The title shows the sort indicator; the list is marked edited.
    void ordenarPorClique(int coluna);

    int gMouseX = -1;
    int gSortedColumn = -1;
    bool gDesc = false;

Q_SIGNALS:
    // The list was (or may have been) changed by a gesture: refresh the status (the gesture has
    // marked it edited, or an undo has restored its flag).
    void listaEditada();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    bool teclaNaTabela(class QKeyEvent *evento);
    bool teclaNoEditor(class QKeyEvent *evento);
    void enterNaTabela();
    void marcarEditada();
    void esquecerOrdem();
    // The list may be changed now (the user is told when a run holds it).
    bool livre();

    TabelaContatosView &m_view;
    CLNegGrid &m_neg;
    QPointer<QWidget> m_celulas;
    QPointer<QWidget> m_titulos;
};
