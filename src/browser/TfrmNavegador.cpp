#include "browser/TfrmNavegador.h"

#include "browser/ClienteTreino.h"
#include "browser/LeitorPontosPagina.h"
#include "browser/TfrmVerificacaoConfig.h"
#include "core/AbortoSilencioso.h"
#include "core/Registro.h"
#include "data/PontoClique.h"
#include "browser/MarcadorPonto.h"
#include "browser/PaginaNavegador.h"
#include "browser/PontoClique.h"
#include "core/Falhas.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QFileDialog>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {
// Name of the property that marks widgets titled by descobrirRender, so it can later take back its
// own titles and no others.
const char *const marcaRender = "pombalestroRender";
} // namespace

// Also the first text of the address field, so the first show of the window opens the practice
// page unless the field has been changed.
QString TfrmNavegador::enderecoInicial()
{
    return ClienteTreino::endereco + QLatin1Char('/');
}

TfrmNavegador::TfrmNavegador(const QString &pastaCache, Relogio &relogio, Mensagens &mensagens,
                             AreaTransferencia &areaTransferencia, QWidget *parent)
    : TfrmNavegador(pastaCache, perfilPrincipal, relogio, mensagens, areaTransferencia, parent)
{
}

TfrmNavegador::TfrmNavegador(const QString &pastaCache, const QString &nomePerfil, Relogio &relogio,
                             Mensagens &mensagens, AreaTransferencia &areaTransferencia, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmNavegador"));
    setWindowTitle(QStringLiteral("Navegador Web"));
    gNegNavegador = std::make_unique<CLNegNavegador>(*this, relogio, mensagens, areaTransferencia);
    FCanClose = false;
    FClosing = false;
    montarJanela();
    criarPerfil(pastaCache, nomePerfil);
    criarNavegador();
    resize(1059, 684);
    if (QScreen *tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());
}

TfrmNavegador::~TfrmNavegador()
{
    // Pages go before their profile, or the profile's storage is not written out.
    delete CEFWindowParent1;
    CEFWindowParent1 = nullptr;
    // The page is a child of the view and was deleted with it, so only the pointer is left to
    // clear.
    m_pagina = nullptr;
    delete m_perfil;
    m_perfil = nullptr;
}

