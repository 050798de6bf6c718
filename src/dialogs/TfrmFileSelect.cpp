/*
 * Shows one folder as a three-column list and lets the user change folder, filter by pattern or
 * search text, sort, and pick files. Each change of folder, pattern or search goes through
 * exibirArquivos, which stores the request in gPath, gExtension and gFiltro, reads the folder into
 * m_entradas and has preencherLista build the rows. Sorting only reorders m_entradas and rebuilds
 * the rows, without reading the folder again. A row finds its entry by index, so the rows must be
 * rebuilt whenever m_entradas changes. m_preenchendo silences the selection handler while rows are
 * replaced.
 */
#include "dialogs/TfrmFileSelect.h"

#include "core/Mensagens.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// Item data role holding the row's index in m_entradas, read back to tell folders from files.
constexpr int papelIndice = Qt::UserRole + 1;
} // namespace

TfrmFileSelect::TfrmFileSelect(Relogio &relogio, Mensagens &mensagens, QWidget *parent)
    : QDialog(parent), m_relogio(relogio), m_mensagens(mensagens)
{
    setObjectName(QStringLiteral("TfrmFileSelect"));
    setWindowTitle(QStringLiteral("Selecionar arquivo"));
    resize(739, 535);

    lbTitulo = new QLabel(QStringLiteral("Selecione um arquivo:"), this);
    QFont grande = lbTitulo->font();
    grande.setPixelSize(16);
    lbTitulo->setFont(grande);
    edtBusca = new QLineEdit(this);
    edtBusca->setPlaceholderText(QStringLiteral("Buscar"));
    edtBusca->installEventFilter(this);
    auto *topo = new QHBoxLayout;
    topo->addWidget(lbTitulo, 1);
    topo->addWidget(edtBusca);

    btnSubir = new QToolButton(this);
    btnSubir->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
    btnSubir->setToolTip(QStringLiteral("Subir uma pasta"));
    btnOutroLocal = new QToolButton(this);
    btnOutroLocal->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    btnOutroLocal->setToolTip(QStringLiteral("Abrir de outro local"));
    edtPath = new QLineEdit(this);
    edtPath->installEventFilter(this);
    cmbPadrao = new QComboBox(this);
    cmbPadrao->addItems(ListagemPasta::padroes());
    btnAbrirPasta = new QToolButton(this);
    btnAbrirPasta->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    btnAbrirPasta->setToolTip(QStringLiteral("Abrir o local dessa pasta selecionada no gerenciador de arquivos"));
    auto *caminho = new QHBoxLayout;
    caminho->addWidget(btnSubir);
    caminho->addWidget(btnOutroLocal);
    caminho->addWidget(edtPath, 1);
    caminho->addWidget(cmbPadrao);
    caminho->addWidget(btnAbrirPasta);

    lvArquivos = new QTreeWidget(this);
    lvArquivos->setRootIsDecorated(false);
    lvArquivos->setUniformRowHeights(true);
    lvArquivos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvArquivos->setHeaderLabels({QStringLiteral("Arquivo"), QStringLiteral("Últ. alteração"), QStringLiteral("Tamanho")});
    lvArquivos->setColumnWidth(0, 500);
    lvArquivos->setColumnWidth(1, 100);
    lvArquivos->setColumnWidth(2, 100);
    lvArquivos->header()->setSectionsClickable(true);
    lvArquivos->header()->setSortIndicatorShown(true);

    pnSelecionado = new QWidget(this);
    auto *selecionado = new QHBoxLayout(pnSelecionado);
    selecionado->setContentsMargins(0, 0, 0, 0);
    selecionado->addWidget(new QLabel(QStringLiteral("arquivo selecionado:"), pnSelecionado));
    edtSelecionado = new QLineEdit(pnSelecionado);
    edtSelecionado->setReadOnly(true);
    selecionado->addWidget(edtSelecionado, 1);

    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    // Push buttons in a QDialog are auto-default, so Enter could press one of them; with this off,
    // Enter in a field does not close the window.
    btnOk->setAutoDefault(false);
    btnCancelar->setAutoDefault(false);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(btnOk);
    botoes->addWidget(btnCancelar);

    auto *tudo = new QVBoxLayout(this);
    tudo->addLayout(topo);
    tudo->addLayout(caminho);
    tudo->addWidget(lvArquivos, 1);
    tudo->addWidget(pnSelecionado);
    tudo->addLayout(botoes);

    // Starts in gPath, the folder last listed, while the folder picker below starts from whatever
    // the path field holds, even text not yet confirmed.
    escolherArquivoExterno = [](TfrmFileSelect &janela) {
        return QFileDialog::getOpenFileName(&janela, QStringLiteral("Abrir de outro local"), janela.gPath,
                                            QStringLiteral("Todos (*.txt *.csv);;texto (*.txt);;CSV (*.csv)"));
    };
    escolherPasta = [](TfrmFileSelect &janela) {
        return QFileDialog::getExistingDirectory(&janela, QStringLiteral("Selecionar pasta"), janela.edtPath->text());
    };

    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnSubir, &QToolButton::clicked, this, &TfrmFileSelect::subirPasta);
    connect(btnOutroLocal, &QToolButton::clicked, this, &TfrmFileSelect::abrirDeOutroLocal);
    connect(btnAbrirPasta, &QToolButton::clicked, this,
            [this]() { QDesktopServices::openUrl(QUrl::fromLocalFile(edtPath->text())); });
    // activated comes only from a choice by the user, so the setCurrentIndex in exibirArquivos
    // does not list the folder a second time.
    connect(cmbPadrao, &QComboBox::activated, this, &TfrmFileSelect::padraoEscolhido);
    connect(edtBusca, &QLineEdit::textEdited, this, &TfrmFileSelect::buscaDigitada);
    connect(lvArquivos->header(), &QHeaderView::sectionClicked, this, &TfrmFileSelect::colunaClicada);
    connect(lvArquivos, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *atual, QTreeWidgetItem *) { itemAtualMudou(atual); });
    connect(lvArquivos, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item, int) {
        // A click on the entry that is already selected toggles its mark too.
        if (item == m_ultimoAtual && !m_preenchendo && comCaixas() && item->data(0, Qt::CheckStateRole).isValid())
            item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        m_ultimoAtual = item;
    });
    connect(lvArquivos, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item, int) { itemDuploClique(item); });
}

