#include "lists/GestosTabelaContatos.h"

#include "core/AreaTransferencia.h"
#include "lists/CLNegGrid.h"
#include "lists/TabelaContatos.h"
#include "lists/TabelaContatosView.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

GestosTabelaContatos::GestosTabelaContatos(TabelaContatosView &view, CLNegGrid &negGrid, QObject *parent)
    : QObject(parent), m_view(view), m_neg(negGrid)
{
    m_celulas = m_view.viewport();
    m_titulos = m_view.horizontalHeader()->viewport();
    m_view.installEventFilter(this);
    m_celulas->installEventFilter(this);
    m_titulos->installEventFilter(this);
    // A click on a column title sorts; it does not also select the whole column (a Delete
    // right after a sort would otherwise empty it).
    m_view.horizontalHeader()->setSectionsClickable(false);
    connect(&m_view, &TabelaContatosView::editorAberto, this, [this](QWidget *editor) { editor->installEventFilter(this); });
    connect(&m_view, &TabelaContatosView::editorFechadoComEnter, this, &GestosTabelaContatos::enterNaTabela);
    if (TabelaContatos *t = m_view.tabela()) {
        connect(t, &TabelaContatos::celulaEditada, this, &GestosTabelaContatos::marcarEditada);
        // A list replaced (or rebuilt by a bulk change) is no longer known to be in a column's order.
        connect(t, &QAbstractItemModel::modelReset, this, &GestosTabelaContatos::esquecerOrdem);
    }
}

void GestosTabelaContatos::marcarEditada()
{
    if (TabelaContatos *t = m_view.tabela())
        t->setEditado(true);
    Q_EMIT listaEditada();
}

bool GestosTabelaContatos::livre()
{
    TabelaContatos *t = m_view.tabela();
    return t && m_neg.listaLivre(*t);
}

void GestosTabelaContatos::ordenarPorClique(int coluna)
{
    TabelaContatos *t = m_view.tabela();
    if (!t || coluna < 0 || coluna >= t->ColCount() || !livre())
        return;
    const bool desc = coluna == gSortedColumn ? !gDesc : false;
    m_neg.SortStringGrid(*t, coluna, desc);
    gSortedColumn = coluna;
    gDesc = desc;
    m_view.horizontalHeader()->setSortIndicator(coluna, desc ? Qt::DescendingOrder : Qt::AscendingOrder);
    m_view.horizontalHeader()->setSortIndicatorShown(true);
    // The rows now stand in another order: saving writes another file.
    marcarEditada();
}

void GestosTabelaContatos::esquecerOrdem()
{
    gSortedColumn = -1;
    gDesc = false;
    m_view.horizontalHeader()->setSortIndicatorShown(false);
}

void GestosTabelaContatos::enterNaTabela()
{
    TabelaContatos *t = m_view.tabela();
    if (!t)
        return;
    if (t->Row() >= t->RowCount() - 1) {
        if (livre())
            m_neg.novalinha(*t, true);
    } else
        t->setCelulaAtual(t->Col(), t->Row() + 1);
}