void TfrmNavegador::montarJanela()
{
    auto *tudo = new QVBoxLayout(this);
    tudo->setContentsMargins(0, 0, 0, 0);
    tudo->setSpacing(0);

    pgMain = new QTabWidget(this);
    pgMain->setObjectName(QStringLiteral("pgMain"));
    pgMain->setDocumentMode(true);
    TabSheet1 = new QWidget();
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2 = new QWidget();
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    pgMain->addTab(TabSheet1, QStringLiteral("Navegador"));
    pgMain->addTab(TabSheet2, QStringLiteral("Código-fonte"));
    tudo->addWidget(pgMain, 1);

    AddressPnl = new QWidget(TabSheet1);
    AddressPnl->setObjectName(QStringLiteral("AddressPnl"));
    AddressPnl->setFixedHeight(30);
    // Stays disabled until criarNavegador has made a view, so the user cannot ask for an address
    // with no engine behind the bar.
    AddressPnl->setEnabled(false);
    auto criarBotao = [this](const QString &nome, const QString &texto) {
        auto *b = new QToolButton(AddressPnl);
        b->setObjectName(nome);
        b->setText(texto);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        return b;
    };
    btnVoltar = criarBotao(QStringLiteral("btnVoltar"), QStringLiteral("<"));
    edtUrl = new QLineEdit(AddressPnl);
    edtUrl->setObjectName(QStringLiteral("edtUrl"));
    edtUrl->setText(enderecoInicial());
    SpeedButton1 = criarBotao(QStringLiteral("SpeedButton1"), QStringLiteral("Gerenciador"));
    btnReload = criarBotao(QStringLiteral("btnReload"), QStringLiteral("Recarregar"));
    GoBtn = criarBotao(QStringLiteral("GoBtn"), QStringLiteral("Ir"));
    btnOpcoes = criarBotao(QStringLiteral("btnOpcoes"), QStringLiteral("Mais opções"));
    auto *barra = new QHBoxLayout(AddressPnl);
    barra->setContentsMargins(2, 2, 2, 2);
    barra->setSpacing(2);
    barra->addWidget(btnVoltar);
    barra->addWidget(edtUrl, 1);
    barra->addWidget(SpeedButton1);
    barra->addWidget(btnReload);
    barra->addWidget(GoBtn);
    barra->addWidget(btnOpcoes);

    // The page area starts right under the address bar: click points and the marker rely on it.
    pnNavegador = new QWidget(TabSheet1);
    pnNavegador->setObjectName(QStringLiteral("pnNavegador"));
    // The view is not in a layout. The event filter watches this panel's resizes and sets the
    // view's geometry by hand, which is what lets the view be taller than the panel.
    pnNavegador->installEventFilter(this);
    auto *aba = new QVBoxLayout(TabSheet1);
    aba->setContentsMargins(0, 0, 0, 0);
    aba->setSpacing(0);
    aba->addWidget(AddressPnl);
    aba->addWidget(pnNavegador, 1);

    mmoFonte = new QPlainTextEdit(TabSheet2);
    mmoFonte->setObjectName(QStringLiteral("mmoFonte"));
    QFont consolas(QStringLiteral("Consolas"));
    consolas.setStyleHint(QFont::Monospace);
    consolas.setPixelSize(13);
    mmoFonte->setFont(consolas);
    auto *fonte = new QVBoxLayout(TabSheet2);
    fonte->setContentsMargins(0, 0, 0, 0);
    fonte->addWidget(mmoFonte);

    pnStatus = new QWidget(this);
    pnStatus->setObjectName(QStringLiteral("pnStatus"));
    pnStNavegador = new QLabel(QStringLiteral(" STATUS:"), pnStatus);
    pnStNavegador->setObjectName(QStringLiteral("pnStNavegador"));
    lbTamanho = new QLabel(pnStatus);
    lbTamanho->setObjectName(QStringLiteral("lbTamanho"));
    lbTamanho->setAlignment(Qt::AlignCenter);
    SpeedButton2 = new QToolButton(pnStatus);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setText(QStringLiteral("pos. padrão"));
    ckbRolarBaixo = new QCheckBox(QStringLiteral("Rolar para baixo"), pnStatus);
    ckbRolarBaixo->setObjectName(QStringLiteral("ckbRolarBaixo"));
    edtMouse = new QLineEdit(QStringLiteral("0,0"), pnStatus);
    edtMouse->setObjectName(QStringLiteral("edtMouse"));
    edtMouse->setFixedWidth(90);
    auto *status = new QHBoxLayout(pnStatus);
    status->setContentsMargins(2, 1, 2, 1);
    status->addWidget(pnStNavegador);
    status->addWidget(lbTamanho, 1);
    status->addWidget(SpeedButton2);
    status->addWidget(ckbRolarBaixo);
    status->addWidget(edtMouse);
    tudo->addWidget(pnStatus);

    // The marker belongs to the tab but not to its layout, so it floats over the page and its
    // coordinates include the address bar. It starts at (0, 30) on the tab, which is page point
    // (0, 0).
    pnMouse = new MarcadorPonto(TabSheet1);
    pnMouse->move(0, AddressPnl->height());
    pnMouse->raise();

    popOpcoes = new QMenu(this);
    popOpcoes->setObjectName(QStringLiteral("popOpcoes"));
    mnuExibirFonte = popOpcoes->addAction(QStringLiteral("Exibir código-fonte"));
    mnuObterTexto = popOpcoes->addAction(QStringLiteral("Obter texto da página"));
    mnuPosicaoMouse = popOpcoes->addAction(QStringLiteral("Exibir posição relativa do mouse"));
    popOpcoes->addSeparator();
    mnuJanelaIndependente = popOpcoes->addAction(QStringLiteral("Tornar janela independente"));
    mnuClienteTreino = popOpcoes->addAction(QStringLiteral("Abrir cliente de treino"));
    mnuVerificarConfig = popOpcoes->addAction(QStringLiteral("Verificar configuração"));

    // Retries the creation of the browser. It is not started here but in showEvent, when the
    // browser could not be made.
    Timer1 = new QTimer(this);
    Timer1->setInterval(2000);
    // Runs from the start; its handler does nothing while the scroll box is unticked.
    tmScroll = new QTimer(this);
    tmScroll->setInterval(1000);

    connect(GoBtn, &QToolButton::clicked, this, [this]() { Falhas::iniciarDesacoplado(GoBtnClick()); });
    // Uses the same handler as GoBtn, so it goes to whatever the address field holds, which may
    // differ from the page shown.
    connect(btnReload, &QToolButton::clicked, this, [this]() { Falhas::iniciarDesacoplado(GoBtnClick()); });
    // returnPressed swallows the key, so Enter does not reach anything else.
    connect(edtUrl, &QLineEdit::returnPressed, this, [this]() { Falhas::iniciarDesacoplado(GoBtnClick()); });
    connect(btnVoltar, &QToolButton::clicked, this, &TfrmNavegador::btnVoltarClick);
    connect(SpeedButton1, &QToolButton::clicked, this, &TfrmNavegador::SpeedButton1Click);
    connect(btnOpcoes, &QToolButton::clicked, this, &TfrmNavegador::btnOpcoesClick);
    connect(SpeedButton2, &QToolButton::clicked, this, &TfrmNavegador::SpeedButton2Click);
    connect(mnuExibirFonte, &QAction::triggered, this, [this]() { Falhas::iniciarDesacoplado(mnuExibirFonteClick()); });
    connect(mnuObterTexto, &QAction::triggered, this, [this]() { Falhas::iniciarDesacoplado(mnuObterTextoClick()); });
    connect(mnuPosicaoMouse, &QAction::triggered, this, &TfrmNavegador::mnuPosicaoMouseClick);
    connect(mnuJanelaIndependente, &QAction::triggered, this, &TfrmNavegador::mnuJanelaIndependenteClick);
    connect(mnuClienteTreino, &QAction::triggered, this, [this]() { Falhas::iniciarDesacoplado(mnuClienteTreinoClick()); });
    connect(mnuVerificarConfig, &QAction::triggered, this, &TfrmNavegador::mnuVerificarConfigClick);
    connect(pnMouse, &MarcadorPonto::arrastado, this, &TfrmNavegador::pnMouseArrastado);
    connect(Timer1, &QTimer::timeout, this, &TfrmNavegador::Timer1Timer);
    connect(tmScroll, &QTimer::timeout, this, &TfrmNavegador::tmScrollTimer);
    tmScroll->start();
}

