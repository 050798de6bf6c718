#include "messaging/TfrmWhatsBasic.h"

#include "core/Mensagens.h"
#include "core/Seletores.h"
#include "core/Texto.h"
#include "lists/GestosTabelaContatos.h"
#include "lists/TabelaContatos.h"
#include "lists/TabelaContatosView.h"
#include "lists/TfrmEdicaoMassa.h"
#include "lists/TfrmExport.h"
#include "lists/TfrmFundirColunas.h"
#include "lists/TfrmListaExclusao.h"
#include "messaging/DicaRodape.h"
#include "messaging/GrupoAjusteNumeros.h"
#include "messaging/LogGeral.h"
#include "messaging/PaginaLog.h"
#include "messaging/PaginaMensagem.h"

#include <QAction>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

TfrmWhatsBasic::TfrmWhatsBasic(Mensagens &mensagens, Seletores &seletores, Progresso &progresso,
                               AreaTransferencia &areaTransferencia, Relogio &relogio, Pastas pastas, QWidget *parent)
    : QWidget(parent), gNegGrid(mensagens, seletores, progresso, areaTransferencia, pastas), m_mensagens(mensagens),
      m_seletores(seletores), m_progresso(progresso), m_areaTransferencia(areaTransferencia), m_pastas(pastas)
{
    setObjectName(QStringLiteral("frmWhatsBasic"));
    setWindowTitle(QStringLiteral("Pombalestro"));
    resize(800, 640);
    gridDados = new TabelaContatos(this);

    pgPrincipal = new QStackedWidget(this);
    tsEnvio = new QWidget(pgPrincipal);
    tsEnvio->setObjectName(QStringLiteral("Envio"));
    pgPrincipal->addWidget(tsEnvio);

    pgEnvio = new QTabWidget(tsEnvio);
    tsLista = new QWidget(pgEnvio);
    tsMensagem = new QWidget(pgEnvio);
    tsLog = new QWidget(pgEnvio);
    pgEnvio->addTab(tsLista, QStringLiteral("Lista de envio"));
    pgEnvio->addTab(tsMensagem, QStringLiteral("Mensagem"));
    pgEnvio->addTab(tsLog, QStringLiteral("Log"));

    criarPaginaLista();

    pgMensagem = new PaginaMensagem(mensagens, areaTransferencia, pastas, tsMensagem);
    mmoMensagem = pgMensagem->mmoMensagem;
    auto *mensagem = new QVBoxLayout(tsMensagem);
    mensagem->setContentsMargins(0, 0, 0, 0);
    mensagem->addWidget(pgMensagem);
    connect(pgMensagem, &PaginaMensagem::mostrarPagina, this, [this]() { pgEnvio->setCurrentWidget(tsMensagem); });

    gLog = new LogGeral(relogio, this);
    pgLog = new PaginaLog(*gLog, mensagens, pastas, tsLog);
    auto *log = new QVBoxLayout(tsLog);
    log->setContentsMargins(0, 0, 0, 0);
    log->addWidget(pgLog);

    auto *envio = new QVBoxLayout(tsEnvio);
    envio->setContentsMargins(0, 0, 0, 0);
    envio->addWidget(pgEnvio);

    lbDica = new QLabel(this);
    new DicaRodape(this, lbDica);
    auto *tudo = new QVBoxLayout(this);
    tudo->setContentsMargins(2, 2, 2, 2);
    tudo->addWidget(pgPrincipal, 1);
    tudo->addWidget(lbDica);

    connect(gridDados, &QAbstractItemModel::modelReset, this, &TfrmWhatsBasic::atualizarStatusLista);
    connect(gridDados, &QAbstractItemModel::rowsInserted, this, &TfrmWhatsBasic::atualizarStatusLista);
    connect(gridDados, &QAbstractItemModel::rowsRemoved, this, &TfrmWhatsBasic::atualizarStatusLista);
    atualizarStatusLista();
}

TfrmWhatsBasic::~TfrmWhatsBasic() = default;

void TfrmWhatsBasic::setLogGeral(const QString &mensagem, int cor)
{
    gLog->setLogGeral(mensagem, cor);
}

void TfrmWhatsBasic::verificarMensagem()
{
    pgMensagem->verificarMensagem();
}

bool TfrmWhatsBasic::mostraListaDeEnvio() const
{
    return pgPrincipal->currentWidget() == tsEnvio && pgEnvio->currentWidget() == tsLista;
}

void TfrmWhatsBasic::btnNovaListaClick()
{
    if (gridDados->editado()
        && !m_mensagens.confirmar(QStringLiteral("As alterações feitas na lista serão perdidas. Deseja continuar?")))
        return;
    gNegGrid.zerarGrid(*gridDados);
    gGridFile.clear();
    atualizarStatusLista();
}

