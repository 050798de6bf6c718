/*
 * Builds the settings window and turns clicks, key presses and cursor moves into calls on
 * CLNegConfig, which holds the rows. The grid shows the filter's rows, so a grid row is translated
 * with mapToSource() before it reaches a row operation. Typed text travels in steps: from the cell
 * editor to the rows with confirmarEdicao(), to the table with postar(), and to the snapshot with
 * saveConfig(). Row commands that can fail run through executar(), which reports errors, keeps the
 * cursor and refreshes the category list and the buttons.
 */
#include "data/TfrmConfig.h"

#include "core/AbortoSilencioso.h"
#include "core/Falhas.h"
#include "core/Mensagens.h"
#include "data/CLNegConfig.h"
#include "data/FiltroConfig.h"
#include "data/GradeConfig.h"
#include "data/PontoClique.h"
#include "data/TdtmPrincipal.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlTableModel>
#include <QToolButton>
#include <QVBoxLayout>

// Creates the widgets, connects them and loads the rows last, because a model reset during loading
// calls handlers that use the grid and the navigation buttons.
TfrmConfig::TfrmConfig(TdtmPrincipal &dtmPrincipal, Mensagens &mensagens, QWidget *parent)
    : QDialog(parent, Qt::Window), m_mensagens(mensagens)
{
    setObjectName(QStringLiteral("TfrmConfig"));
    setWindowTitle(QStringLiteral("Configurações"));
    m_neg = new CLNegConfig(dtmPrincipal, this);

    lbTitulo = new QLabel(QStringLiteral("Configurações"), this);
    QFont fonteTitulo = lbTitulo->font();
    fonteTitulo.setPointSizeF(fonteTitulo.pointSizeF() * 1.4);
    fonteTitulo.setBold(true);
    lbTitulo->setFont(fonteTitulo);

    cmbCategorias = new QComboBox(this);
    cmbCategorias->setMinimumWidth(200);
    edtFiltro = new QLineEdit(this);
    edtFiltro->setPlaceholderText(QStringLiteral("Filtrar pelo nome"));
    edtFiltro->installEventFilter(this);
    btnExibir = new QPushButton(QStringLiteral("Exibir"), this);

    pnFiltro = new QWidget(this);
    pnFiltro->setObjectName(QStringLiteral("pnFiltro"));
    pnFiltro->setAttribute(Qt::WA_StyledBackground);
    // The selector names the panel, so the colour does not spread to the label and button inside
    // it.
    pnFiltro->setStyleSheet(QStringLiteral("#pnFiltro { background: #fff4c2; }"));
    auto *lbFiltro = new QLabel(QStringLiteral("Somente os registros filtrados estão sendo exibidos."), pnFiltro);
    btnDesfazerFiltro = new QPushButton(QStringLiteral("Desfazer filtro"), pnFiltro);
    btnDesfazerFiltro->setFlat(true);
    auto *layoutFiltro = new QHBoxLayout(pnFiltro);
    layoutFiltro->setContentsMargins(6, 2, 6, 2);
    layoutFiltro->addWidget(lbFiltro, 1);
    layoutFiltro->addWidget(btnDesfazerFiltro);
    pnFiltro->hide();

    montarNavegacao();

    dbgConfig = new GradeConfig(this);
    // The model is set before the connections below: selectionModel() belongs to the model the
    // view has at that moment.
    dbgConfig->setModel(m_neg->filtro());
    dbgConfig->setSelectionBehavior(QAbstractItemView::SelectItems);
    dbgConfig->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgConfig->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                               | QAbstractItemView::AnyKeyPressed);
    dbgConfig->horizontalHeader()->setStretchLastSection(true);
    dbgConfig->verticalHeader()->setDefaultSectionSize(22);

    btnRestaurar = new QPushButton(QStringLiteral("Restaurar padrão"), this);
    btnRestaurar->setToolTip(QStringLiteral("Volta às configurações salvas por último; as alterações não salvas são perdidas"));
    btnSalvar = new QPushButton(QStringLiteral("Salvar e fechar"), this);

    // Enter in the filter field filters; no button may take it as the dialog's default.
    for (QPushButton *b : findChildren<QPushButton *>()) {
        // findChildren() also reaches the button inside the filter panel; the loop has to come
        // after the last QPushButton is created.
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    auto *linhaFiltro = new QHBoxLayout;
    linhaFiltro->addWidget(cmbCategorias);
    linhaFiltro->addWidget(edtFiltro, 1);
    linhaFiltro->addWidget(btnExibir);
    auto *rodape = new QHBoxLayout;
    rodape->addWidget(btnRestaurar);
    rodape->addStretch(1);
    rodape->addWidget(btnSalvar);
    auto *tudo = new QVBoxLayout(this);
    tudo->addWidget(lbTitulo);
    tudo->addLayout(linhaFiltro);
    tudo->addWidget(pnFiltro);
    tudo->addWidget(pnNavegacao);
    tudo->addWidget(dbgConfig, 1);
    tudo->addLayout(rodape);
    resize(940, 560);

    // activated fires only when the user picks an entry, so clear() and setCurrentIndex() can
    // refill or reset the list without starting a filter.
    connect(cmbCategorias, &QComboBox::activated, this, &TfrmConfig::cmbCategoriasChange);
    connect(btnExibir, &QPushButton::clicked, this, &TfrmConfig::btnExibirClick);
    connect(edtFiltro, &QLineEdit::returnPressed, this, &TfrmConfig::btnExibirClick);
    connect(btnDesfazerFiltro, &QPushButton::clicked, this, &TfrmConfig::desfazerFiltros);
    connect(btnSalvar, &QPushButton::clicked, this, &TfrmConfig::btnSalvarClick);
    connect(btnRestaurar, &QPushButton::clicked, this, &TfrmConfig::btnRestaurarClick);
    connect(dbgConfig, &QAbstractItemView::clicked, this, &TfrmConfig::dbgConfigCellClick);
    connect(m_neg, &CLNegConfig::filtroMudou, pnFiltro, &QWidget::setVisible);

    FiltroConfig *filtro = m_neg->filtro();
    // Runs after each model reset and applies hiding and widths to the columns found by name at
    // that time. A field that is not there has a negative index and is skipped.
    auto colunas = [this]() {
        const int id = m_neg->colunaDe(QStringLiteral("id_config"));
        if (id >= 0)
            dbgConfig->setColumnHidden(id, true);
        const QList<QPair<QString, int>> larguras{{QStringLiteral("categoria"), 100}, {QStringLiteral("nome"), 190},
                                                  {QStringLiteral("valor"), 240}, {QStringLiteral("tipo"), 150}};
        for (const auto &[campo, largura] : larguras) {
            if (const int c = m_neg->colunaDe(campo); c >= 0)
                dbgConfig->setColumnWidth(c, largura);
        }
        atualizarNavegacao();
    };
    connect(filtro, &QAbstractItemModel::modelReset, this, colunas);
    connect(filtro, &QAbstractItemModel::dataChanged, this, &TfrmConfig::atualizarNavegacao);
    connect(filtro, &QAbstractItemModel::rowsInserted, this, &TfrmConfig::atualizarNavegacao);
    connect(filtro, &QAbstractItemModel::rowsRemoved, this, &TfrmConfig::atualizarNavegacao);
    connect(filtro, &QAbstractItemModel::layoutChanged, this, &TfrmConfig::atualizarNavegacao);
    // currentChanged also covers moves within a row and refreshes the buttons; currentRowChanged
    // fires only when the row differs, which is when an edited row has to be saved.
    connect(dbgConfig->selectionModel(), &QItemSelectionModel::currentChanged, this, &TfrmConfig::atualizarNavegacao);
    connect(dbgConfig->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TfrmConfig::dbgConfigRowChange);

    FormCreate();
    // Called directly as well, since FormCreate() returns without loading when the database is
    // closed and the buttons still need their state.
    colunas();
}