void TfrmNavegador::criarPerfil(const QString &pastaCache, const QString &nomePerfil)
{
    ClienteTreino::registrarEsquema();
    m_perfil = new QWebEngineProfile(nomePerfil);
    m_perfil->setPersistentStoragePath(pastaCache);
    m_perfil->setCachePath(pastaCache);
    m_perfil->setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);
    m_perfil->setHttpAcceptLanguage(QStringLiteral("pt-BR,pt;q=0.9"));
    m_treino = new ClienteTreino(this);
    m_perfil->installUrlSchemeHandler(ClienteTreino::esquema, m_treino);
}

// Returns true when a view exists, whether made now or earlier, so the constructor, showEvent and
// the timer can all call it without making a second one. False means there is no profile or the
// window is closing.
bool TfrmNavegador::criarNavegador()
{
    if (CEFWindowParent1)
        return true;
    if (!m_perfil || FClosing)
        return false;
    CEFWindowParent1 = new QWebEngineView(pnNavegador);
    CEFWindowParent1->setObjectName(QStringLiteral("CEFWindowParent1"));
    m_pagina = new PaginaNavegador(m_perfil, CEFWindowParent1);
    m_pagina->aoAntesDeSair = [this]() { return responderAntesDeSair(); };
    m_pagina->settings()->setAttribute(QWebEngineSettings::AutoLoadImages, true);
    CEFWindowParent1->setPage(m_pagina);
    CEFWindowParent1->setGeometry(pnNavegador->rect());
    CEFWindowParent1->show();
    pnMouse->raise();

    connect(m_pagina, &QWebEnginePage::loadStarted, this, [this]() { gLoading = true; });
    connect(m_pagina, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        // Cleared for a failed load as well, so a wait on this flag ends either way; only a good
        // load raises the count. One navigation can raise it twice, here and on the address
        // change, so the count shows that the page changed, not how many pages were opened.
        gLoading = false;
        if (ok)
            ++gPaginasConfirmadas;
        // With no window manager nothing gives the window the keyboard focus; the first page does.
        if (ok && !m_carregouUmaVez && isVisible()) {
            m_carregouUmaVez = true;
            window()->activateWindow();
        }
    });
    connect(m_pagina, &QWebEnginePage::urlChanged, this, [this](const QUrl &url) {
        // The engine reports a new address once the new page has replaced the old one.
        ++gPaginasConfirmadas;
        gCurrentUrl = url.toString();
        // The field follows redirects, and any text being typed in it is replaced.
        edtUrl->setText(gCurrentUrl);
    });
    // The browser exists: the address bar can be used (after the constructor has finished).
    QTimer::singleShot(0, this, [this]() { AddressPnl->setEnabled(true); });
    return true;
}

