/*
 * Shows a private copy of some contact data in a window of three stacked pages: the data itself, a
 * checklist of columns to delete, and a page of column utilities. Buttons and the header menu lead
 * to short methods that disable the window where the work may take time, hand gridDados to
 * CLExportacao or CLNegOffice, and refresh the position and row count labels where the data may
 * have changed. The constructor installs the callbacks through which the exporter asks for a file
 * name or opens a result, and creates the table before the pages that show it. The column lists
 * are refilled from the table when their page is opened, so they follow earlier deletions.
 */
#include "lists/TfrmExport.h"

#include "core/AreaTransferencia.h"
#include "core/Mensagens.h"
#include "core/Seletores.h"
#include "core/Texto.h"
#include "dialogs/CentralizacaoJanelas.h"
#include "dialogs/TfrmInput.h"
#include "lists/CLNegOffice.h"
#include "lists/TabelaContatos.h"
#include "lists/TabelaContatosView.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// The window takes no clicks while one of its commands runs.
struct Ocupada
{
    // Disabling the window also disables the pages and buttons inside it, so one call is enough.
    // Because the matching call sits in the destructor, an early return or an exception in a
    // command cannot leave the window unusable.
    explicit Ocupada(QWidget *w) : janela(w) { janela->setEnabled(false); }
    // Enables the window without looking at its earlier state. Two of these alive at once on the
    // same window would therefore bring it back when the inner one ends, so a command that holds
    // one should not call another that makes its own.
    ~Ocupada() { janela->setEnabled(true); }
    // Borrowed, not owned: the window has to outlive the scope that holds this object.
    QWidget *janela;
};
} // namespace

// The services are kept by reference and must outlive the window. pastas is handed to gExportacao
// first and moved from only afterwards; since members are initialised in the order of their
// declaration, placing m_pastas above gExportacao in the class would hand over a value already
// moved from.
TfrmExport::TfrmExport(Mensagens &mensagens, Seletores &seletores, Progresso &progresso, AreaTransferencia &areaTransferencia,
                       Pastas pastas, TfrmInput *frmInput, QWidget *parent)
    : QWidget(parent, Qt::Window),
      abrirNoDesktop([](const QString &caminho) { return QDesktopServices::openUrl(QUrl::fromLocalFile(caminho)); }),
      gExportacao(mensagens, progresso, pastas), m_mensagens(mensagens), m_seletores(seletores), m_progresso(progresso),
      m_areaTransferencia(areaTransferencia), m_pastas(std::move(pastas)), m_frmInput(frmInput)
{
    setObjectName(QStringLiteral("TfrmExport"));
    setWindowTitle(QStringLiteral("Exportação de dados:"));
    // Closing the window deletes it, so it has to be created with new, and a plain pointer to it
    // must not be used after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(900, 600);
    CentralizacaoJanelas::centralizarSemPai(this);
    // A viewer passed in stays the caller's. Otherwise one is made with this window as its parent,
    // and m_frmInputProprio is set only in that case.
    if (!m_frmInput)
        m_frmInput = m_frmInputProprio = new TfrmInput(this);

    // The program's save window, proposing a new name in the folder; the export adds the extension
    // a typed name lacks (so "lista.csv" stays a .csv).
    const auto pedir = [this](const QString &pasta, const QString &proposto) {
        return m_seletores.getFileSave(pasta, proposto, QString());
    };
    // Text and HTML exports ask for their file name through the same callback. It captures this,
    // which holds because gExportacao is a member and goes away with the window.
    gExportacao.pedirArquivoTexto = pedir;
    gExportacao.saveHtml = pedir;
    // abrirNoDesktop is looked up when a file is to be opened, not now. Replacing it later
    // therefore takes effect here too, and an empty one means that nothing is opened.
    gExportacao.abrirNoSistema = [this](const QString &caminho) {
        if (abrirNoDesktop)
            abrirNoDesktop(caminho);
    };

    // The table must exist before criarPaginaDados, which connects it to the view, and the stack
    // before the three page builders, which use it as parent.
    gridDados = new TabelaContatos(this);
    pgPaginas = new QStackedWidget(this);
    criarPaginaDados();
    criarPaginaColunas();
    criarPaginaUtilitarios();
    pgPaginas->setCurrentWidget(tsDados);

    // Both labels are made before the first atualizarStatus, which writes to them without checking
    // for null.
    pnPos = new QLabel(this);
    pnQtd = new QLabel(this);
    auto *status = new QHBoxLayout;
    status->addWidget(pnPos);
    status->addWidget(pnQtd);
    status->addStretch(1);
    auto *tudo = new QVBoxLayout(this);
    tudo->addWidget(pgPaginas, 1);
    tudo->addLayout(status);

    // The labels are re-read once a second, so a change that goes through no method of this window
    // still shows after about 1000 ms at the latest. The direct call at the end fills them before
    // the first tick.
    tmStatus = new QTimer(this);
    tmStatus->setInterval(1000);
    connect(tmStatus, &QTimer::timeout, this, &TfrmExport::atualizarStatus);
    tmStatus->start();
    atualizarStatus();
}