bool GestosTabelaContatos::teclaNaTabela(QKeyEvent *evento)
{
    TabelaContatos *t = m_view.tabela();
    // A key the cell editor passed on (Enter among them, which the editor's closing handles).
    if (!t || t->editorAtivo())
        return false;
    const int tecla = evento->key();
    const Qt::KeyboardModifiers mods = evento->modifiers();
    const bool ctrl = mods.testFlag(Qt::ControlModifier);
    if (tecla == Qt::Key_Delete && mods.testFlag(Qt::ShiftModifier)) {
        if (livre()) {
            m_neg.deletarLinhasSelecionados(*t);
            marcarEditada();
        }
        return true;
    }
    if (tecla == Qt::Key_Delete && !t->editorAtivo()) {
        if (livre()) {
            m_neg.deletarConteudoSelecionado(*t);
            marcarEditada();
        }
        return true;
    }
    // At the edges these keys grow the list; a held list just stays where it is.
    if (tecla == Qt::Key_Down && t->Row() >= t->RowCount() - 1) {
        if (!t->travada())
            m_neg.novalinha(*t, false);
        return true;
    }
    if (tecla == Qt::Key_Right && t->Col() >= t->ColCount() - 1) {
        if (!t->travada())
            m_neg.novaColuna(*t);
        return true;
    }
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
        enterNaTabela();
        return true;
    }
    if (ctrl && tecla == Qt::Key_V) {
        if (livre()) {
            m_neg.colarDaAreaTransferencia(*t);
            marcarEditada();
        }
        return true;
    }
    if (ctrl && tecla == Qt::Key_C) {
        m_neg.copiarSelecionados(*t, false);
        return true;
    }
    // "Desfazer" (the window's shortcut takes it first while there is something to take back;
    // here it is told why not while a run holds the list). The edited flag is the one it restored.
    if (ctrl && tecla == Qt::Key_Z) {
        if (m_neg.desfazer(*t))
            Q_EMIT listaEditada();
        return true;
    }
    // Keys that only move around or modify another key change nothing in the list.
    switch (tecla) {
    case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_Left: case Qt::Key_Right:
    case Qt::Key_PageUp: case Qt::Key_PageDown: case Qt::Key_Home: case Qt::Key_End:
    case Qt::Key_Tab: case Qt::Key_Backtab: case Qt::Key_Escape:
    case Qt::Key_Shift: case Qt::Key_Control: case Qt::Key_Alt: case Qt::Key_Meta: case Qt::Key_AltGr:
    case Qt::Key_CapsLock: case Qt::Key_NumLock:
        return false;
    default:
        break;
    }
    // A typed key opens the cell editor, which a held list does not offer.
    if (!ctrl && !t->travada())
        marcarEditada();
    return false;
}

bool GestosTabelaContatos::teclaNoEditor(QKeyEvent *evento)
{
    TabelaContatos *t = m_view.tabela();
    if (!t || evento->key() != Qt::Key_V || !evento->modifiers().testFlag(Qt::ControlModifier) || t->travada())
        return false;
    const QString texto = m_neg.areaTransferencia().texto();
    if (!texto.contains(QLatin1Char('\n')) && !texto.contains(QLatin1Char('\r')))
        return false; // the editor pastes into the cell as usual
    m_view.fecharEditor();
    m_neg.executarColar(*t, texto, false, QString());
    marcarEditada();
    return true;
}

bool GestosTabelaContatos::eventFilter(QObject *objeto, QEvent *evento)
{
    // Only input events are looked at: the view also sends others while it is being destroyed.
    const QEvent::Type tipo = evento->type();
    if (tipo != QEvent::KeyPress && tipo != QEvent::MouseButtonPress && tipo != QEvent::MouseButtonRelease)
        return false;
    if (objeto == &m_view)
        return tipo == QEvent::KeyPress && teclaNaTabela(static_cast<QKeyEvent *>(evento));
    auto *mouse = dynamic_cast<QMouseEvent *>(evento);
    if (objeto == m_titulos && mouse) {
        QHeaderView *cabecalho = m_view.horizontalHeader();
        const int x = mouse->position().toPoint().x();
        if (tipo == QEvent::MouseButtonPress && mouse->button() == Qt::RightButton) {
            const int coluna = cabecalho->logicalIndexAt(x);
            if (coluna >= 0 && livre()) {
                m_neg.colunaRenomear(*m_view.tabela(), coluna);
                marcarEditada();
            }
            return true;
        }
        if (tipo == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton)
            gMouseX = x;
        if (tipo == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton && x == gMouseX) {
            // Released where it was pressed: a click, not a resize or a drag of the column.
            const int coluna = cabecalho->logicalIndexAt(x);
            if (coluna >= 0)
                ordenarPorClique(coluna);
        }
        return false;
    }
    if (objeto == m_celulas && mouse) {
        if (tipo == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton)
            gMouseX = mouse->position().toPoint().x();
        return false;
    }
    if (tipo == QEvent::KeyPress && objeto->isWidgetType())
        return teclaNoEditor(static_cast<QKeyEvent *>(evento));
    return false;
}