// The first page is loaded here and not in the constructor, so a window that is not shown loads
// nothing by itself. Later shows find an address already in the page and leave it alone.
void TfrmNavegador::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    gIniciou = true;
    if (!criarNavegador()) {
        Timer1->start();
        return;
    }
    m_pagina->settings()->setAttribute(QWebEngineSettings::AutoLoadImages, true);
    if (m_pagina->url().isEmpty())
        carregar(edtUrl->text());
}

// Stops the timer first and starts it again only if the browser still cannot be made and the
// window is not closing. Tries are thus 2 seconds apart and end with the first success.
void TfrmNavegador::Timer1Timer()
{
    Timer1->stop();
    // Qt does not carry exceptions from a slot through its event loop, so they must end here.
    try {
        if (criarNavegador()) {
            m_pagina->settings()->setAttribute(QWebEngineSettings::AutoLoadImages, true);
            if (m_pagina->url().isEmpty())
                carregar(edtUrl->text());
        } else if (!FClosing) {
            Timer1->start();
        }
    } catch (...) {
    }
}

void TfrmNavegador::closeEvent(QCloseEvent *evento)
{
    // fecharNavegador has already run, so this close is a real one.
    if (FClosing) {
        evento->accept();
        return;
    }
    // The user's close only hides the browser; it lives as long as the program.
    evento->ignore();
    // Inside the main window a frame surrounds this widget; hiding the widget alone would leave
    // that frame on show, empty.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->hide();
    else
        hide();
}

void TfrmNavegador::resizeEvent(QResizeEvent *evento)
{
    QWidget::resizeEvent(evento);
    lbTamanho->setText(QStringLiteral("altura: ") + QString::number(height()) + QStringLiteral(", largura: ")
                       + QString::number(width()));
}

void TfrmNavegador::changeEvent(QEvent *evento)
{
    QWidget::changeEvent(evento);
    // The same event type arrives when the window loses activation, so the present state decides
    // whether to emit.
    if (evento->type() == QEvent::ActivationChange && isActiveWindow())
        emit ativada();
}

bool TfrmNavegador::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == pnNavegador && evento->type() == QEvent::Resize && CEFWindowParent1) {
        // With m_alturaFixa at 5000, a resize of the panel changes only the view's width and the
        // page stays 5000 pixels tall. With 0 the view takes the panel's whole rectangle.
        if (m_alturaFixa == 0)
            CEFWindowParent1->setGeometry(pnNavegador->rect());
        else
            CEFWindowParent1->setGeometry(0, 0, pnNavegador->width(), m_alturaFixa);
    }
    // The event is only observed, not consumed, so the panel still handles its own resize.
    return QWidget::eventFilter(objeto, evento);
}

int TfrmNavegador::alturaBarraEndereco() const
{
    return AddressPnl->height();
}

void TfrmNavegador::exibir()
{
    // The frame is restored first, because a widget inside a hidden parent stays hidden whatever
    // is called on it.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->showNormal();
    showNormal();
    raise();
    activateWindow();
    setFocus();
    processarMensagens();
}

void TfrmNavegador::posicionarNavegador(bool centralizar, int largura)
{
    // Inside the main window the frame to place is the sub-window that holds this one.
    QWidget *quadro = !isWindow() && parentWidget() ? parentWidget() : this;
    quadro->showNormal();
    quadro->resize(largura, 900);
    // Keeps the present horizontal place when no centring is asked for or no main window is known;
    // the top edge goes to 1 in either case.
    int esquerda = quadro->x();
    if (centralizar) {
        const QWidget *principal = quadro->parentWidget() ? quadro->parentWidget() : m_janelaPrincipal.data();
        if (principal) {
            // A top-level window is moved in screen coordinates and a sub-window in its parent's,
            // so the centre is taken in the matching system. A parent 1600 pixels wide has its
            // centre at 799, which with a width of 1000 gives a left edge of 299.
            const int centro = quadro->isWindow() ? principal->mapToGlobal(principal->rect().center()).x()
                                                  : principal->rect().center().x();
            esquerda = centro - largura / 2;
        }
    }
    quadro->move(esquerda, 1);
}