TfrmExport::~TfrmExport() = default;

// Connects some buttons to methods that use widgets of the other two pages. Those widgets are
// touched only when a click arrives, by which time the constructor has built them, so the order of
// the three builders does not matter for the connections.
void TfrmExport::criarPaginaDados()
{
    tsDados = new QWidget(pgPaginas);
    pgPaginas->addWidget(tsDados);
    auto botao = [this](const QString &texto) {
        auto *b = new QPushButton(texto, tsDados);
        return b;
    };
    btnUtilitarios = botao(QStringLiteral("Utilitários"));
    btnAbrir = botao(QStringLiteral("Abrir texto..."));
    btnExibirTexto = botao(QStringLiteral("Exibir como texto"));
    btnSalvarTexto = botao(QStringLiteral("Salvar em texto"));
    btnSalvarHtml = botao(QStringLiteral("Salvar em HTML"));
    btnExcel = botao(QStringLiteral("Salvar para Excel"));
    btnExcluirColunas = botao(QStringLiteral("Excluir colunas"));
    btnFechar = botao(QStringLiteral("Fechar"));
    auto *barra = new QVBoxLayout;
    // btnFechar is left out of the loop because it goes below the stretch, apart from the
    // commands.
    for (QPushButton *b : {btnUtilitarios, btnAbrir, btnExibirTexto, btnSalvarTexto, btnSalvarHtml, btnExcel, btnExcluirColunas})
        barra->addWidget(b);
    barra->addStretch(1);
    barra->addWidget(btnFechar);

    dbgDados = new TabelaContatosView(tsDados);
    dbgDados->setTabela(gridDados);
    // While a command works on the table the view is hidden; its place stays, so the buttons beside
    // it keep their sizes.
    QSizePolicy lugar = dbgDados->sizePolicy();
    lugar.setRetainSizeWhenHidden(true);
    // sizePolicy() returned a copy, so the changed policy has to be set back to take effect.
    dbgDados->setSizePolicy(lugar);
    QHeaderView *cabecalho = dbgDados->horizontalHeader();
    // The header sorts and opens the column menu; moving columns by dragging is not offered here.
    cabecalho->setSectionsMovable(false);
    // The header emits sectionClicked only while its sections are clickable; without this the sort
    // connected below would not run.
    cabecalho->setSectionsClickable(true);
    // customContextMenuRequested is emitted only under this policy, and the column menu depends on
    // it.
    cabecalho->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cabecalho, &QHeaderView::sectionClicked, this, [this](int coluna) {
        // gCol is the column the menu actions work on. A sort click moves it as well as a right
        // click.
        gCol = coluna;
        SortStringGrid(coluna);
    });
    mnCabecalho = new QMenu(this);
    // The actions read gCol when they are triggered, not when they are connected, so one menu
    // serves whichever column was clicked last.
    connect(mnCabecalho->addAction(QStringLiteral("Copiar dados dessa coluna")), &QAction::triggered, this, [this]() { copiarColuna(gCol); });
    connect(mnCabecalho->addAction(QStringLiteral("Ajustar largura das colunas")), &QAction::triggered, this,
            [this]() { AutoSizeGrid(*gridDados); });
    connect(mnCabecalho->addAction(QStringLiteral("Utilitários")), &QAction::triggered, this, [this]() { btnUtilitariosClick(gCol); });
    connect(mnCabecalho->addAction(QStringLiteral("Ordenar esta coluna")), &QAction::triggered, this, [this]() { SortStringGrid(gCol); });
    connect(cabecalho, &QHeaderView::customContextMenuRequested, this, [this, cabecalho](const QPoint &p) {
        // Past the last section logicalIndexAt gives -1: no menu is shown and gCol keeps its
        // value.
        const int coluna = cabecalho->logicalIndexAt(p);
        if (coluna < 0)
            return;
        gCol = coluna;
        mnCabecalho->popup(cabecalho->mapToGlobal(p));
    });

    // The lambda drops the bool that clicked carries. Connected directly, its false would arrive
    // as colunaPreescolhida = 0 and select column 0, where the default of -1 leaves the choice
    // alone.
    connect(btnUtilitarios, &QPushButton::clicked, this, [this]() { btnUtilitariosClick(); });
    connect(btnAbrir, &QPushButton::clicked, this, &TfrmExport::btnAbrirClick);
    connect(btnExibirTexto, &QPushButton::clicked, this, &TfrmExport::getGridText);
    // gArquivo is read at the moment of the click, so the text export is given the path it holds
    // then, while the HTML export is given an empty one.
    connect(btnSalvarTexto, &QPushButton::clicked, this, [this]() { saveToText(gExportacao.gArquivo, false); });
    connect(btnSalvarHtml, &QPushButton::clicked, this, [this]() { saveToHtml(QString(), false); });
    connect(btnExcel, &QPushButton::clicked, this, &TfrmExport::btnExcelClick);
    connect(btnExcluirColunas, &QPushButton::clicked, this, &TfrmExport::btnExcluirColunasClick);
    connect(btnFechar, &QPushButton::clicked, this, &QWidget::close);

    auto *l = new QHBoxLayout(tsDados);
    l->addLayout(barra);
    l->addWidget(dbgDados, 1);
}