void TfrmWhatsBasic::atualizarStatusLista()
{
    const int contatos = gridDados->RowCount() == 2 && gridDados->linhaEmBranco(1) ? 0 : gridDados->RowCount() - 1;
    lbStatusLista->setText(QStringLiteral("Contatos: ") + (contatos ? Texto::formatarContador(contatos) : QStringLiteral("0"))
                           + QStringLiteral("    Editou: ") + (gridDados->editado() ? QStringLiteral("Sim") : QStringLiteral("Não")));
}

namespace {
// The list page takes no clicks while a long command runs: the progress window lets events
// through, and a second command on the same table must not start in the middle of the first.
struct PaginaOcupada
{
    explicit PaginaOcupada(QWidget *pagina) : pagina(pagina), estava(pagina->isEnabled()) { pagina->setEnabled(false); }
    ~PaginaOcupada() { pagina->setEnabled(estava); }
    QWidget *pagina;
    bool estava;
};
} // namespace

void TfrmWhatsBasic::marcarEditada()
{
    gridDados->setEditado(true);
    atualizarStatusLista();
}

void TfrmWhatsBasic::criarPaginaLista()
{
    // "Lista de envio": toolbar, editing panel beside the table, status bar.
    auto botaoBarra = [this](const QString &texto, const QString &dica) {
        auto *b = new QToolButton(tsLista);
        b->setText(texto);
        b->setToolTip(dica);
        return b;
    };
    btnEditar = botaoBarra(QStringLiteral("Editar"), QStringLiteral("Mostrar ou esconder o painel de edição"));
    btnEditar->setCheckable(true);
    btnNovaLista = botaoBarra(QStringLiteral("Nova"), QStringLiteral("Começar uma lista nova, vazia"));
    btnAbrirGrid = botaoBarra(QStringLiteral("Abrir"), QStringLiteral("Abrir uma lista de contatos"));
    btnSalvarGrid = botaoBarra(QStringLiteral("Salvar"), QStringLiteral("Salvar a lista de contatos"));
    btnCopiar = botaoBarra(QStringLiteral("Copiar"), QStringLiteral("Copiar o conteúdo selecionado"));
    btnColar = botaoBarra(QStringLiteral("Colar"), QStringLiteral("Colar no fim da lista"));
    btnExcluir = botaoBarra(QStringLiteral("Excluir"), QStringLiteral("Exclui os registros selecionados"));
    connect(btnEditar, &QToolButton::clicked, this, &TfrmWhatsBasic::btnEditarClick);
    connect(btnNovaLista, &QToolButton::clicked, this, &TfrmWhatsBasic::btnNovaListaClick);
    connect(btnAbrirGrid, &QToolButton::clicked, this, &TfrmWhatsBasic::btnAbrirGridClick);
    connect(btnSalvarGrid, &QToolButton::clicked, this, &TfrmWhatsBasic::btnSalvarGridClick);
    connect(btnCopiar, &QToolButton::clicked, this, [this]() { gNegGrid.copiarSelecionados(*gridDados, false); });
    connect(btnColar, &QToolButton::clicked, this, [this]() {
        PaginaOcupada ocupada(tsLista);
        gNegGrid.colarDaAreaTransferencia(*gridDados);
        marcarEditada();
    });
    connect(btnExcluir, &QToolButton::clicked, this, &TfrmWhatsBasic::btnExcluirClick);
    btnExportar = botaoBarra(QStringLiteral("Exportar"), QStringLiteral("Exportar a lista ou as células selecionadas"));
    connect(btnExportar, &QToolButton::clicked, this, &TfrmWhatsBasic::btnExportarClick);
    auto *barraLista = new QHBoxLayout;
    for (QToolButton *b : {btnEditar, btnNovaLista, btnAbrirGrid, btnSalvarGrid, btnCopiar, btnColar, btnExcluir, btnExportar})
        barraLista->addWidget(b);
    barraLista->addStretch(1);

    dbgDados = new TabelaContatosView(tsLista);
    dbgDados->setTabela(gridDados);
    gGestos = new GestosTabelaContatos(*dbgDados, gNegGrid, this);
    connect(gGestos, &GestosTabelaContatos::listaEditada, this, &TfrmWhatsBasic::atualizarStatusLista);
    dbgDados->setContextMenuPolicy(Qt::ActionsContextMenu);
    acPrimeiraLinha = new QAction(QStringLiteral("  A primeira linha tem o nome das colunas     "), dbgDados);
    dbgDados->addAction(acPrimeiraLinha);
    connect(acPrimeiraLinha, &QAction::triggered, this, [this]() {
        gNegGrid.setColunaPrimeiraLinha(*gridDados);
        atualizarStatusLista();
    });

    auto *painel = new QWidget;
    auto *grupos = new QVBoxLayout(painel);
    auto grupo = [painel, grupos](const QString &titulo) {
        auto *g = new QGroupBox(titulo, painel);
        new QVBoxLayout(g);
        grupos->addWidget(g);
        return g;
    };
    auto botao = [](QGroupBox *g, const QString &texto) {
        auto *b = new QPushButton(texto, g);
        g->layout()->addWidget(b);
        return b;
    };
    grpFuncoesGerais = grupo(QStringLiteral("Funções gerais"));
    btnSelecionarTudo = botao(grpFuncoesGerais, QStringLiteral("Selecionar tudo"));
    btnCopiarSelecao = botao(grpFuncoesGerais, QStringLiteral("Copiar (CTRL + C)"));
    btnColarSelecao = botao(grpFuncoesGerais, QStringLiteral("Colar (CTRL + V)"));
    grpColunas = grupo(QStringLiteral("Colunas"));
    btnCopiarColuna = botao(grpColunas, QStringLiteral("Copiar coluna"));
    btnAjustarLargura = botao(grpColunas, QStringLiteral("Ajustar largura"));
    btnNovaColuna = botao(grpColunas, QStringLiteral("Nova coluna"));
    btnExcluirColuna = botao(grpColunas, QStringLiteral("Excluir coluna"));
    grpAjusteNumeros = new GrupoAjusteNumeros(gNegGrid, m_mensagens, m_progresso, *gridDados, painel);
    grpAjusteNumeros->setObjectName(QStringLiteral("grpAjusteNumeros"));
    grupos->addWidget(grpAjusteNumeros);
    grpUtilitarios = grupo(QStringLiteral("Utilitários"));
    btnTrocarPosicao = botao(grpUtilitarios, QStringLiteral("Trocar posição"));
    btnDuplicarColuna = botao(grpUtilitarios, QStringLiteral("Duplicar uma coluna..."));
    btnEdicaoMassa = botao(grpUtilitarios, QStringLiteral("Edição em massa..."));
    btnFundirColunas = botao(grpUtilitarios, QStringLiteral("Fundir colunas..."));
    btnListaExclusao = botao(grpUtilitarios, QStringLiteral("Definir lista de exclusão..."));
    connect(btnEdicaoMassa, &QPushButton::clicked, this, &TfrmWhatsBasic::btnEdicaoMassaClick);
    connect(btnFundirColunas, &QPushButton::clicked, this, &TfrmWhatsBasic::btnFundirColunasClick);
    connect(btnListaExclusao, &QPushButton::clicked, this, &TfrmWhatsBasic::btnListaExclusaoClick);
    grupos->addStretch(1);
    pnEdicao = new QScrollArea(tsLista);
    pnEdicao->setWidget(painel);
    pnEdicao->setWidgetResizable(true);
    pnEdicao->setFixedWidth(230);
    pnEdicao->hide();

    connect(btnSelecionarTudo, &QPushButton::clicked, this, [this]() { gNegGrid.selecionarTudo(*gridDados); });
    connect(btnCopiarSelecao, &QPushButton::clicked, this, [this]() { gNegGrid.copiarSelecionados(*gridDados, false); });
    connect(btnColarSelecao, &QPushButton::clicked, this, [this]() {
        PaginaOcupada ocupada(tsLista);
        gNegGrid.colarDaAreaTransferencia(*gridDados);
        marcarEditada();
    });
    connect(btnCopiarColuna, &QPushButton::clicked, this, [this]() { gNegGrid.copiarColuna(*gridDados); });
    connect(btnAjustarLargura, &QPushButton::clicked, this, [this]() { gNegGrid.AutoSizeGrid(*gridDados); });
    connect(btnNovaColuna, &QPushButton::clicked, this, [this]() {
        gNegGrid.novaColuna(*gridDados);
        gNegGrid.NomearColunasVazias(*gridDados);
        marcarEditada();
    });
    connect(btnExcluirColuna, &QPushButton::clicked, this, [this]() {
        gNegGrid.excluirColunaEscolhida(*gridDados);
        atualizarStatusLista();
    });
    connect(btnTrocarPosicao, &QPushButton::clicked, this, [this]() {
        PaginaOcupada ocupada(tsLista);
        gNegGrid.trocarPosicao(*gridDados);
        marcarEditada();
    });
    connect(btnDuplicarColuna, &QPushButton::clicked, this, [this]() {
        PaginaOcupada ocupada(tsLista);
        gNegGrid.duplicarColuna(*gridDados);
        atualizarStatusLista();
    });

    lbStatusLista = new QLabel(tsLista);
    auto *meio = new QHBoxLayout;
    meio->addWidget(pnEdicao);
    meio->addWidget(dbgDados, 1);
    auto *lista = new QVBoxLayout(tsLista);
    lista->addLayout(barraLista);
    lista->addLayout(meio, 1);
    lista->addWidget(lbStatusLista);
}