void TfrmNavegador::fecharNavegador()
{
    // The exchange returns the old value, so only the first call does the work. From here on
    // criarNavegador makes no new view and closeEvent accepts the close.
    if (FClosing.exchange(true))
        return;
    Timer1->stop();
    tmScroll->stop();
    // The page is freed first so the profile writes its storage; the "may close" mark comes
    // once that has happened, from the event loop.
    delete CEFWindowParent1;
    // The engine primitives test these pointers before use, so a run still in progress finds no
    // page instead of a deleted one.
    CEFWindowParent1 = nullptr;
    m_pagina = nullptr;
    gHandleNavegador = nullptr;
    QTimer::singleShot(0, this, [this]() { FCanClose = true; });
}

void TfrmNavegador::mostrarPonto(const QString &valor)
{
    if (!isVisible())
        return;
    QPoint ponto;
    try {
        // Parsing comes before any change on screen, so a text that is not a point leaves the
        // marker and the field as they were.
        PontoClique::setPoint(ponto, valor);
    } catch (...) {
        return;
    }
    pnMouse->show();
    edtMouse->show();
    moverMarcador(ponto.x(), ponto.y());
    // Written back from the parsed numbers, so "120;80" is shown as "120,80".
    edtMouse->setText(PontoClique::textoPonto(ponto));
}

void TfrmNavegador::setConta(const QString &id, const QString &nome)
{
    m_idConta = id;
    if (m_treino)
        m_treino->conta = id;
    setWindowTitle(nome.isEmpty() ? QStringLiteral("Navegador Web") : QStringLiteral("Navegador Web - ") + nome);
}

bool TfrmNavegador::responderAntesDeSair()
{
    // Set whatever the answer is, so the operations can tell that a navigation met a prompt.
    gTemJavascriptAlert = true;
    // Reading and clearing are one atomic step, so one permission cannot answer two prompts.
    if (gForcarSaidaJavaScript.exchange(false))
        return true;
    // Staying: the navigation that raised the prompt does not happen.
    return false;
}

QCoro::Task<> TfrmNavegador::GoBtnClick()
{
    // The address is passed by value, so the field being rewritten by urlChanged during the load
    // does not alter the request.
    co_await navegar(edtUrl->text(), true);
}

void TfrmNavegador::btnVoltarClick()
{
    voltarHistorico();
}

void TfrmNavegador::SpeedButton1Click()
{
    // The main window is looked up once, as the first visible QMainWindow among the top-level
    // windows, and then remembered. posicionarNavegador uses the same pointer to centre a window
    // that has no parent.
    QWidget *principal = m_janelaPrincipal;
    if (!principal) {
        for (QWidget *janela : QApplication::topLevelWidgets()) {
            if (qobject_cast<QMainWindow *>(janela) && janela->isVisible()) {
                principal = janela;
                break;
            }
        }
    }
    if (!principal)
        return;
    m_janelaPrincipal = principal;
    principal->showNormal();
    principal->raise();
    principal->activateWindow();
}

void TfrmNavegador::btnOpcoesClick()
{
    QFont fonte = popOpcoes->font();
    fonte.setPointSize(12);
    popOpcoes->setFont(fonte);
    // popup returns at once, unlike exec, so no nested event loop runs under an operation in
    // progress.
    popOpcoes->popup(btnOpcoes->mapToGlobal(QPoint(0, btnOpcoes->height())));
}

QCoro::Task<> TfrmNavegador::mnuExibirFonteClick()
{
    // The window may be destroyed while the source is being read. After the co_await, members may
    // be touched only if this pointer is still set.
    QPointer<TfrmNavegador> eu(this);
    // The old text goes and the tab changes before the wait, so the user does not take the
    // previous page's source for the new one.
    mmoFonte->clear();
    pgMain->setCurrentWidget(TabSheet2);
    processarMensagens();
    const QString fonte = co_await getFonte(0, 2);
    if (eu)
        mmoFonte->setPlainText(fonte);
}