TfrmConfig::~TfrmConfig() = default;

// Creates the row buttons and connects them. Moves go through irParaLinha(), which limits the
// target to existing rows; commands that change rows go through executar().
void TfrmConfig::montarNavegacao()
{
    pnNavegacao = new QWidget(this);
    auto *l = new QHBoxLayout(pnNavegacao);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    auto criar = [this, l](const QString &texto, const QString &dica) {
        auto *b = new QToolButton(pnNavegacao);
        b->setText(texto);
        b->setToolTip(dica);
        b->setMinimumWidth(30);
        l->addWidget(b);
        return b;
    };
    btnPrimeiro = criar(QStringLiteral("|◀"), QStringLiteral("Primeiro registro"));
    btnAnterior = criar(QStringLiteral("◀"), QStringLiteral("Registro anterior"));
    btnProximo = criar(QStringLiteral("▶"), QStringLiteral("Próximo registro"));
    btnUltimo = criar(QStringLiteral("▶|"), QStringLiteral("Último registro"));
    btnInserir = criar(QStringLiteral("+"), QStringLiteral("Inserir registro"));
    btnExcluir = criar(QStringLiteral("−"), QStringLiteral("Excluir registro"));
    btnEditar = criar(QStringLiteral("✎"), QStringLiteral("Editar registro"));
    btnGravar = criar(QStringLiteral("✔"), QStringLiteral("Gravar alterações"));
    btnCancelar = criar(QStringLiteral("✖"), QStringLiteral("Cancelar alterações"));
    btnAtualizar = criar(QStringLiteral("⟳"), QStringLiteral("Atualizar dados"));
    l->addStretch(1);

    connect(btnPrimeiro, &QToolButton::clicked, this, [this]() { irParaLinha(0); });
    connect(btnAnterior, &QToolButton::clicked, this, [this]() { irParaLinha(qMax(0, linhaAtual() - 1)); });
    // With no current row linhaAtual() is -1, so this goes to row 0; on the last of 5 rows it asks
    // for row 5 and irParaLinha() brings it back to 4.
    connect(btnProximo, &QToolButton::clicked, this, [this]() { irParaLinha(linhaAtual() + 1); });
    connect(btnUltimo, &QToolButton::clicked, this, [this]() { irParaLinha(m_neg->filtro()->rowCount() - 1); });
    connect(btnInserir, &QToolButton::clicked, this, [this]() {
        executar([this]() {
            dbgConfig->confirmarEdicao();
            const int atual = linhaAtual();
            // inserir() takes a row of qryConfig(), not of the grid: under a filter, grid row 0
            // may be table row 7. Without a current row the position is 0.
            const int origem = atual >= 0 ? m_neg->filtro()->mapToSource(m_neg->filtro()->index(atual, 0)).row() : 0;
            const int nova = m_neg->inserir(origem);
            // With a category filter on, typing starts at the name; otherwise it starts at the
            // category.
            const bool comCategoria = !m_neg->filtro()->categoria().isEmpty();
            const int coluna = m_neg->colunaDe(comCategoria ? QStringLiteral("nome") : QStringLiteral("categoria"));
            const QModelIndex indice = m_neg->filtro()->mapFromSource(m_neg->qryConfig()->index(nova, coluna));
            dbgConfig->setCurrentIndex(indice);
            dbgConfig->edit(indice);
        });
    });
    connect(btnExcluir, &QToolButton::clicked, this, [this]() {
        executar([this]() {
            const int atual = linhaAtual();
            if (atual < 0 || !m_mensagens.confirmar(QStringLiteral("Excluir o registro selecionado?")))
                return;
            // Dropped only after the user agrees, and before the row goes, so the open editor
            // cannot hand its text to a row that is being removed.
            dbgConfig->descartarEdicao();
            m_neg->excluir(m_neg->filtro()->mapToSource(m_neg->filtro()->index(atual, 0)).row());
        });
    });
    connect(btnEditar, &QToolButton::clicked, this, [this]() {
        QModelIndex indice = dbgConfig->currentIndex();
        if (!indice.isValid())
            return;
        // The current cell can lie in the hidden id column, where an editor would not be seen; the
        // same row's valor is edited instead.
        if (dbgConfig->isColumnHidden(indice.column()))
            indice = indice.siblingAtColumn(m_neg->colunaDe(QStringLiteral("valor")));
        dbgConfig->setCurrentIndex(indice);
        dbgConfig->edit(indice);
    });
    connect(btnGravar, &QToolButton::clicked, this, [this]() {
        executar([this]() {
            dbgConfig->confirmarEdicao();
            m_neg->postar();
        });
    });
    connect(btnCancelar, &QToolButton::clicked, this, [this]() {
        executar([this]() {
            // The editor is closed before the rows are reverted; otherwise its text could still
            // reach them after cancelar().
            dbgConfig->descartarEdicao();
            m_neg->cancelar();
        });
    });
    // What was typed is kept before the rows are read again.
    connect(btnAtualizar, &QToolButton::clicked, this, [this]() {
        executar([this]() {
            dbgConfig->confirmarEdicao();
            m_neg->postar();
            m_neg->atualizar();
        });
    });
}

