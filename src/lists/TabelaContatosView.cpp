#include "lists/TabelaContatosView.h"

#include "lists/AlteracaoNaTabela.h"
#include "lists/TabelaContatos.h"

#include <QHeaderView>
#include <QItemSelectionModel>

TabelaContatosView::TabelaContatosView(QWidget *parent)
    : QTableView(parent)
{
    // The table stores its selection as one rectangle, so the view may only offer contiguous
    // ranges.
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setTabKeyNavigation(true);
    setWordWrap(false);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setHighlightSections(true);
    horizontalHeader()->setDefaultSectionSize(TabelaContatos::larguraPadrao);
    verticalHeader()->setDefaultSectionSize(22);
    // A fixed height means no row has to be measured, which matters with very long lists.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->hide();
}

void TabelaContatosView::setTabela(TabelaContatos *tabela)
{
    if (m_tabela)
        disconnect(m_tabela, nullptr, this, nullptr);
    m_tabela = tabela;
    setModel(tabela);
    if (!tabela)
        return;
    tabela->setMedidorTexto([this](const QString &texto) { return fontMetrics().horizontalAdvance(texto); },
                            fontMetrics().maxWidth());

    connect(tabela, &TabelaContatos::selecaoMudou, this, &TabelaContatosView::aplicarSelecaoDaTabela);
    connect(tabela, &TabelaContatos::larguraColunaMudou, this, [this](int coluna, int largura) {
        m_sincronizando = true;
        setColumnWidth(coluna, largura);
        m_sincronizando = false;
    });
    connect(tabela, &TabelaContatos::visibilidadeMudou, this, &QWidget::setVisible);
    connect(tabela, &TabelaContatos::focoPedido, this, [this]() { setFocus(); });
    connect(tabela, &QAbstractItemModel::modelReset, this, [this]() {
        aplicarLarguras();
        aplicarSelecaoDaTabela();
    });
    connect(tabela, &QAbstractItemModel::columnsInserted, this, &TabelaContatosView::aplicarLarguras);
    connect(tabela, &QAbstractItemModel::columnsRemoved, this, &TabelaContatosView::aplicarLarguras);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int coluna, int, int largura) {
        if (!m_sincronizando && m_tabela)
            m_tabela->setLarguraColuna(coluna, largura);
    });
    // Dragging a header moves the column's cells, as in the table itself, not only its picture.
    // A run reads its columns by the places they had at its start: while it holds the list, no
    // column title can be dragged.
    horizontalHeader()->setSectionsMovable(!tabela->travada());
    connect(tabela, &TabelaContatos::travaMudou, this, [this](bool travada) { horizontalHeader()->setSectionsMovable(!travada); });
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, [this](int, int de, int para) {
        if (m_sincronizando || !m_tabela)
            return;
        m_sincronizando = true;
        horizontalHeader()->moveSection(para, de);
        m_sincronizando = false;
        if (m_tabela->travada() || m_tabela->emOperacao())
            return;
        const AlteracaoNaTabela alteracao(*m_tabela);
        m_tabela->moverColuna(de, para);
        m_tabela->setEditado(true);
    });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &TabelaContatosView::lerSelecaoDaVisao);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &TabelaContatosView::lerSelecaoDaVisao);
    aplicarLarguras();
    aplicarSelecaoDaTabela();
}

void TabelaContatosView::aplicarLarguras()
{
    if (!m_tabela)
        return;
    m_sincronizando = true;
    for (int c = 0; c < m_tabela->ColCount(); ++c)
        setColumnWidth(c, m_tabela->larguraColuna(c));
    m_sincronizando = false;
}

// Does nothing while there are no rows, as no valid index could be built.
void TabelaContatosView::aplicarSelecaoDaTabela()
{
    if (!m_tabela || m_sincronizando || !selectionModel() || m_tabela->rowCount() == 0)
        return;
    m_sincronizando = true;
    const Selecao s = m_tabela->selecao();
    // Table row 5 becomes view row 4; a selection on the header row 0 is raised to 1 and lands on
    // view row 0.
    const int top = std::max(s.top, 1) - 1;
    const int bottom = std::max(s.bottom, 1) - 1;
    const QModelIndex atual = m_tabela->index(std::max(m_tabela->Row(), 1) - 1, m_tabela->Col());
    // NoUpdate moves the current cell without touching the selection, which the next call then
    // replaces whole.
    selectionModel()->setCurrentIndex(atual, QItemSelectionModel::NoUpdate);
    selectionModel()->select(QItemSelection(m_tabela->index(top, s.left), m_tabela->index(bottom, s.right)),
                             QItemSelectionModel::ClearAndSelect);
    scrollTo(atual);
    m_sincronizando = false;
}

void TabelaContatosView::lerSelecaoDaVisao()
{
    if (!m_tabela || m_sincronizando)
        return;
    m_sincronizando = true;
    const QModelIndex atual = currentIndex();
    const QItemSelection selecao = selectionModel()->selection();
    Selecao s;
    if (!selecao.isEmpty()) {
        const QItemSelectionRange &r = selecao.first();
        s = Selecao{r.left(), r.top() + 1, r.right(), r.bottom() + 1};
    } else if (atual.isValid()) {
        s = Selecao{atual.column(), atual.row() + 1, atual.column(), atual.row() + 1};
    }
    if (atual.isValid())
        m_tabela->setCelulaAtual(atual.column(), atual.row() + 1);
    m_tabela->setSelecao(s);
    m_sincronizando = false;
}

bool TabelaContatosView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    const bool abriu = QTableView::edit(index, trigger, event);
    // The base also returns true when the delegate handled the event without opening an editor,
    // hence the check of the state.
    if (abriu && m_tabela && state() == QAbstractItemView::EditingState) {
        m_tabela->setEditorAtivo(true);
        if (QWidget *editor = indexWidget(index))
            Q_EMIT editorAberto(editor);
    }
    return abriu;
}

void TabelaContatosView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    QTableView::closeEditor(editor, hint);
    if (m_tabela)
        m_tabela->setEditorAtivo(false);
    // The delegate closes with this hint only for Enter (Escape reverts, leaving the cell submits).
    if (hint == QAbstractItemDelegate::SubmitModelCache)
        Q_EMIT editorFechadoComEnter();
}

void TabelaContatosView::fecharEditor()
{
    QWidget *editor = indexWidget(currentIndex());
    if (!editor || state() != QAbstractItemView::EditingState)
        return;
    // The text must reach the model before the editor closes, or it would be lost. NoHint keeps
    // the current cell in place and doesn't count as Enter.
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}