QCoro::Task<> TfrmNavegador::mnuObterTextoClick()
{
    QPointer<TfrmNavegador> eu(this);
    // Here the tab changes only once the text has arrived, so the page stays in view during the
    // read.
    const QString texto = co_await getTexto();
    if (!eu)
        co_return;
    mmoFonte->setPlainText(texto);
    pgMain->setCurrentWidget(TabSheet2);
}

void TfrmNavegador::mnuPosicaoMouseClick()
{
    pnMouse->setVisible(!pnMouse->isVisible());
    // Reads the marker's new state, so the field and the marker appear and disappear together.
    edtMouse->setVisible(pnMouse->isVisible());
    if (pnMouse->isVisible())
        pnMouse->raise();
}

void TfrmNavegador::mnuJanelaIndependenteClick()
{
    if (isWindow())
        return;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) {
        // The sub-window owns its inner widget, so it must let go before this window becomes
        // independent. The frame is left empty, hence the hide.
        sub->setWidget(nullptr);
        sub->hide();
    }
    // Changing the parent hides a widget, so the show below is needed. The hint keeps the window
    // above the main one.
    setParent(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
    show();
    raise();
    activateWindow();
}

QCoro::Task<> TfrmNavegador::mnuClienteTreinoClick()
{
    co_await navegar(enderecoInicial(), true);
}

void TfrmNavegador::verificarConfiguracao(std::function<void(QList<VerificacaoConfig::LinhaVerificacao>)> pronto)
{
    QHash<QString, QString> valores;
    if (m_registro) {
        const QStringList nomes = VerificacaoConfig::nomesPontos() + VerificacaoConfig::nomesTextos();
        for (const QString &nome : nomes) {
            try {
                valores.insert(nome, m_registro->getConfig(QStringLiteral("whatsapp"), nome));
            } catch (const AbortoSilencioso &) {
                // The registry has told the user; the row says the name is missing.
            }
        }
    }
    QHash<QString, QPoint> pontos;
    for (const QString &nome : VerificacaoConfig::nomesPontos())
        if (const auto ponto = lerPontoClique(valores.value(nome)); ponto && valores.contains(nome))
            pontos.insert(nome, *ponto);
    if (!m_pagina) {
        QTimer::singleShot(0, this, [valores, pronto]() { pronto(VerificacaoConfig::avaliar(valores, {}, QString())); });
        return;
    }
    LeitorPontosPagina::ler(*m_pagina, pontos,
                            [valores, pronto](QHash<QString, VerificacaoConfig::ElementoNoPonto> elementos, QString texto,
                                              QString acessivel) {
                                pronto(VerificacaoConfig::avaliar(valores, elementos, texto, acessivel));
                            });
}

void TfrmNavegador::mnuVerificarConfigClick()
{
    if (!frmVerificacaoConfig) {
        frmVerificacaoConfig = new TfrmVerificacaoConfig(this);
        frmVerificacaoConfig->setWindowFlag(Qt::Window);
        connect(frmVerificacaoConfig, &TfrmVerificacaoConfig::verificarDeNovo, this, &TfrmNavegador::mnuVerificarConfigClick);
    }
    QPointer<TfrmVerificacaoConfig> janela(frmVerificacaoConfig);
    // The click points assume the window's geometry during a run: the page is checked at that size,
    // once it has been laid out again, and the window goes back where the user had it.
    const std::function<void()> voltar = travarGeometriaDoEnvio ? travarGeometriaDoEnvio() : std::function<void()>();
    const auto verificar = [this, janela, voltar]() {
        verificarConfiguracao([janela, voltar](QList<VerificacaoConfig::LinhaVerificacao> linhas) {
            if (voltar)
                voltar();
            if (!janela)
                return;
            janela->mostrar(linhas);
            janela->show();
            janela->raise();
            janela->activateWindow();
        });
    };
    if (travarGeometriaDoEnvio)
        QTimer::singleShot(500, this, verificar);
    else
        verificar();
}

void TfrmNavegador::SpeedButton2Click()
{
    // Sets a width of 1000 and the fixed height of 900, without moving the window sideways.
    posicionarNavegador(false, 1000);
}