// The pending search captures this, so it must not fire after the window is gone.
TfrmFileSelect::~TfrmFileSelect()
{
    if (m_busca)
        m_relogio.cancelar(m_busca);
}

bool TfrmFileSelect::comCaixas() const
{
    return m_caixas;
}

// Lists aPath and makes it the current folder, creating it if it does not exist. gPath is stored
// with a trailing slash, which lets getSelectedFiles append a name directly: "/dados" becomes
// "/dados/", and "/dados/" stays as it is.
void TfrmFileSelect::exibirArquivos(QString aPath, const QString &aExtension, const QString &aFiltro, bool multiselect)
{
    if (!aPath.endsWith(QLatin1Char('/')))
        aPath.append(QLatin1Char('/'));
    gPath = aPath;
    gExtension = aExtension;
    gFiltro = aFiltro;
    QDir().mkpath(aPath);
    QCoreApplication::processEvents();
    const int indice = cmbPadrao->findText(aExtension);
    if (indice >= 0)
        cmbPadrao->setCurrentIndex(indice);
    m_caixas = multiselect;
    pnSelecionado->setVisible(!multiselect);
    edtPath->setText(aPath);
    edtSelecionado->clear();
    // The old rows go before the new entries are read, so events handled in between cannot meet a
    // row whose index belongs to another folder. This also drops the marks: preencherLista then
    // finds none to carry over.
    m_preenchendo = true;
    lvArquivos->clear();
    m_preenchendo = false;
    // clear() deleted the item this pointed to; left alone, it could match a new item allocated at
    // the same address.
    m_ultimoAtual = nullptr;
    QCoreApplication::processEvents();
    m_entradas = ListagemPasta::listar(aPath, aExtension, aFiltro);
    preencherLista();
}

