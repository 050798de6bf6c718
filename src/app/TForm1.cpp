#include "app/TForm1.h"

#include "app/Aplicativo.h"
#include "app/ArquivosRuntime.h"
#include "app/ArquivosSoltos.h"
#include "app/TfrmSplash.h"
#include "app/TfrmEscala.h"
#include "browser/NavegadoresContas.h"
#include "browser/TfrmNavegador.h"
#include "core/EnderecoWeb.h"
#include "core/Falhas.h"
#include "core/Mensagens.h"
#include "core/Registro.h"
#include "core/Relogio.h"
#include "data/TdtmPrincipal.h"
#include "extraction/TdtmExtrator.h"
#include "lists/TabelaContatos.h"
#include "data/TfrmConfig.h"
#include "messaging/configuracao/TfrmConfigEnvio.h"
#include "updates/TfrmNotasOnline.h"
#include "dialogs/TfrmProgress.h"
#include "messaging/LogGeral.h"
#include "messaging/PaginaOcupada.h"
#include "messaging/TfrmWhatsBasic.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <qcoro/qcorosignal.h>

TForm1::TForm1(Aplicativo &aplicativo)
    : QMainWindow(nullptr), m_app(aplicativo)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Inicializando..."));
    resize(1106, 660);

    auto *centro = new QWidget(this);
    auto *layout = new QVBoxLayout(centro);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    montarBarraComandos();
    layout->addWidget(pnBarraComandos);
    m_mdi = new QMdiArea(centro);
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    layout->addWidget(m_mdi, 1);
    setCentralWidget(centro);

    // The side menu is a child of the central widget but sits in no layout. It therefore floats
    // over the MDI area and has to be placed by hand, in animarMenuLateral and resizeEvent.
    montarMenuLateral(centro);
    // Both actions are kept as replaceable functions; the callers below go through them instead of
    // calling the desktop or travarJanelaNavegador directly.
    abrirEndereco = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    travarJanelaWhatsapp = [this]() { travarJanelaNavegador(); };

    FormCreate();
}

// The failure handler set in FormCreate captures this window, so it has to be taken away before
// the window is gone.
TForm1::~TForm1()
{
    Falhas::definirTratador(nullptr);
}

void TForm1::montarBarraComandos()
{
    pnBarraComandos = new QWidget(this);
    pnBarraComandos->setObjectName(QStringLiteral("pnBarraComandos"));
    pnBarraComandos->setFixedHeight(41);
    pnBarraComandos->setAttribute(Qt::WA_StyledBackground);
    auto criar = [this](const QString &texto, const QString &dica) {
        auto *b = new QToolButton(pnBarraComandos);
        b->setText(texto);
        b->setToolTip(dica);
        b->setAutoRaise(true);
        return b;
    };
    btnMenu = criar(QStringLiteral("☰"), QStringLiteral("Menu"));
    btnContatos = criar(QStringLiteral("Extrair Contatos"),
                        QStringLiteral("Módulo extrator de contatos. Obtenha facilmente os contatos das conversas recentes e também dos grupos que participa no Whatsapp"));
    btnDados = criar(QStringLiteral("Validar números"),
                     QStringLiteral("Valide uma lista de números, identificando quais deles tem uma conta de Whatsapp associada"));
    btnNavegador = criar(QStringLiteral("Abrir Whatsapp Web"), QStringLiteral("Whatsapp"));
    btnOrganizar = criar(QStringLiteral("▥"), QStringLiteral("Organizar janelas"));
    SpeedButton3 = criar(QStringLiteral("Sair"), QString());
    lbAtualizacao = new QLabel(QStringLiteral("<u>Tem atualização!!</u>"), pnBarraComandos);
    lbAtualizacao->setStyleSheet(QStringLiteral("background: yellow; color: red; padding: 4px;"));
    lbAtualizacao->hide();
    lbAtualizacao->installEventFilter(this);

    auto *separador = new QLabel(pnBarraComandos);
    separador->setFixedSize(1, 24);
    separador->setStyleSheet(QStringLiteral("background: #c0c0c0;"));

    auto *l = new QHBoxLayout(pnBarraComandos);
    l->setContentsMargins(4, 0, 4, 0);
    l->addWidget(btnMenu);
    l->addWidget(btnContatos);
    l->addWidget(btnDados);
    l->addWidget(separador);
    l->addWidget(btnNavegador);
    l->addStretch(1);
    l->addWidget(lbAtualizacao);
    l->addWidget(btnOrganizar);
    l->addWidget(SpeedButton3);

    connect(btnNavegador, &QToolButton::clicked, this, [this]() { Falhas::iniciarDesacoplado(btnNavegadorClick()); });
    popContas = new QMenu(this);
    popContas->setObjectName(QStringLiteral("popContas"));
    connect(btnDados, &QToolButton::clicked, this, [this]() { Falhas::iniciarDesacoplado(btnDadosClick()); });
    connect(btnOrganizar, &QToolButton::clicked, this, &TForm1::btnOrganizarClick);
    connect(btnContatos, &QToolButton::clicked, this, [this]() { Falhas::iniciarDesacoplado(extracaoBrutaTelefones()); });
    connect(SpeedButton3, &QToolButton::clicked, this, &TForm1::SpeedButton3Click);
}