void TfrmNavegador::tmScrollTimer()
{
    // The timer goes on ticking while the box is unticked, so ticking the box takes effect at the
    // next tick.
    if (!ckbRolarBaixo->isChecked() || !m_pagina)
        return;
    m_pagina->runJavaScript(QStringLiteral("window.scrollTo(0,document.body.scrollHeight);"));
    processarMensagens();
    ++gQtd;
    // A draw from 0 to 4 seconds, where 0 counts as 1, so the page is scrolled at uneven times.
    const int segundos = std::max(1, static_cast<int>(QRandomGenerator::global()->bounded(5)));
    // The draws 0, 1, 2, 3 and 4 give 1, 1, 2, 3 and 4 seconds, so one second comes up twice as
    // often as the others. Setting the interval of a running timer restarts it, so the wait counts
    // from now.
    tmScroll->setInterval(segundos * 1000);
    // A source read in progress keeps its tall layout; otherwise the browser fills its panel.
    if (m_alturaFixa == 0)
        preencherPainel();
}

void TfrmNavegador::pnMouseArrastado(QPoint posicao)
{
    // The signal carries tab coordinates, so the bar's height is taken off: a marker dropped at
    // (200, 130) under a 30-pixel bar is written as "200,100", in the form setPoint reads.
    edtMouse->setText(PontoClique::textoPonto(PontoClique::pontoDoMarcador(posicao, alturaBarraEndereco())));
}

bool TfrmNavegador::motorIniciado() const
{
    return CEFWindowParent1 && m_pagina;
}

QString TfrmNavegador::enderecoQuadroPrincipal() const
{
    return m_pagina ? m_pagina->url().toString() : QString();
}

void TfrmNavegador::carregar(const QString &url)
{
    if (m_pagina)
        m_pagina->load(QUrl(url));
}

void TfrmNavegador::mostrarEndereco(const QString &url)
{
    edtUrl->setText(url);
}

// With no page nothing is published, so whoever polls the receiver needs a limit of its own. The
// callback holds only the receiver and not this window, so it can run after the window is gone.
void TfrmNavegador::pedirTexto(ReceptorTextoPtr receptor)
{
    if (m_pagina)
        m_pagina->toPlainText([receptor](const QString &texto) { receptor->publicar(texto); });
}

// Gives the document as it stands now, with the changes its scripts have made, not the text the
// server sent.
void TfrmNavegador::pedirFonte(ReceptorTextoPtr receptor)
{
    if (m_pagina)
        m_pagina->toHtml([receptor](const QString &texto) { receptor->publicar(texto); });
}

void TfrmNavegador::pedirCampo(int x, int y, ReceptorTextoPtr receptor)
{
    if (m_pagina)
        LeitorPontosPagina::lerCampo(*m_pagina, QPoint(x, y), [receptor](const QString &json) { receptor->publicar(json); });
}

void TfrmNavegador::pedirConversa(ReceptorTextoPtr receptor)
{
    if (m_pagina)
        LeitorPontosPagina::lerConversa(*m_pagina, [receptor](const QString &texto) { receptor->publicar(texto); });
}

void TfrmNavegador::fixarAlturaNavegador(int altura)
{
    // While this is not 0, eventFilter keeps the height and tmScrollTimer does not refill the
    // panel. The tall layout therefore lasts until preencherPainel sets it back to 0.
    m_alturaFixa = altura;
    if (CEFWindowParent1)
        CEFWindowParent1->setGeometry(0, 0, pnNavegador->width(), altura);
}

void TfrmNavegador::preencherPainel()
{
    m_alturaFixa = 0;
    if (CEFWindowParent1)
        CEFWindowParent1->setGeometry(pnNavegador->rect());
}

QObject *TfrmNavegador::descobrirRender() const
{
    // The engine's render widget is the view's focus proxy, replaced on cross-site navigation.
    // It carries the render window's text, and a replaced one loses it.
    QWidget *atual = CEFWindowParent1 ? CEFWindowParent1->focusProxy() : nullptr;
    // Each new render widget is titled once, and the property records that. The title of a child
    // widget is not shown on screen; it serves as the text escolherRender searches.
    if (atual && !atual->property(marcaRender).toBool()) {
        atual->setWindowTitle(QString::fromLatin1(textoRender));
        atual->setProperty(marcaRender, true);
    }
    QList<QPair<QObject *, QString>> janelas;
    for (QWidget *w : findChildren<QWidget *>()) {
        // A replaced widget that kept the title would give two matches, for which escolherRender
        // returns null, so no widget would be found to click.
        if (w != atual && w->property(marcaRender).toBool()) {
            w->setWindowTitle(QString());
            w->setProperty(marcaRender, false);
        }
        janelas.append({w, w->windowTitle()});
    }
    return CLNegNavegador::escolherRender(janelas);
}

