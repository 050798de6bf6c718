#include "app/TForm1.h"

#include "app/Aplicativo.h"
#include "app/ArquivosRuntime.h"
#include "app/TfrmEscala.h"
#include "browser/TfrmNavegador.h"
#include "core/Falhas.h"
#include "core/Mensagens.h"
#include "core/Relogio.h"
#include "data/TfrmConfig.h"
#include "dialogs/TfrmProgress.h"
#include "messaging/TfrmWhatsBasic.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>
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

    pnMenuLateral = new QWidget(centro);
    pnMenuLateral->setObjectName(QStringLiteral("pnMenuLateral"));
    pnMenuLateral->hide();

    FormCreate();
}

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
    connect(btnOrganizar, &QToolButton::clicked, this, &TForm1::btnOrganizarClick);
    connect(SpeedButton3, &QToolButton::clicked, this, &TForm1::SpeedButton3Click);
}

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

void TForm1::fecharMenuLateral()
{
    pnMenuLateral->hide();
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

    ArquivosRuntime::criarPastasTrabalho(m_app.pastas);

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
    }
}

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
                                            *m_app.areaTransferencia, m_app.pastas);
        m_subEnvio = subjanelaDo(m_frmWhatsBasic);
        m_subEnvio->setAttribute(Qt::WA_DeleteOnClose, true);
    }
    m_subEnvio->show();
    QCoreApplication::processEvents();
    QPointer<TForm1> eu(this);
    co_await m_app.relogio->esperar(100);
    if (eu)
        fecharMenuLateral();
}

QCoro::Task<> TForm1::btnNavegadorClick()
{
    TfrmNavegador *navegador = m_app.frmNavegador;
    if (!m_subNavegador) {
        m_subNavegador = subjanelaDo(navegador);
        m_subNavegador->setWindowTitle(navegador->windowTitle());
    }
    m_subNavegador->showNormal();
    navegador->exibir();
    m_subNavegador->raise();
    QPointer<TForm1> eu(this);
    co_await m_app.relogio->pausarSegundos(3);
    if (eu)
        btnOrganizarClick();
}

void TForm1::btnOrganizarClick()
{
    if (m_subEnvio) {
        m_subEnvio->setFocus();
        m_subEnvio->raise();
    }
    QCoreApplication::processEvents();
    // Side by side across the whole frame, sender first.
    QList<QMdiSubWindow *> janelas;
    for (QMdiSubWindow *sub : {m_subEnvio.data(), m_subNavegador.data()}) {
        if (sub && sub->isVisible())
            janelas << sub;
    }
    for (QMdiSubWindow *sub : m_mdi->subWindowList()) {
        if (sub->isVisible() && !janelas.contains(sub))
            janelas << sub;
    }
    if (janelas.isEmpty())
        return;
    const QRect area = m_mdi->viewport()->rect();
    const int largura = area.width() / static_cast<int>(janelas.size());
    for (int i = 0; i < janelas.size(); ++i) {
        QMdiSubWindow *sub = janelas.at(i);
        sub->showNormal();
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
    TfrmNavegador *navegador = m_app.frmNavegador;
    if (m_subNavegador)
        m_subNavegador->hide();
    QCoreApplication::processEvents();
    if (navegador && navegador->gIniciou) {
        if (!navegador->FClosing)
            navegador->fecharNavegador();
        // Bounded, so a browser that never answers cannot freeze the program at exit.
        QElapsedTimer espera;
        espera.start();
        while (!navegador->FCanClose && espera.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
            if (!navegador->FCanClose)
                QThread::msleep(100);
        }
    }
    m_navegadorFechado = true;
    evento->accept();
}

void TForm1::encerrarPrograma()
{
    // Through the main window's close, so the browser gets its close handshake.
    close();
    QCoreApplication::quit();
}