// Sets up what needs the finished window. Failure to install the handler is shown as a message
// when there is a message service, and the window is built all the same.
void TForm1::FormCreate()
{
    ArquivosRuntime::gravarMarcador(m_app.pastas);
    setAcceptDrops(true);
    try {
        Falhas::definirTratador([this](const QString &mensagem) { GlobalExceptionManager(mensagem); });
    } catch (...) {
        if (m_app.mensagens)
            m_app.mensagens->mostrarErro(QStringLiteral("Erro 21011509. Favor reportar ao suporte"));
    }
}

// Handler for failures that reached no other code. textoParaUsuario decides whether the user hears
// of one: an empty result ends it silently. Nothing may escape from here, because an exception
// thrown while reporting a failure would have no one left to report it.
void TForm1::GlobalExceptionManager(const QString &mensagem)
{
    const std::optional<QString> texto = Falhas::textoParaUsuario(mensagem);
    if (!texto || !m_app.mensagens)
        return;
    try {
        m_app.mensagens->mostrarErro(*texto);
    } catch (...) {
        // The message window itself is busy or broken: the failure is not lost from the log.
        qWarning().noquote() << "Falha não exibida:" << *texto;
    }
}

QCoro::Task<> TForm1::pausarSegundos(double segundos)
{
    co_await m_app.relogio->pausarSegundos(segundos);
}

void TForm1::montarMenuLateral(QWidget *centro)
{
    splitv = new QFrame(centro);
    splitv->setObjectName(QStringLiteral("splitv"));
    splitv->setStyleSheet(QStringLiteral(
        "QFrame#splitv { background: #2b2b2b; } QFrame#splitv QLabel { color: #b0b0b0; font-weight: bold; padding: 8px 4px 2px 8px; }"
        "QFrame#splitv QToolButton { color: white; background: transparent; border: 0; padding: 10px 16px; text-align: left; }"
        "QFrame#splitv QToolButton:hover { background: #3d3d3d; }"));
    auto criar = [this](const QString &texto, const QString &dica) {
        auto *b = new QToolButton(splitv);
        b->setText(texto);
        b->setToolTip(dica);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        return b;
    };
    btnConfig = criar(QStringLiteral("Configurações"), QStringLiteral("Pontos de clique e textos do Whatsapp Web"));
    btnSobre = criar(QStringLiteral("Sobre o Pombalestro"), QString());
    btnTutorial = criar(QStringLiteral("Tutoriais em vídeo"), QStringLiteral("Whatsapp"));
    btnPombalestro = criar(QStringLiteral("Pombalestro"), QString());
    auto *layout = new QVBoxLayout(splitv);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new QLabel(QStringLiteral("Opções"), splitv));
    layout->addWidget(btnConfig);
    layout->addWidget(btnSobre);
    layout->addWidget(btnTutorial);
    // "Módulos" is there for the start-up only.
    grpModulos = new QWidget(splitv);
    auto *modulos = new QVBoxLayout(grpModulos);
    modulos->setContentsMargins(0, 0, 0, 0);
    modulos->addWidget(new QLabel(QStringLiteral("Módulos"), grpModulos));
    modulos->addWidget(btnPombalestro);
    btnPombalestro->setParent(grpModulos);
    grpModulos->hide();
    layout->addWidget(grpModulos);
    layout->addStretch(1);
    splitv->hide();

    popTutoriais = new QMenu(this);
    const QList<QPair<QString, QString>> tutoriais{
        {QStringLiteral("Apresentação e tutorial inicial"), QStringLiteral("tutorial apresentação")},
        {QStringLiteral("Novidades do Pombalestro 2022"), QStringLiteral("tutorial novidades")},
        {QStringLiteral("Tutorial: Envio em massa de arquivos individuais por contato"), QStringLiteral("tutorial arquivos individuais")},
    };
    for (const auto &t : tutoriais) {
        // Each menu action captures its own copy of the key. The address is looked up by
        // abrirTutorial at the click, so a configuration that changes after start-up is respected.
        const QString chave = t.second;
        popTutoriais->addAction(t.first, this, [this, chave]() { abrirTutorial(chave); });
    }

    connect(btnMenu, &QToolButton::clicked, this, &TForm1::btnMenuClick);
    connect(btnConfig, &QToolButton::clicked, this, &TForm1::btnConfigClick);
    connect(btnSobre, &QToolButton::clicked, this, &TForm1::btnSobreClick);
    connect(btnTutorial, &QToolButton::clicked, this, &TForm1::btnTutorialClick);
    connect(btnPombalestro, &QToolButton::clicked, this, [this]() { Falhas::iniciarDesacoplado(btnPombalestroClick()); });
}

// Only the target width is changed here. When a slide is already under way, its next step reads
// the new target, so a click halfway turns the menu round without a second animation.
void TForm1::btnMenuClick()
{
    m_menuAlvo = menuLateralAberto() ? 0 : 250;
    animarMenuLateral();
}

// Returns early only when the menu is both hidden and meant to be hidden; a menu that is still
// opening is sent back.
void TForm1::fecharMenuLateral()
{
    if (m_menuAlvo == 0 && !splitv->isVisible())
        return;
    m_menuAlvo = 0;
    animarMenuLateral();
}