// The list is left empty here: btnExcluirColunasClick fills it each time the page is opened.
// Deleting and cancelling both lead back to the data page.
void TfrmExport::criarPaginaColunas()
{
    tsColunas = new QWidget(pgPaginas);
    pgPaginas->addWidget(tsColunas);
    lstColunas = new QListWidget(tsColunas);
    btnSelecionarTodas = new QPushButton(QStringLiteral("Selecionar todas as colunas"), tsColunas);
    btnExcluirSelecionadas = new QPushButton(QStringLiteral("Excluir colunas selecionadas"), tsColunas);
    btnCancelarColunas = new QPushButton(QStringLiteral("Cancelar"), tsColunas);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(btnSelecionarTodas);
    botoes->addStretch(1);
    botoes->addWidget(btnExcluirSelecionadas);
    botoes->addWidget(btnCancelarColunas);
    auto *l = new QVBoxLayout(tsColunas);
    l->addWidget(lstColunas, 1);
    l->addLayout(botoes);
    connect(btnSelecionarTodas, &QPushButton::clicked, this, [this]() {
        // The button toggles. With two of three boxes checked, todas ends false and the three
        // become checked; pressed again, todas stays true and they are cleared. On an empty list
        // nothing happens.
        bool todas = true;
        for (int i = 0; i < lstColunas->count(); ++i)
            todas = todas && lstColunas->item(i)->checkState() == Qt::Checked;
        for (int i = 0; i < lstColunas->count(); ++i)
            lstColunas->item(i)->setCheckState(todas ? Qt::Unchecked : Qt::Checked);
    });
    connect(btnExcluirSelecionadas, &QPushButton::clicked, this, [this]() {
        // The checked columns are passed on by their heading text, not by index. With nothing
        // checked the list is empty, and the window still returns to the data page.
        QStringList nomes;
        for (int i = 0; i < lstColunas->count(); ++i) {
            if (lstColunas->item(i)->checkState() == Qt::Checked)
                nomes.append(lstColunas->item(i)->text());
        }
        CLExportacao::excluirColunas(*gridDados, nomes);
        pgPaginas->setCurrentWidget(tsDados);
    });
    connect(btnCancelarColunas, &QPushButton::clicked, this, [this]() { pgPaginas->setCurrentWidget(tsDados); });
}