// Runs a row command and deals with its failure here, so callers need no try block.
// AbortoSilencioso ends the command without a message, a Falha shows its text, and anything else
// goes to the program-wide handler.
void TfrmConfig::executar(const std::function<void()> &comando)
{
    // Saving re-reads the rows; the cursor stays on the same line of the grid.
    const QModelIndex antes = dbgConfig->currentIndex();
    // Kept as plain numbers, because a QModelIndex does not survive a model reset. Both are -1
    // when there was no current cell.
    const int linha = antes.row();
    const int coluna = antes.column();
    try {
        comando();
        // The cursor is restored only when the command left none, so a cell chosen by the insert
        // command stays chosen. If row 7 was current and 5 rows remain, qMin(7, 4) picks row 4,
        // the last one.
        if (!dbgConfig->currentIndex().isValid() && linha >= 0 && m_neg->filtro()->rowCount() > 0)
            dbgConfig->setCurrentIndex(m_neg->filtro()->index(qMin(linha, m_neg->filtro()->rowCount() - 1), coluna));
        // Inside the try block, so a failure to read the categories is reported like one of the
        // command; after a failed command it is skipped.
        atualizarCategorias();
    } catch (const AbortoSilencioso &) {
    } catch (const Falha &falha) {
        m_mensagens.mostrarErro(falha.mensagem());
    } catch (...) {
        Falhas::tratar(std::current_exception());
    }
    // Outside the try block, so the buttons are brought up to date after a handled failure too.
    atualizarNavegacao();
}