// Makes one step and books the next until the width reaches the target. Opening from 0 to 250 goes
// 50, 100, 150, 200, 250: the first step at once, four by timer. m_animando is true just while a
// step is booked, which keeps a second caller from starting a parallel chain that would double the
// speed.
void TForm1::animarMenuLateral()
{
    if (m_animando)
        return;
    // Slides 50 pixels at a time towards the wanted width.
    if (m_menuLargura < m_menuAlvo)
        m_menuLargura = std::min(m_menuLargura + 50, m_menuAlvo);
    else if (m_menuLargura > m_menuAlvo)
        m_menuLargura = std::max(m_menuLargura - 50, m_menuAlvo);
    const int topo = pnBarraComandos->height();
    splitv->setGeometry(0, topo, m_menuLargura, centralWidget()->height() - topo);
    splitv->setVisible(m_menuLargura > 0);
    splitv->raise();
    if (m_menuLargura == m_menuAlvo)
        return;
    m_animando = true;
    // The booked step may fire after the window has been destroyed, so it goes through a guarded
    // pointer.
    QPointer<TForm1> eu(this);
    m_app.relogio->agendar(15, [eu]() {
        if (!eu)
            return;
        eu->m_animando = false;
        eu->animarMenuLateral();
    });
}

// Follows the new height but keeps the current width, so resizing in the middle of a slide does
// not make the menu jump.
void TForm1::resizeEvent(QResizeEvent *evento)
{
    QMainWindow::resizeEvent(evento);
    if (splitv && splitv->isVisible())
        splitv->setGeometry(0, pnBarraComandos->height(), m_menuLargura, centralWidget()->height() - pnBarraComandos->height());
}

void TForm1::btnConfigClick()
{
    // The click points assume the browser's fixed geometry; the sending work fixes it.
    if (travarJanelaWhatsapp)
        travarJanelaWhatsapp();
    m_app.frmConfig->show();
    m_app.frmConfig->raise();
    m_app.frmConfig->activateWindow();
}

void TForm1::btnSobreClick()
{
    m_app.frmSplash->exibirSobre();
}

// Opens the menu at the button's lower left corner, in global coordinates as popup expects. popup
// returns at once, unlike exec, so the caller is not held while the menu is open.
void TForm1::showPopMenu(QWidget *botao, QMenu *menu)
{
    QFont fonte = menu->font();
    fonte.setPointSize(12);
    menu->setFont(fonte);
    menu->popup(botao->mapToGlobal(QPoint(0, botao->height())));
}

void TForm1::btnTutorialClick()
{
    showPopMenu(btnTutorial, popTutoriais);
}

void TForm1::abrirTutorial(const QString &chave)
{
    if (!m_app.registro)
        return;
    EnderecoWeb::abrir(m_app.registro->getConfig(QStringLiteral("sistema"), chave), *m_app.mensagens, abrirEndereco);
}

// A drag has to be accepted here or Qt sends no drop. The test is coarse, any URL will do;
// dropEvent keeps just the local files.
void TForm1::dragEnterEvent(QDragEnterEvent *evento)
{
    if (evento->mimeData()->hasUrls())
        evento->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent *evento)
{
    // The paths are copied out now because the event and its data do not live until the timer
    // fires.
    QStringList caminhos;
    for (const QUrl &url : evento->mimeData()->urls()) {
        if (url.isLocalFile())
            caminhos << url.toLocalFile();
    }
    evento->acceptProposedAction();
    // The import runs after the drop has been answered: the program the files came from is not
    // kept waiting while a long list is read.
    QTimer::singleShot(0, this, [this, caminhos]() { Drag_Drop_File(caminhos); });
}

void TForm1::Drag_Drop_File(const QStringList &caminhos)
{
    // Dropping a.txt, b.csv, c.xlsx and d.txt, with the first two present, plans a.txt and b.csv
    // and stops at the spreadsheet. Then b.csv alone is imported, the spreadsheet message follows,
    // and d.txt is not looked at. The message does not depend on the list being free.
    const PlanoSoltura plano = ArquivosSoltos::planejar(caminhos, ArquivosSoltos::ehArquivoComum);
    // Each import replaces the list, so only the last file of the drop decides what the list
    // holds: reading the others (and answering their questions and errors) would be lost work,
    // hundreds of times over when a whole folder is dropped. The import empties the list only
    // once the file has been read.
    // Only the list page takes dropped lists, and not while a command works on the list.
    if (!plano.importar.isEmpty() && m_frmWhatsBasic && m_frmWhatsBasic->mostraListaDeEnvio()
        && m_frmWhatsBasic->listaLivre() && m_frmWhatsBasic->listaLivreParaAlterar() && importarLista)
        importarLista(plano.arquivoFinal());
    if (plano.planilhaEncontrada)
        m_app.mensagens->mostrarErro(ArquivosSoltos::mensagemPlanilha);
}