void TfrmWhatsBasic::btnEditarClick()
{
    pnEdicao->setVisible(!pnEdicao->isVisible());
    btnEditar->setChecked(pnEdicao->isVisible());
}

void TfrmWhatsBasic::btnExportarClick()
{
    auto *exportacao = new TfrmExport(m_mensagens, m_progresso, m_areaTransferencia, m_pastas, frmInput);
    exportacao->carregarGrid(*gridDados, !gridDados->selecao().umaCelula());
    // A top-level window of its own, with its own taskbar button; it does not outlive the list's window.
    connect(this, &QObject::destroyed, exportacao, &QWidget::close);
    exportacao->show();
}

void TfrmWhatsBasic::btnEdicaoMassaClick()
{
    auto *edicao = new TfrmEdicaoMassa(m_mensagens, m_seletores, m_progresso, m_areaTransferencia, m_pastas, *gridDados, this);
    connect(edicao, &TfrmEdicaoMassa::tabelaAlterada, this, &TfrmWhatsBasic::atualizarStatusLista);
    edicao->show();
}

void TfrmWhatsBasic::btnFundirColunasClick()
{
    auto *fusao = new TfrmFundirColunas(m_mensagens, m_seletores, m_progresso, *gridDados, this);
    connect(fusao, &TfrmFundirColunas::tabelaAlterada, this, &TfrmWhatsBasic::atualizarStatusLista);
    fusao->show();
}