// Rebuilds the rows from m_entradas. Marks are gathered by file name first, so they survive a new
// sort although the indexes are dealt anew: with a, b, c listed and a marked, reversing gives c,
// b, a with a still marked.
void TfrmFileSelect::preencherLista()
{
    QSet<QString> marcados;
    for (int i = 0; i < lvArquivos->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = lvArquivos->topLevelItem(i);
        if (item->data(0, Qt::CheckStateRole).isValid() && item->checkState(0) == Qt::Checked)
            marcados.insert(item->text(0));
    }
    m_preenchendo = true;
    lvArquivos->clear();
    const QIcon iconePasta = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon iconeArquivo = style()->standardIcon(QStyle::SP_FileIcon);
    QList<QTreeWidgetItem *> itens;
    itens.reserve(m_entradas.size());
    for (int i = 0; i < m_entradas.size(); ++i) {
        const EntradaArquivo &e = m_entradas.at(i);
        auto *item = new QTreeWidgetItem({e.nome, e.data, e.tamanho});
        item->setIcon(0, e.pasta ? iconePasta : iconeArquivo);
        item->setData(0, papelIndice, i);
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        // Only files can be chosen, so only files carry a mark.
        if (m_caixas && !e.pasta)
            item->setCheckState(0, marcados.contains(e.nome) ? Qt::Checked : Qt::Unchecked);
        itens.append(item);
    }
    lvArquivos->addTopLevelItems(itens);
    // Must run before m_preenchendo is lowered, or itemAtualMudou would take it for a change made
    // by the user.
    lvArquivos->setCurrentItem(nullptr);
    m_ultimoAtual = nullptr;
    m_preenchendo = false;
}

// Folders have no check state and are skipped. The result is empty when nothing is marked or
// gMultiSelect is off.
QString TfrmFileSelect::getSelectedFiles() const
{
    if (!gMultiSelect)
        return QString();
    QStringList caminhos;
    for (int i = 0; i < lvArquivos->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = lvArquivos->topLevelItem(i);
        if (item->data(0, Qt::CheckStateRole).isValid() && item->checkState(0) == Qt::Checked)
            caminhos.append(gPath + item->text(0));
    }
    return caminhos.join(QLatin1Char('\n'));
}