// The three commands share utilidade, which reads the chosen column and both text fields when the
// button is clicked, so nothing typed here has to be stored in between.
void TfrmExport::criarPaginaUtilitarios()
{
    tsUtilitarios = new QWidget(pgPaginas);
    pgPaginas->addWidget(tsUtilitarios);
    auto *titulo = new QLabel(QStringLiteral("Alguns utilitários úteis para aplicar nos dados antes de exportá-los:"), tsUtilitarios);
    cmbColunas = new QComboBox(tsUtilitarios);
    btnExcluirVazias = new QPushButton(QStringLiteral("Excluir linha quando o valor dessa coluna estiver vazio"), tsUtilitarios);
    btnEliminarRepetidos = new QPushButton(QStringLiteral("Eliminar repetidos, com base no valor da coluna selecionada"), tsUtilitarios);
    edtTextoI = new QLineEdit(tsUtilitarios);
    edtTextoF = new QLineEdit(tsUtilitarios);
    btnSubstituir = new QPushButton(QStringLiteral("Substituir na coluna selecionada"), tsUtilitarios);
    btnVoltar = new QPushButton(QStringLiteral("Voltar para a lista de dados"), tsUtilitarios);
    auto *substituir = new QHBoxLayout;
    substituir->addWidget(new QLabel(QStringLiteral("Substituir"), tsUtilitarios));
    substituir->addWidget(edtTextoI);
    substituir->addWidget(new QLabel(QStringLiteral("por"), tsUtilitarios));
    substituir->addWidget(edtTextoF);
    substituir->addWidget(btnSubstituir);
    auto *l = new QVBoxLayout(tsUtilitarios);
    l->addWidget(titulo);
    l->addWidget(cmbColunas);
    l->addWidget(btnExcluirVazias);
    l->addWidget(btnEliminarRepetidos);
    l->addLayout(substituir);
    l->addStretch(1);
    l->addWidget(btnVoltar);
    connect(btnExcluirVazias, &QPushButton::clicked, this, [this]() { utilidade(CLExportacao::Utilidade::ExcluirVazias); });
    connect(btnEliminarRepetidos, &QPushButton::clicked, this, [this]() { utilidade(CLExportacao::Utilidade::EliminarRepetidos); });
    connect(btnSubstituir, &QPushButton::clicked, this, [this]() { utilidade(CLExportacao::Utilidade::Substituir); });
    connect(btnVoltar, &QPushButton::clicked, this, [this]() { pgPaginas->setCurrentWidget(tsDados); });
}

// The labels are refreshed at once, since the new data brings its own row count, instead of
// waiting for the next tick of the timer.
void TfrmExport::carregarGrid(const TabelaContatos &aGrid, bool selecionados)
{
    CLExportacao::carregarGrid(*gridDados, aGrid, selecionados);
    atualizarStatus();
}