void TfrmConfig::dbgConfigRowChange(const QModelIndex &atual, const QModelIndex &anterior)
{
    // Leaving an edited row saves it, as a data grid does.
    if (m_postando || !atual.isValid() || !anterior.isValid())
        return;
    // Both indexes belong to the filter, while linhaAlterada() counts rows of the table.
    if (!m_neg->linhaAlterada(m_neg->filtro()->mapToSource(anterior).row()))
        return;
    // The target is noted before saving, since re-reading the rows can make atual invalid.
    const int linha = atual.row();
    const int coluna = atual.column();
    // Posting can move the cursor and so call this slot again; the flag makes that inner call
    // return at once. executar() catches what postar() throws, so the flag is cleared after a
    // failed save as well.
    m_postando = true;
    executar([this]() { m_neg->postar(); });
    m_postando = false;
    // Returns to the row the user was heading for, or to the last row if fewer are left.
    if (m_neg->filtro()->rowCount() > 0)
        dbgConfig->setCurrentIndex(m_neg->filtro()->index(qMin(linha, m_neg->filtro()->rowCount() - 1), coluna));
}

int TfrmConfig::linhaAtual() const
{
    const QModelIndex indice = dbgConfig->currentIndex();
    return indice.isValid() ? indice.row() : -1;
}