void TForm1::abrirArquivosDados(const QStringList &caminhos)
{
    if (caminhos.isEmpty())
        return;
    if (!m_iniciado) {
        m_arquivosAguardando << caminhos;
        return;
    }
    // The user asked for the file itself, not for a page: the list page takes it, as a drop there.
    if (m_frmWhatsBasic && m_frmWhatsBasic->listaLivre() && !m_frmWhatsBasic->mostraListaDeEnvio()) {
        m_frmWhatsBasic->pgPrincipal->setCurrentWidget(m_frmWhatsBasic->tsEnvio);
        m_frmWhatsBasic->pgEnvio->setCurrentWidget(m_frmWhatsBasic->tsLista);
    }
    Drag_Drop_File(caminhos);
    const QString final = ArquivosSoltos::planejar(caminhos, ArquivosSoltos::ehArquivoComum).arquivoFinal();
    if (m_frmWhatsBasic && !final.isEmpty() && m_frmWhatsBasic->arquivoDaLista() == final)
        qInfo().noquote() << QStringLiteral("Lista aberta: %1").arg(final);
}

void TForm1::atenderOutraCopia(const QStringList &caminhos)
{
    qInfo().noquote() << (caminhos.isEmpty() ? QStringLiteral("O Pombalestro foi aberto de novo: esta janela vem para a frente")
                                             : QStringLiteral("O Pombalestro foi aberto de novo com: %1").arg(caminhos.join(QStringLiteral(", "))));
    trazerParaFrente();
    abrirArquivosDados(caminhos);
}