// The column is clamped, so -1 sorts by 0 and 7 by 2. The tree's own sorting stays off: the header
// only draws the arrow, and the order of the rows comes from m_entradas.
void TfrmFileSelect::ordenarPor(int coluna, bool descending)
{
    SortedColumn = std::clamp(coluna, 0, 2);
    Descending = descending;
    ListagemPasta::ordenar(m_entradas, SortedColumn, Descending);
    lvArquivos->header()->setSortIndicator(SortedColumn, Descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    preencherLista();
}

// With column 0 ascending, a click on 0 gives descending; a click on 2 after that gives 2
// ascending.
void TfrmFileSelect::colunaClicada(int coluna)
{
    ordenarPor(coluna, coluna == SortedColumn ? !Descending : false);
}

// Cuts the trailing slashes, then whatever follows the last one left: "/dados/notas/" becomes
// "/dados/notas", its last slash is at 6, and left(7) gives "/dados/". The root "/" keeps its one
// character and is listed again; "C:/" becomes "C:", has no slash left and nothing happens.
void TfrmFileSelect::subirPasta()
{
    QString caminho = edtPath->text();
    while (caminho.size() > 1 && caminho.endsWith(QLatin1Char('/')))
        caminho.chop(1);
    const qsizetype barra = caminho.lastIndexOf(QLatin1Char('/'));
    if (barra < 0)
        return;
    exibirArquivos(caminho.left(barra + 1), gExtension, gFiltro, m_caixas);
}

// Accepts only an existing folder, since exibirArquivos would create a mistyped one.
void TfrmFileSelect::abrirDigitada()
{
    const QString caminho = edtPath->text();
    if (!caminho.isEmpty() && QFileInfo(caminho).isDir()) {
        exibirArquivos(caminho, gExtension, gFiltro, m_caixas);
        return;
    }
    m_mensagens.mostrarErro(QStringLiteral("Assim fica meio difícil... É necessário colocar um caminho de pasta válido"));
}

// A file picked elsewhere ends the dialog at once, with its full path in gArquivo. The list moves
// to that file's folder first, so gPath agrees with it.
void TfrmFileSelect::abrirDeOutroLocal()
{
    const QString arquivo = escolherArquivoExterno ? escolherArquivoExterno(*this) : QString();
    if (arquivo.isEmpty())
        return;
    gArquivo = QFileInfo(arquivo).absoluteFilePath();
    exibirArquivos(QFileInfo(arquivo).absolutePath(), gExtension, gFiltro, m_caixas);
    accept();
}

void TfrmFileSelect::padraoEscolhido(int indice)
{
    exibirArquivos(gPath, cmbPadrao->itemText(indice), gFiltro, true);
}

// Waits for a pause in the typing: each edit cancels the pending search and starts a new 500 ms
// wait, so three letters typed 100 ms apart list the folder once, 500 ms after the third.
void TfrmFileSelect::buscaDigitada()
{
    if (m_busca)
        m_relogio.cancelar(m_busca);
    m_busca = m_relogio.agendar(intervaloBuscaMs, [this]() {
        // Zero means no search is pending; without this, the next edit would cancel an id that has
        // already fired.
        m_busca = 0;
        exibirArquivos(edtPath->text(), QString(), edtBusca->text(), true);
    });
}

void TfrmFileSelect::itemAtualMudou(QTreeWidgetItem *atual)
{
    if (m_preenchendo)
        return;
    m_ultimoAtual = atual;
    if (!atual) {
        edtSelecionado->clear();
        return;
    }
    // The index is checked against m_entradas before use. A folder leaves the field empty, since
    // only a file can be the selection.
    const int i = atual->data(0, papelIndice).toInt();
    const bool pasta = i >= 0 && i < m_entradas.size() && m_entradas.at(i).pasta;
    edtSelecionado->setText(pasta ? QString() : atual->text(0));
    if (comCaixas() && atual->data(0, Qt::CheckStateRole).isValid())
        atual->setCheckState(0, atual->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

void TfrmFileSelect::itemDuploClique(QTreeWidgetItem *item)
{
    if (!item)
        return;
    const int i = item->data(0, papelIndice).toInt();
    if (i >= 0 && i < m_entradas.size() && m_entradas.at(i).pasta) {
        exibirArquivos(edtPath->text() + m_entradas.at(i).nome + QLatin1Char('/'), gExtension, gFiltro, m_caixas);
        return;
    }
    // The mark is set, not toggled, so the file ends up chosen whatever the clicks before did to
    // it.
    if (!gMultiSelect)
        edtSelecionado->setText(item->text(0));
    else if (item->data(0, Qt::CheckStateRole).isValid())
        item->setCheckState(0, Qt::Checked);
    accept();
}

// Returning true keeps the event from the field itself and from the dialog. Enter is swallowed in
// the search field too, where the timer alone starts the search.
bool TfrmFileSelect::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == edtPath && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            abrirDigitada();
            return true;
        }
    } else if (objeto == edtPath && evento->type() == QEvent::MouseButtonDblClick) {
        // Takes the place of the field's own word selection; an empty answer leaves the list as it
        // is.
        const QString pasta = escolherPasta ? escolherPasta(*this) : QString();
        if (!pasta.isEmpty())
            exibirArquivos(pasta, gExtension, gFiltro, m_caixas);
        return true;
    } else if (objeto == edtBusca && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter)
            return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

// Focus goes to Cancel on showing, so keys typed right away do not edit the path or the search.
void TfrmFileSelect::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    btnCancelar->setFocus();
}