// Moves the cursor to a row of the grid, keeping the column when it is visible and using valor
// otherwise. A number out of range goes to the nearest end; an empty grid is left alone.
void TfrmConfig::irParaLinha(int linhaFiltro)
{
    const int total = m_neg->filtro()->rowCount();
    if (total == 0)
        return;
    // The text must be in the rows before the cursor leaves: dbgConfigRowChange() saves the old
    // row only if it already counts as changed.
    dbgConfig->confirmarEdicao();
    const int linha = qBound(0, linhaFiltro, total - 1);
    int coluna = dbgConfig->currentIndex().isValid() ? dbgConfig->currentIndex().column()
                                                     : m_neg->colunaDe(QStringLiteral("valor"));
    // colunaDe() can give a negative number for a missing field; qMax() then falls back to column
    // 0.
    if (coluna < 0 || dbgConfig->isColumnHidden(coluna))
        coluna = qMax(0, m_neg->colunaDe(QStringLiteral("valor")));
    dbgConfig->setCurrentIndex(m_neg->filtro()->index(linha, coluna));
}

void TfrmConfig::atualizarNavegacao()
{
    // Saving and cancelling stay on while a cell is typed in, before the grid hands the text over.
    const bool aberto = m_neg->datasetAberto();
    btnGravar->setEnabled(aberto);
    btnCancelar->setEnabled(aberto);
    btnAtualizar->setEnabled(aberto);
    btnExcluir->setEnabled(aberto && linhaAtual() >= 0);
    btnInserir->setEnabled(aberto);
    btnEditar->setEnabled(aberto && linhaAtual() >= 0);
}

void TfrmConfig::FormCreate()
{
    // Without a database the start-up has already told why; the editor stays empty.
    if (!m_neg->qryConfig()->database().isOpen())
        return;
    try {
        m_neg->loadConfig(false);
    } catch (...) {
        Falhas::tratar(std::current_exception());
    }
}

void TfrmConfig::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    FormShow();
}

void TfrmConfig::hideEvent(QHideEvent *evento)
{
    // Closing only hides the editor; what was typed is saved to the table rather than dropped
    // when the editor is opened again.
    if (!evento->spontaneous() && m_neg->datasetAberto()) {
        // Handed over before temAlteracoes() is asked, or text still in the cell editor would not
        // count as a change. A hide that comes from the window system, such as minimising, does
        // not get here.
        dbgConfig->confirmarEdicao();
        if (m_neg->temAlteracoes())
            executar([this]() { m_neg->postar(); });
    }
    QDialog::hideEvent(evento);
}

// Prepares the editor each time it is shown. Loading and listing have separate try blocks, so the
// category list is still attempted after a failed load.
void TfrmConfig::FormShow()
{
    try {
        // Opened before loadConfig(false), which rebuilds the table when the dataset is closed or
        // empty; with the dataset open, rows already in the table are kept.
        if (!m_neg->datasetAberto())
            m_neg->abrirDataset();
        m_neg->loadConfig(false);
    } catch (...) {
        Falhas::tratar(std::current_exception());
    }
    try {
        loadCategorias();
    } catch (...) {
        Falhas::tratar(std::current_exception());
    }
    atualizarNavegacao();
}

void TfrmConfig::setIniFile(const QString &titulo, const QString &nome)
{
    lbTitulo->setText(titulo);
    setWindowTitle(titulo);
    m_nome = nome;
}

void TfrmConfig::loadCategorias()
{
    cmbCategorias->clear();
    cmbCategorias->addItems(m_neg->loadCategorias());
    cmbCategorias->setCurrentIndex(0);
}