void TfrmWhatsBasic::btnListaExclusaoClick()
{
    if (!frmListaExclusao)
        return;
    PaginaOcupada ocupada(tsLista);
    frmListaExclusao->abrir(*gridDados);
    atualizarStatusLista();
}

void TfrmWhatsBasic::btnExcluirClick()
{
    m_mensagens.mostrarDica(QStringLiteral("211805"),
                            QStringLiteral("Use as teclas SHIFT + DEL para remover as linhas envolvidas no conteúdo selecionado"), 0);
    gNegGrid.deletarConteudoSelecionado(*gridDados);
    marcarEditada();
}

void TfrmWhatsBasic::btnAbrirGridClick()
{
    if (gridDados->editado()
        && !m_mensagens.confirmar(
            QStringLiteral("Se abrir uma lista sem salvar a atual, as alterações serão perdidas. Deseja continuar?")))
        return;
    PaginaOcupada ocupada(tsLista);
    const QString escolha = m_seletores.getFileSelect(m_pastas.noAtual(QStringLiteral("dados/listas")),
                                                      QStringLiteral("*.*"), QString(), true, true);
    const QStringList arquivos = escolha.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (arquivos.isEmpty())
        return;
    if (arquivos.size() == 1 && QFileInfo::exists(arquivos.first())) {
        gGridFile = arquivos.first();
        gridDados->setEditado(false);
    } else if (arquivos.size() > 1) {
        gGridFile.clear();
        gridDados->setEditado(false);
    }
    gNegGrid.abrirListas(*gridDados, arquivos);
    atualizarStatusLista();
}

void TfrmWhatsBasic::abrirArquivoSolto(const QString &arquivo)
{
    PaginaOcupada ocupada(tsLista);
    gNegGrid.zerarGrid(*gridDados);
    gNegGrid.abrirCSV(*gridDados, arquivo, QString());
    atualizarStatusLista();
}

void TfrmWhatsBasic::btnSalvarGridClick()
{
    const QString pasta = gGridFile.isEmpty() ? m_pastas.noAtual(QStringLiteral("dados/listas"))
                                              : QFileInfo(gGridFile).absolutePath();
    PaginaOcupada ocupada(tsLista);
    const QString caminho = m_seletores.getFileSave(pasta, gGridFile, QStringLiteral(".txt"));
    if (caminho.isEmpty())
        return;
    if (gNegGrid.salvarComo(*gridDados, caminho, false, QStringLiteral(";"))) {
        gGridFile = caminho;
        gridDados->setEditado(false);
        atualizarStatusLista();
        return;
    }
    // A save that the disk refused must not look like a saved list.
    if (!gNegGrid.falhaGravacao().isEmpty())
        m_mensagens.mostrarErro(QStringLiteral("Não foi possível salvar a lista em %1 (%2). O arquivo anterior não foi "
                                               "alterado e a lista continua aberta.")
                                    .arg(caminho, gNegGrid.falhaGravacao()));
}