void TfrmNavegador::postarMouse(QObject *render, bool pressionar, int x, int y)
{
    auto *alvo = qobject_cast<QWidget *>(render);
    // A null target, or an object that is not a widget, is ignored.
    if (!alvo)
        return;
    const QPointF local(x, y);
    // The queue takes ownership of the event and delivers it later. On a release the left button
    // is the one that changed while the set of held buttons is empty, as with a real mouse.
    QCoreApplication::postEvent(alvo, new QMouseEvent(pressionar ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease,
                                                      local, alvo->mapToGlobal(local), Qt::LeftButton,
                                                      pressionar ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier));
}

void TfrmNavegador::postarCaractere(QObject *render, int codigo)
{
    const QString texto(QChar(static_cast<char16_t>(codigo)));
    // In Qt's numbering Escape is not its character code 27, so it is translated; digits and
    // capital letters have the same number in both.
    const int tecla = codigo == 27 ? Qt::Key_Escape : codigo;
    QCoreApplication::postEvent(render, new QKeyEvent(QEvent::KeyPress, tecla, Qt::NoModifier, texto));
    QCoreApplication::postEvent(render, new QKeyEvent(QEvent::KeyRelease, tecla, Qt::NoModifier, texto));
}

void TfrmNavegador::teclaSistema(int tecla, int modificadores, bool pressionar, const QString &texto)
{
    // The key goes where a real key would: the focused widget of the file chooser a page opened,
    // else the focused widget of the program, else the page. A question of the program's own
    // (closing, saving) is the user's to answer: a run's Esc or Enter never answers it.
    QWidget *alvo = nullptr;
    QWidget *modal = QApplication::activeModalWidget();
    if (modal && qobject_cast<QFileDialog *>(modal))
        alvo = modal->focusWidget() ? modal->focusWidget() : modal;
    else if (modal && CEFWindowParent1)
        alvo = CEFWindowParent1->focusProxy();
    if (!alvo) {
        alvo = QApplication::focusWidget();
        // The focus on another account's page: the key is this page's, never that one's.
        for (QWidget *w = alvo; w && CEFWindowParent1; w = w->parentWidget()) {
            auto *outra = qobject_cast<QWebEngineView *>(w);
            if (outra && outra != CEFWindowParent1) {
                alvo = CEFWindowParent1->focusProxy();
                break;
            }
        }
    }
    if (!alvo && CEFWindowParent1)
        alvo = CEFWindowParent1->focusProxy();
    if (!alvo)
        return;
    QCoreApplication::postEvent(alvo, new QKeyEvent(pressionar ? QEvent::KeyPress : QEvent::KeyRelease, tecla,
                                                    Qt::KeyboardModifiers(modificadores), texto));
}

void TfrmNavegador::moverMarcador(int x, int y)
{
    // x and y are page pixels, while the marker is placed in tab coordinates, so the bar's height
    // is added.
    pnMouse->move(PontoClique::posicaoMarcador(QPoint(x, y), alturaBarraEndereco()));
    pnMouse->raise();
}

void TfrmNavegador::colarNoQuadro()
{
    // Paste takes what the clipboard holds when the action runs and puts it into the page's
    // focused element, so both must be ready before this call.
    if (m_pagina)
        m_pagina->triggerAction(QWebEnginePage::Paste);
}

void TfrmNavegador::selecionarTudoNoQuadro()
{
    if (m_pagina)
        m_pagina->triggerAction(QWebEnginePage::SelectAll);
}

void TfrmNavegador::recortarNoQuadro()
{
    if (m_pagina)
        m_pagina->triggerAction(QWebEnginePage::Cut);
}

void TfrmNavegador::voltarHistorico()
{
    if (m_pagina)
        m_pagina->triggerAction(QWebEnginePage::Back);
}

// Timers and the user's own input are not delivered here; they wait until control returns to the
// event loop.
void TfrmNavegador::processarMensagens()
{
    // Delivers what was posted (clicks, keys) without starting another event loop under a run.
    QCoreApplication::sendPostedEvents();
}