void TfrmExport::exibirDataset(const QAbstractItemModel &aGrid)
{
    m_mensagens.mostrarDica(QStringLiteral("2009292136"),
                            QStringLiteral("Os dados que estão sendo listados serão exibidos e disponibilizados para exportação"), 0);
    CLExportacao::exibirDataset(*gridDados, aGrid);
    atualizarStatus();
}

void TfrmExport::AutoSizeGrid(TabelaContatos &Grid)
{
    CLExportacao::AutoSizeGrid(Grid);
}

// Serves both the header click and the menu action. The labels are not refreshed here; the timer
// brings them up to date within a second.
void TfrmExport::SortStringGrid(int coluna)
{
    Ocupada ocupada(this);
    gExportacao.ordenarColuna(*gridDados, coluna);
}

void TfrmExport::btnUtilitariosClick(int colunaPreescolhida)
{
    // The choice is rebuilt at each opening because columns may have been deleted, or another file
    // loaded, since the last time.
    cmbColunas->clear();
    cmbColunas->addItems(CLExportacao::getColunas(*gridDados).split(QLatin1Char('\n')));
    // This relies on item i of the combo being column i of the table. With the default of -1 the
    // combo stays on the first item, where filling an empty combo puts it.
    if (colunaPreescolhida >= 0)
        cmbColunas->setCurrentIndex(colunaPreescolhida);
    pgPaginas->setCurrentWidget(tsUtilitarios);
}

// Hands over the column by its heading, together with both text fields, whichever command was
// chosen. The labels are refreshed afterwards because a command can remove rows.
void TfrmExport::utilidade(CLExportacao::Utilidade qual)
{
    Ocupada ocupada(this);
    gExportacao.aplicarUtilidade(*gridDados, qual, cmbColunas->currentText(), edtTextoI->text(), edtTextoF->text());
    atualizarStatus();
}

void TfrmExport::btnAbrirClick()
{
    const QString pasta = gExportacao.pastaArquivos();
    const QString arquivo = QFileDialog::getOpenFileName(
        this, QString(), pasta, QStringLiteral("Textos (*.txt *.csv *.xls*);;.csv (*.csv);;.txt (*.txt);;.xls* (*.xls*)"), nullptr,
        QFileDialog::DontUseNativeDialog);
    // A cancelled dialog gives an empty name; the table then stays as it was, and the window is
    // not disabled at all.
    if (arquivo.isEmpty())
        return;
    Ocupada ocupada(this);
    gExportacao.abrirTexto(*gridDados, arquivo);
    atualizarStatus();
}

// Produces the text with the window disabled, then puts it in the viewer and on the clipboard. The
// viewer may belong to the caller, so its title, description and scrolling are set again at each
// use.
void TfrmExport::getGridText()
{
    // Declared outside the inner block so that the block can end before the viewer opens: the
    // window is enabled again by then. An empty optional ends the command with viewer and
    // clipboard untouched.
    std::optional<QString> texto;
    {
        Ocupada ocupada(this);
        texto = gExportacao.getGridText(*gridDados);
    }
    if (!texto)
        return;
    m_frmInput->lbTitle->setText(QStringLiteral("Listagem dos dados"));
    m_frmInput->lbDesc->setText(QString());
    m_frmInput->setRolagemDupla(true);
    m_frmInput->mmoInput->setPlainText(*texto);
    // The window's own screen is preferred, then the primary one. With neither, the viewer keeps
    // its size and place.
    const QScreen *tela = screen() ? screen() : QGuiApplication::primaryScreen();
    if (tela) {
        const QRect area = tela->availableGeometry();
        // The width has to be set before the move, which centres by the viewer's current size. On
        // a free area of 1920 x 1040 starting at 0,0, a viewer 400 high becomes 960 wide; the
        // centres are 959,519 and 479,199, so it moves to 480,320.
        m_frmInput->resize(area.width() / 2, m_frmInput->height());
        m_frmInput->move(area.center() - m_frmInput->rect().center());
    }
    // Copied and announced before the viewer is opened, so the copy does not depend on what is
    // done in it.
    m_areaTransferencia.setTexto(*texto);
    m_mensagens.mostrarInformacao(QStringLiteral("Os dados foram copiados para a área de transferência. Para colar, pressione CTRL + V "
                                                 "dentro de qualquer editor de texto."));
    m_frmInput->exec();
}