// Refills the category list only when it differs from what is shown, so most commands leave the
// combo box untouched.
void TfrmConfig::atualizarCategorias()
{
    // A saved row may bring a new category; the chosen one stays chosen.
    const QStringList categorias = m_neg->loadCategorias();
    QStringList mostradas;
    for (int i = 0; i < cmbCategorias->count(); ++i)
        mostradas << cmbCategorias->itemText(i);
    if (categorias == mostradas)
        return;
    // Read before clear(), which also empties the current text.
    const QString escolhida = cmbCategorias->currentText();
    cmbCategorias->clear();
    cmbCategorias->addItems(categorias);
    // findText() gives -1 when the chosen category no longer exists, and qMax() turns that into
    // entry 0, all categories.
    cmbCategorias->setCurrentIndex(qMax(0, cmbCategorias->findText(escolhida)));
}

void TfrmConfig::filtrarConfigs(const QString &categoria, const QString &valor)
{
    m_neg->filtrarConfigs(categoria, valor);
}

// Resets both filter fields first and then the filter itself; setting the combo box index does not
// fire activated, so the rows are not filtered an extra time.
void TfrmConfig::desfazerFiltros()
{
    if (cmbCategorias->count() > 0)
        cmbCategorias->setCurrentIndex(0);
    edtFiltro->clear();
    m_neg->desfazerFiltros();
}

void TfrmConfig::cmbCategoriasChange(int indice)
{
    // The name is passed empty, so picking a category shows all its names; text in edtFiltro takes
    // part only through btnExibirClick().
    filtrarConfigs(cmbCategorias->itemText(indice), QString());
}

void TfrmConfig::btnExibirClick()
{
    filtrarConfigs(cmbCategorias->currentText(), edtFiltro->text());
}

void TfrmConfig::btnSalvarClick()
{
    // The open cell is handed over first, so the snapshot includes it.
    dbgConfig->confirmarEdicao();
    try {
        m_neg->saveConfig();
    } catch (const Falha &falha) {
        // The edits stay in the table; the user must know the snapshot did not take them.
        m_mensagens.mostrarErro(falha.mensagem());
        return;
    } catch (...) {
        Falhas::tratar(std::current_exception());
        return;
    }
    // Reached only after a successful save; both failure paths return and leave the window open.
    close();
}

void TfrmConfig::btnRestaurarClick()
{
    // Text in an open cell belongs to rows that are about to be replaced, so it is dropped before
    // the rebuild.
    dbgConfig->descartarEdicao();
    try {
        m_neg->loadConfig(true);
    } catch (...) {
        Falhas::tratar(std::current_exception());
    }
    try {
        // Read again even after a failed rebuild, so the list follows what the table holds.
        loadCategorias();
    } catch (...) {
        Falhas::tratar(std::current_exception());
    }
    atualizarNavegacao();
}

// Shows a click point in the browser when its valor cell is clicked: "10;20" gives x 10 and y 20.
// Text that is not a point does nothing.
void TfrmConfig::dbgConfigCellClick(const QModelIndex &indice)
{
    if (!indice.isValid() || indice.column() != m_neg->colunaDe(QStringLiteral("valor")))
        return;
    // Both callbacks are optional and are tested before use; the browser must also be visible.
    if (!navegadorVisivel || !exibirPontoNavegador || !navegadorVisivel())
        return;
    if (const std::optional<QPoint> ponto = lerPontoClique(indice.data(Qt::EditRole).toString()))
        exibirPontoNavegador(ponto->x(), ponto->y());
}

bool TfrmConfig::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == edtFiltro && evento->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(evento)->key() == Qt::Key_Escape) {
        desfazerFiltros();
        // Escape counts as handled here; passed on, it would reach QDialog, which closes on that
        // key.
        return true;
    }
    return QDialog::eventFilter(objeto, evento);
}