void TForm1::trazerParaFrente()
{
    // A box or dialog that holds the program (the display-scale dialog hides this window) is
    // what the user must see.
    QWidget *alvo = QApplication::activeModalWidget();
    if (!alvo)
        alvo = this;
    if (!alvo->isVisible())
        return;
    if (alvo->isMinimized())
        alvo->setWindowState((alvo->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    alvo->raise();
    alvo->activateWindow();
}

void TForm1::mostrarAvisoAtualizacao()
{
    lbAtualizacao->setCursor(Qt::PointingHandCursor);
    lbAtualizacao->show();
}

// Called by eventFilter whenever the sender window is shown. Without an update server or a
// registry there is nothing to ask, and it returns without a message. The links are set before the
// task starts, so they are in place for whatever it does first.
void TForm1::abrirNotasOnline()
{
    if (!m_app.servidorAtualizacao || !m_app.registro)
        return;
    auto *notas = new TfrmNotasOnline(*m_app.servidorAtualizacao, *m_app.mensagens, *m_app.registro, *m_app.relogio, this);
    notas->abrirEndereco = abrirEndereco;
    notas->manterNaFrente = m_app.frmSplash;
    m_notas = notas;
    Falhas::iniciarDesacoplado(notas->exibirSeHouverNotas());
}

// Serves two watched objects. The sender window's Show event is noticed and passed on, since the
// window still needs it. A release on the update label is consumed, even when no action has been
// set for it.
bool TForm1::eventFilter(QObject *alvo, QEvent *evento)
{
    if (alvo == m_frmWhatsBasic && evento->type() == QEvent::Show)
        abrirNotasOnline();
    if (alvo == lbAtualizacao && evento->type() == QEvent::MouseButtonRelease) {
        if (aoClicarAtualizacao)
            aoClicarAtualizacao();
        return true;
    }
    return QMainWindow::eventFilter(alvo, evento);
}

QCoro::Task<> TForm1::operacoesIniciais()
{
    QPointer<TForm1> eu(this);
    m_app.frmConfig->setIniFile(QStringLiteral("Configurações"), QStringLiteral("config"));
    QCoreApplication::processEvents();
    fecharMenuLateral();

    try {
        setWindowTitle(QStringLiteral("Pombalestro - ") + versao + QStringLiteral(" - Build: ") + QString::number(build));
    } catch (...) {
        m_app.mensagens->mostrarErro(QStringLiteral("Erro 21011510. Favor reportar ao suporte"));
    }
    QCoreApplication::processEvents();

    const bool novaVersao = co_await m_app.dtmPrincipal->checkUpdates();
    if (!eu)
        co_return;
    if (novaVersao)
        mostrarAvisoAtualizacao();
    QCoreApplication::processEvents();

    ArquivosRuntime::criarPastasTrabalho(m_app.pastas);
    // The accounts are known from the start: "Abrir Whatsapp Web" lists them.
    m_app.frmConfigEnvio->loadConfig();

    co_await btnPombalestroClick();
    if (!eu)
        co_return;
    QCoreApplication::processEvents();
    co_await btnNavegadorClick();
    if (!eu)
        co_return;
    btnOrganizarClick();
    if (m_frmWhatsBasic)
        m_frmWhatsBasic->btnNovaListaClick();

    TfrmEscala *escala = m_app.frmEscala;
    if (!escala->escalaCheck()) {
        hide();
        escala->aoLiberar = [eu]() {
            if (eu)
                eu->showMaximized();
        };
        escala->aoEncerrar = [eu]() {
            if (eu)
                eu->encerrarPrograma();
        };
        escala->open();
        co_await qCoro(escala, &QDialog::finished);
        if (!eu)
            co_return;
    }
    // Told once, when the windows are in place: the next start finds nothing new to add.
    const QString avisoConfig = m_app.novasConfiguracoes.aviso();
    if (!avisoConfig.isEmpty()) {
        co_await m_app.mensagens->mostrarInformacaoAssinc(avisoConfig);
        if (!eu)
            co_return;
    }
    // A run the last session did not finish (a crash, a kill): its list's outcomes can come back.
    if (m_frmWhatsBasic)
        m_frmWhatsBasic->verificarEnvioInterrompido();
    m_iniciado = true;
    abrirArquivosDados(std::exchange(m_arquivosAguardando, {}));
}

void TForm1::registrarConfiguracoesNovas()
{
    // Into the log of the first sender window only: the start's findings are told once.
    if (m_configNovasNoLog || !m_frmWhatsBasic)
        return;
    m_configNovasNoLog = true;
    const NovasConfiguracoes &novas = m_app.novasConfiguracoes;
    for (const QString &linha : novas.linhasLog())
        m_frmWhatsBasic->setLogGeral(linha, CorLog::Preto);
    for (const QString &falha : novas.falhas)
        m_frmWhatsBasic->setLogGeral(falha, CorLog::Erro);
}

// A frame that QMdiArea makes for a widget deletes itself, content included, when closed. That is
// switched off here so the browser survives closing its frame and can be shown again;
// btnPombalestroClick switches it back on for the sender window.
QMdiSubWindow *TForm1::subjanelaDo(QWidget *janela)
{
    QMdiSubWindow *sub = m_mdi->addSubWindow(janela);
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    return sub;
}

QCoro::Task<> TForm1::btnPombalestroClick()
{
    if (!m_frmWhatsBasic) {
        m_frmWhatsBasic = new TfrmWhatsBasic(*m_app.mensagens, *m_app.seletores, *m_app.frmProgress,
                                             *m_app.areaTransferencia, *m_app.relogio, m_app.pastas);
        m_frmWhatsBasic->frmListaExclusao = m_app.frmListaExclusao;
        m_frmWhatsBasic->frmInput = m_app.frmInput;
        QPointer<TfrmWhatsBasic> envio(m_frmWhatsBasic);
        if (!importarLista)
            importarLista = [envio](const QString &caminho) {
                if (envio)
                    envio->abrirArquivoSolto(caminho);
            };
        m_app.frmConfigEnvio->ligarEnvio(m_frmWhatsBasic->gridDados, &m_frmWhatsBasic->gNegGrid,
                                         [envio]() { return envio ? envio->mmoMensagem->toPlainText() : QString(); });
        connect(m_app.frmConfigEnvio, &TfrmConfigEnvio::log, m_frmWhatsBasic, &TfrmWhatsBasic::setLogGeral);
        if (m_app.frmNavegador && m_app.registro) {
            QPointer<TForm1> principal(this);
            TfrmWhatsBasic::LigacaoEnvio ligacao;
            ligacao.navegador = &m_app.frmNavegador->navegador();
            ligacao.registro = m_app.registro;
            ligacao.configEnvio = m_app.frmConfigEnvio;
            ligacao.travarJanelaWhatsapp = [principal]() {
                if (principal && principal->travarJanelaWhatsapp)
                    principal->travarJanelaWhatsapp();
            };
            m_app.frmNavegador->travarGeometriaDoEnvio = [principal]() {
                return principal ? principal->travarJanelaNavegadorComVolta() : std::function<void()>();
            };
            ligacao.abrirWhatsappWeb = [principal]() {
                if (principal)
                    Falhas::iniciarDesacoplado(principal->abrirWhatsappWeb());
            };
            ligacao.habilitarNavegador = [principal](bool habilitado) {
                if (principal)
                    principal->habilitarNavegador(habilitado);
            };
            ligacao.navegadorDaConta = [principal](const ContaEnvio &conta) -> Navegador * {
                return principal ? principal->navegadorDaContaParaEnvio(conta) : nullptr;
            };
            ligacao.abrirWhatsappWebDaConta = [principal](const ContaEnvio &conta) {
                if (principal)
                    Falhas::iniciarDesacoplado(principal->abrirWhatsappWebDaConta(conta));
            };
            m_frmWhatsBasic->ligarEnvio(ligacao);
            connect(&m_app.frmConfigEnvio->config(), &ConfigEnvio::mudou, this, &TForm1::atualizarContas);
            atualizarContas();
        }
        // A run brings the sender window to the front, beside the browser, and keeps the layout.
        QPointer<TForm1> eu(this);
        m_app.frmConfigEnvio->agenda().antesDoEnvio = [eu]() {
            if (!eu)
                return;
            eu->btnOrganizarClick();
            eu->btnOrganizar->setEnabled(false);
        };
        m_app.frmConfigEnvio->agenda().depoisDoEnvio = [eu]() {
            if (eu)
                eu->btnOrganizar->setEnabled(true);
        };
        m_subEnvio = subjanelaDo(m_frmWhatsBasic);
        m_subEnvio->setAttribute(Qt::WA_DeleteOnClose, true);
        registrarConfiguracoesNovas();
        // Every showing of the sender window brings the development notes.
        m_frmWhatsBasic->installEventFilter(this);
    }
    m_subEnvio->show();
    QCoreApplication::processEvents();
    QPointer<TForm1> eu(this);
    co_await m_app.relogio->esperar(100);
    if (eu)
        fecharMenuLateral();
}

// Arranges the windows only after navigation and a further pause of three seconds; the pointer is
// tested after both waits because either can outlast the window.
QCoro::Task<> TForm1::btnNavegadorClick()
{
    QPointer<TForm1> eu(this);
    co_await abrirWhatsappWeb();
    if (!eu)
        co_return;
    co_await m_app.relogio->pausarSegundos(3);
    if (eu)
        btnOrganizarClick();
}

void TForm1::mostrarNavegador()
{
    TfrmNavegador *navegador = m_app.frmNavegador;
    // A browser made independent has left its frame, which stays hidden.
    const bool independente = m_subNavegador && m_subNavegador->widget() != navegador;
    if (!independente) {
        // The frame is made once and reused. While the browser is independent the whole block is
        // skipped, and only the browser's own window is shown.
        if (!m_subNavegador) {
            m_subNavegador = subjanelaDo(navegador);
            m_subNavegador->setWindowTitle(navegador->windowTitle());
        }
        m_subNavegador->showNormal();
        m_subNavegador->raise();
    }
    navegador->exibir();
}

TfrmNavegador *TForm1::navegadorDaConta(const ContaEnvio &conta)
{
    if (conta.primeira())
        return m_app.frmNavegador;
    if (!m_app.navegadoresContas)
        return nullptr;
    TfrmNavegador *navegador = m_app.navegadoresContas->janela(conta);
    if (navegador)
        mostrarNavegadorDaConta(navegador);
    return navegador;
}

Navegador *TForm1::navegadorDaContaParaEnvio(const ContaEnvio &conta)
{
    TfrmNavegador *navegador = navegadorDaConta(conta);
    if (!navegador)
        return nullptr;
    if (!conta.primeira()) {
        // Put where the click points hold, once: a run asking again does not pull the window back
        // from where the user moved it.
        QMdiSubWindow *sub = m_subContas.value(conta.id);
        const int altura = navegador->view() ? navegador->view()->height() : 0;
        if (sub && sub->widget() == navegador && (sub->width() != 910 || altura != 514))
            travarJanela(sub, navegador, margemDe(navegador));
    }
    return &navegador->navegador();
}

int TForm1::margemDe(TfrmNavegador *navegador) const
{
    if (!navegador || navegador == m_app.frmNavegador)
        return 60;
    // Each account's window a little further left, so that every one shows a part of its own.
    const QList<ContaEnvio> contas = m_app.frmConfigEnvio ? m_app.frmConfigEnvio->config().contas() : QList<ContaEnvio>();
    int posicao = 1;
    for (int i = 0; i < contas.size(); ++i)
        if (contas.at(i).id == navegador->idConta())
            posicao = i;
    return 60 + 120 * std::max(1, posicao);
}

void TForm1::mostrarNavegadorDaConta(TfrmNavegador *navegador)
{
    if (!navegador)
        return;
    const QString id = navegador->idConta();
    QPointer<QMdiSubWindow> sub = m_subContas.value(id);
    const bool independente = sub && sub->widget() != navegador;
    if (!independente) {
        if (!sub) {
            sub = subjanelaDo(navegador);
            m_subContas.insert(id, sub);
            QPointer<TForm1> eu(this);
            navegador->travarGeometriaDoEnvio = [eu, n = QPointer<TfrmNavegador>(navegador)]() {
                return eu && n ? eu->travarJanelaComVolta(n) : std::function<void()>();
            };
            navegador->setRegistro(m_app.registro);
            connect(navegador, &TfrmNavegador::ativada, this, &TForm1::fecharMenuLateral);
        }
        sub->setWindowTitle(navegador->windowTitle());
        sub->showNormal();
        sub->raise();
    }
    navegador->exibir();
}

QCoro::Task<> TForm1::abrirWhatsappWebDaConta(ContaEnvio conta)
{
    if (conta.primeira()) {
        co_await abrirWhatsappWeb();
        co_return;
    }
    QPointer<TfrmNavegador> navegador(navegadorDaConta(conta));
    if (!navegador || !m_app.registro)
        co_return;
    const QString endereco = m_app.registro->getConfig(QStringLiteral("sistema"), QStringLiteral("endereço web"));
    co_await navegador->navegar(endereco, true);
    if (navegador)
        QCoreApplication::processEvents();
}

QCoro::Task<> TForm1::btnNavegadorDaContaClick(ContaEnvio conta)
{
    if (conta.primeira()) {
        co_await btnNavegadorClick();
        co_return;
    }
    QPointer<TForm1> eu(this);
    co_await abrirWhatsappWebDaConta(conta);
    if (!eu)
        co_return;
    co_await m_app.relogio->pausarSegundos(3);
    if (eu)
        btnOrganizarClick();
}

void TForm1::atualizarContas()
{
    if (!m_app.frmConfigEnvio)
        return;
    const QList<ContaEnvio> contas = m_app.frmConfigEnvio->config().contas();
    const bool varias = contas.size() > 1;
    // With one account the browser is the "Navegador Web" it always was.
    if (m_app.frmNavegador) {
        m_app.frmNavegador->setConta(QString(), varias ? contas.first().nome : QString());
        if (m_subNavegador)
            m_subNavegador->setWindowTitle(m_app.frmNavegador->windowTitle());
    }
    for (const ContaEnvio &conta : contas) {
        TfrmNavegador *janela = m_app.navegadoresContas ? m_app.navegadoresContas->existente(conta.id) : nullptr;
        if (!janela || conta.primeira())
            continue;
        janela->setConta(conta.id, conta.nome);
        if (QMdiSubWindow *sub = m_subContas.value(conta.id))
            sub->setWindowTitle(janela->windowTitle());
    }
    popContas->clear();
    for (const ContaEnvio &conta : contas) {
        const QString texto = conta.ativa ? conta.nome : conta.nome + QStringLiteral(" (inativa)");
        popContas->addAction(texto, this, [this, conta]() { Falhas::iniciarDesacoplado(btnNavegadorDaContaClick(conta)); });
    }
    btnNavegador->setMenu(varias ? popContas : nullptr);
    btnNavegador->setPopupMode(varias ? QToolButton::MenuButtonPopup : QToolButton::DelayedPopup);
}

QList<QWidget *> TForm1::paginasDosNavegadores() const
{
    QList<QWidget *> paginas;
    if (m_app.frmNavegador && m_app.frmNavegador->view())
        paginas << m_app.frmNavegador->view();
    if (m_app.navegadoresContas)
        for (TfrmNavegador *n : m_app.navegadoresContas->janelas())
            if (n->view())
                paginas << n->view();
    return paginas;
}

void TForm1::btnOrganizarClick()
{
    if (m_subEnvio) {
        m_subEnvio->setFocus();
        m_subEnvio->raise();
    }
    // Pending shows and resizes are handled first, so visibility and the viewport size read below
    // are current.
    QCoreApplication::processEvents();
    // Side by side across the whole frame, sender first.
    QList<QMdiSubWindow *> janelas;
    // Sender and browser get the leftmost places; other visible windows follow in the MDI area's
    // order. Hidden ones are left out so they leave no gap.
    for (QMdiSubWindow *sub : {m_subEnvio.data(), m_subNavegador.data()}) {
        if (sub && sub->isVisible())
            janelas << sub;
    }
    for (QMdiSubWindow *sub : m_mdi->subWindowList()) {
        if (sub->isVisible() && !janelas.contains(sub))
            janelas << sub;
    }
    // Also keeps the division below from dividing by zero.
    if (janelas.isEmpty())
        return;
    const QRect area = m_mdi->viewport()->rect();
    const int largura = area.width() / static_cast<int>(janelas.size());
    for (int i = 0; i < janelas.size(); ++i) {
        QMdiSubWindow *sub = janelas.at(i);
        sub->showNormal();
        // The last window takes what the integer division left over. In an area 1000 wide, three
        // windows start at 0, 333 and 666, and the last is 334 wide, so no strip stays empty at
        // the right.
        const int direita = i == janelas.size() - 1 ? area.width() : (i + 1) * largura;
        sub->setGeometry(i * largura, 0, direita - i * largura, area.height());
    }
}

void TForm1::SpeedButton3Click()
{
    if (m_app.mensagens->confirmar(QStringLiteral("Fechar o Pombalestro?")))
        encerrarPrograma();
}

void TForm1::closeEvent(QCloseEvent *evento)
{
    // An edited list is offered to be saved, unless the session is ending (a logout cannot wait
    // for an answer; the run journal keeps the outcomes for the next start).
    if (m_frmWhatsBasic && !m_encerrandoPorSinal) {
        if (!m_frmWhatsBasic->salvarAlteracoesSeNecessario()) {
            evento->ignore();
            return;
        }
    }
    if (m_frmWhatsBasic)
        m_frmWhatsBasic->dispensarPerguntaAoFechar();
    TfrmNavegador *navegador = m_app.frmNavegador;
    if (m_subNavegador)
        m_subNavegador->hide();
    QCoreApplication::processEvents();
    for (const QPointer<QMdiSubWindow> &sub : std::as_const(m_subContas))
        if (sub)
            sub->hide();
    NavegadoresContas *contas = m_app.navegadoresContas;
    const bool primeiroIniciado = navegador && navegador->gIniciou;
    if (primeiroIniciado && !navegador->FClosing)
        navegador->fecharNavegador();
    if (contas)
        contas->fecharTodas();
    const auto fechados = [navegador, primeiroIniciado, contas]() {
        return (!primeiroIniciado || navegador->FCanClose) && (!contas || contas->todasFechadas());
    };
    // Bounded, so a browser that never answers cannot freeze the program at exit.
    QElapsedTimer espera;
    espera.start();
    while (!fechados() && espera.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
        if (!fechados())
            QThread::msleep(100);
    }
    m_navegadorFechado = true;
    evento->accept();
}

// The flag has to be set before closing starts, because closeEvent reads it to skip the save
// question.
void TForm1::encerrarPorSinal()
{
    m_encerrandoPorSinal = true;
    encerrarPrograma();
}

void TForm1::encerrarPrograma()
{
    // Through the main window's close, so the browser gets its close handshake; "Cancelar" to the
    // save question keeps the program open.
    if (close())
        QCoreApplication::quit();
}

bool TForm1::ehNumero(const QString &valor)
{
    return TdtmExtrator::ehNumero(valor);
}

// Extracts contacts into the sender window's list, creating that window first when needed. The
// window is tested again after the wait, as it may have been closed meanwhile.
QCoro::Task<> TForm1::extracaoBrutaTelefones()
{
    QPointer<TForm1> eu(this);
    if (!m_frmWhatsBasic)
        co_await btnPombalestroClick();
    if (!eu || !m_frmWhatsBasic)
        co_return;
    QPointer<TfrmWhatsBasic> envio(m_frmWhatsBasic);
    // Numbers are added to the list: not while a run holds it.
    if (!envio->listaLivreParaAlterar())
        co_return;
    // The date is read before the extraction starts, so a run that passes midnight works with one
    // date throughout.
    const QDate hoje = m_app.relogio->agora().date();
    // Lives in the coroutine's frame, so it lasts across the wait and is released when the
    // extraction ends, also by an exception.
    PaginaOcupada ocupada(envio->tsLista);
    co_await m_app.dtmExtrator->extracaoBrutaTelefones(m_app.frmNavegador->navegador(), &envio->tabela(),
                                                        envio->gNegGrid, hoje);
}

namespace {
// Swallows what the user does on the browser's page during a run; the run's own clicks and keys
// are posted by the program, not spontaneous, and still arrive.
class BloqueioNavegador : public QObject
{
public:
    BloqueioNavegador(std::function<QList<QWidget *>()> paginas, QObject *parent)
        : QObject(parent), m_paginas(std::move(paginas))
    {
    }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (!evento->spontaneous())
            return false;
        switch (evento->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::TouchBegin:
            break;
        default:
            return false;
        }
        auto *alvo = qobject_cast<QWidget *>(objeto);
        if (!alvo)
            return false;
        for (QWidget *pagina : m_paginas())
            if (pagina && (alvo == pagina || pagina->isAncestorOf(alvo)))
                return true;
        return false;
    }

private:
    // Asked at each event: an account's window made during the run is covered too.
    std::function<QList<QWidget *>()> m_paginas;
};
} // namespace

void TForm1::habilitarNavegador(bool habilitado)
{
    if (habilitado) {
        delete m_bloqueioNavegador;
        m_bloqueioNavegador = nullptr;
        return;
    }
    if (m_bloqueioNavegador || !m_app.frmNavegador)
        return;
    QPointer<TForm1> eu(this);
    m_bloqueioNavegador = new BloqueioNavegador(
        [eu]() { return eu ? eu->paginasDosNavegadores() : QList<QWidget *>(); }, this);
    qApp->installEventFilter(m_bloqueioNavegador);
}

void TForm1::travarJanelaNavegador()
{
    TfrmNavegador *navegador = m_app.frmNavegador;
    if (!navegador || !m_subNavegador)
        return;
    travarJanela(m_subNavegador, navegador, 60);
}

void TForm1::travarJanela(QMdiSubWindow *sub, TfrmNavegador *navegador, int margem)
{
    const Qt::WindowFlags bordas = Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
    if (sub->windowFlags() != bordas) {
        sub->setWindowFlags(bordas);
        sub->show();
    }
    sub->showNormal();
    sub->resize(910, 635);
    sub->move(std::max(0, m_mdi->viewport()->width() - sub->width() - margem), 5);
    QCoreApplication::processEvents();
    // The click points assume a page area of exactly 514 pixels.
    if (QWidget *pagina = navegador->view()) {
        const int diferenca = 514 - pagina->height();
        if (diferenca != 0) {
            sub->resize(sub->width(), sub->height() + diferenca);
            QCoreApplication::processEvents();
        }
    }
}

std::function<void()> TForm1::travarJanelaNavegadorComVolta()
{
    return travarJanelaComVolta(m_app.frmNavegador);
}

std::function<void()> TForm1::travarJanelaComVolta(TfrmNavegador *navegador)
{
    if (!navegador)
        return {};
    const bool primeiro = navegador == m_app.frmNavegador;
    QPointer<QMdiSubWindow> sub = primeiro ? m_subNavegador : m_subContas.value(navegador->idConta());
    if (!sub)
        return {};
    const Qt::WindowFlags bordas = sub->windowFlags();
    const QRect lugar = sub->geometry();
    const Qt::WindowStates estado = sub->windowState();
    travarJanela(sub, navegador, margemDe(navegador));
    return [sub, bordas, lugar, estado]() {
        if (!sub)
            return;
        if (sub->windowFlags() != bordas) {
            sub->setWindowFlags(bordas);
            sub->show();
        }
        sub->setWindowState(Qt::WindowNoState);
        sub->setGeometry(lugar);
        sub->setWindowState(estado);
    };
}

// The browser is shown even without a registry, but then no address is known and nothing is
// loaded. After the wait only the local guarded pointer is read, so the coroutine can finish
// although the main window is gone.
QCoro::Task<> TForm1::abrirWhatsappWeb()
{
    TfrmNavegador *navegador = m_app.frmNavegador;
    if (!navegador)
        co_return;
    mostrarNavegador();
    if (!m_app.registro)
        co_return;
    const QString endereco = m_app.registro->getConfig(QStringLiteral("sistema"), QStringLiteral("endereço web"));
    QPointer<TfrmNavegador> vivo(navegador);
    co_await navegador->navegar(endereco, true);
    if (vivo)
        QCoreApplication::processEvents();
}

// Makes sure the sender window exists and is visible before the validation starts on its list. The
// second test after the wait covers both the main window and the sender window disappearing
// meanwhile.
QCoro::Task<> TForm1::btnDadosClick()
{
    QPointer<TForm1> eu(this);
    if (!m_frmWhatsBasic) {
        co_await btnPombalestroClick();
        if (!eu || !m_frmWhatsBasic)
            co_return;
    }
    if (m_subEnvio)
        m_subEnvio->show();
    co_await m_frmWhatsBasic->validarNumeros();
}