// Passes the path and the silent flag on unchanged. When the exporter needs a name, it comes back
// through the pedirArquivoTexto callback set in the constructor.
void TfrmExport::saveToText(const QString &arquivo, bool silent)
{
    Ocupada ocupada(this);
    gExportacao.saveToText(*gridDados, arquivo, silent);
}

void TfrmExport::saveToHtml(const QString &arquivo, bool silent)
{
    Ocupada ocupada(this);
    gExportacao.saveToHtml(*gridDados, arquivo, silent);
}

void TfrmExport::btnExcelClick()
{
    m_mensagens.mostrarDica(QStringLiteral("19111121"),
                            QStringLiteral("A planilha é gravada no arquivo e na pasta que você escolher, no formato .xlsx (que o "
                                           "LibreOffice Calc e o Excel abrem), e aberta em seguida no programa de planilhas deste "
                                           "computador."),
                            0);
    Ocupada ocupada(this);
    // Made anew for each export and gone at the end of this method, so its callbacks may capture
    // this.
    CLNegOffice office(m_mensagens, m_progresso, m_pastas);
    office.pedirArquivo = [this](const QString &pasta, const QString &proposto) {
        return m_seletores.getFileSave(pasta, proposto, QString());
    };
    // True only when a callback is set and reports that a program took the file; with none set the
    // exporter is told that nothing was opened.
    office.abrir = [this](const QString &arquivo) { return abrirNoDesktop && abrirNoDesktop(arquivo); };
    office.abrirPasta = [this](const QString &pasta) {
        if (abrirNoDesktop)
            abrirNoDesktop(pasta);
    };
    office.exportGridToExcel(*gridDados);
}

// Rebuilds the checklist from the present columns, with nothing checked, so boxes ticked before an
// earlier cancel are not carried over.
void TfrmExport::btnExcluirColunasClick()
{
    lstColunas->clear();
    for (const QString &nome : CLExportacao::getColunas(*gridDados).split(QLatin1Char('\n'))) {
        // Giving the list as parent also adds the item to it and makes the list its owner, so the
        // pointer is not kept.
        auto *item = new QListWidgetItem(nome, lstColunas);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    pgPaginas->setCurrentWidget(tsColunas);
}

void TfrmExport::copiarColuna(int coluna)
{
    // gCol may have been remembered before columns were deleted, so the index is checked again.
    // With three columns, 0 to 2 pass and 3 returns with the clipboard untouched.
    if (coluna < 0 || coluna >= gridDados->ColCount())
        return;
    m_areaTransferencia.setTexto(CLExportacao::textoColuna(*gridDados, coluna));
    // Row 0 holds the headings, so this cell is the name of the column.
    m_mensagens.mostrarInformacao(QStringLiteral("Dados da coluna ") + gridDados->celula(coluna, 0) + QStringLiteral(" copiados"));
}

// Row 0 is the heading row, so Row() already counts data rows from 1, while Col() starts at 0 and
// needs the extra 1. With 11 rows and the current cell at row 3, column 0, the numbers are 3 and 1
// for the position and 10 for the quantity.
void TfrmExport::atualizarStatus()
{
    pnPos->setText(QStringLiteral("pos.: ") + Texto::formatarContador(gridDados->Row()) + QLatin1Char(':')
                   + Texto::formatarContador(gridDados->Col() + 1));
    pnQtd->setText(QStringLiteral("qtd.:") + Texto::formatarContador(gridDados->RowCount() - 1));
}
