/*
 * Shows two published texts in read-only tabs of a window that appears when there is something to
 * read. The window is built hidden; exibirSeHouverNotas awaits carregarNotas and then either shows
 * it or disposes of it. A timer started in the constructor brings it to the front, and m_tmElevar
 * tells whether that moment is still to come. As the window can be destroyed during a fetch, the
 * coroutines check a QPointer after waiting before they touch any member.
 */
#include "updates/TfrmNotasOnline.h"

#include "core/EnderecoWeb.h"
#include "core/Mensagens.h"
#include "core/Registro.h"
#include "updates/ServidorAtualizacao.h"

#include <QDesktopServices>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

TfrmNotasOnline::TfrmNotasOnline(ServidorAtualizacao &servidor, Mensagens &mensagens, Registro &registro, Relogio &relogio,
                                 QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_servidor(servidor), m_mensagens(mensagens), m_registro(registro), m_relogio(relogio)
{
    // Closing deletes the object, so whoever keeps a pointer to it needs one that notices.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Notas de desenvolvimento"));
    resize(760, 560);

    auto *titulo = new QLabel(QStringLiteral("Notas de desenvolvimento"), this);
    titulo->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: bold;"));
    btnAjuda = new QPushButton(QStringLiteral("?"), this);
    btnAjuda->setFixedWidth(32);
    // Push buttons in a dialog are auto-default; turning that off here and for btnSuporte leaves
    // Enter to btnOk.
    btnAjuda->setAutoDefault(false);
    connect(btnAjuda, &QPushButton::clicked, this, &TfrmNotasOnline::btnAjudaClick);

    pgNotas = new QTabWidget(this);
    mmoDestaque = new QPlainTextEdit(pgNotas);
    mmoDestaque->setReadOnly(true);
    QFont fonte = mmoDestaque->font();
    fonte.setPixelSize(15);
    mmoDestaque->setFont(fonte);
    mmoLog = new QPlainTextEdit(pgNotas);
    mmoLog->setReadOnly(true);
    QFont fixa = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Consolas is preferred, with the system's fixed font as the fallback where it is not
    // installed.
    fixa.setFamilies({QStringLiteral("Consolas"), fixa.family()});
    mmoLog->setFont(fixa);
    pgNotas->addTab(mmoDestaque, QStringLiteral("Destaque"));
    pgNotas->addTab(mmoLog, QStringLiteral("Log de atualizações"));

    btnOk = new QPushButton(QStringLiteral("&Ok"), this);
    btnSuporte = new QPushButton(QStringLiteral("Falar com o suporte"), this);
    btnSuporte->setAutoDefault(false);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::close);
    connect(btnSuporte, &QPushButton::clicked, this, &TfrmNotasOnline::btnSuporteClick);
    auto *nota = new QLabel(QStringLiteral("ESC para fechar"), this);
    nota->setStyleSheet(QStringLiteral("color: gray;"));

    auto *topo = new QHBoxLayout;
    topo->addWidget(titulo, 1);
    topo->addWidget(btnAjuda);
    auto *rodape = new QHBoxLayout;
    rodape->addWidget(btnOk);
    rodape->addWidget(btnSuporte);
    rodape->addStretch(1);
    rodape->addWidget(nota);
    auto *tudo = new QVBoxLayout(this);
    tudo->addLayout(topo);
    tudo->addWidget(pgNotas, 1);
    tudo->addLayout(rodape);

    abrirEndereco = [](const QUrl &url) { return QDesktopServices::openUrl(url); };

    // The handler clears the id first, so 0 means the moment has passed. If the window is still
    // hidden then, exibirSeHouverNotas raises it later.
    m_tmElevar = m_relogio.agendar(2000, [this]() {
        m_tmElevar = 0;
        if (isVisible())
            virParaAFrente();
    });
}

TfrmNotasOnline::~TfrmNotasOnline()
{
    // The pending handler captures `this` and would otherwise run on a destroyed window.
    if (m_tmElevar)
        m_relogio.cancelar(m_tmElevar);
}

QCoro::Task<> TfrmNotasOnline::carregarNotas()
{
    QPointer<TfrmNotasOnline> eu(this);
    try {
        const QString destaque = co_await m_servidor.buscarTexto(ServidorAtualizacao::caminhoDestaque);
        if (!eu)
            co_return;
        // An empty answer may be a failure, so it does not wipe a text already in the tab. The
        // second fetch below follows the same rule.
        if (!destaque.isEmpty())
            mmoDestaque->setPlainText(destaque);
        const QString log = co_await m_servidor.buscarTexto(ServidorAtualizacao::caminhoLog);
        if (!eu)
            co_return;
        if (!log.isEmpty())
            mmoLog->setPlainText(log);
        if (QScreen *tela = screen()) {
            const QRect area = tela->availableGeometry();
            // Takes 70% of the usable screen height: 1000 pixels give 700. The resize comes before
            // the move because rect() must already have the new size for the window to be centred.
            resize(width(), area.height() * 7 / 10);
            move(area.center() - rect().center());
        }
    } catch (...) {
        // Notes are a courtesy: without them the tabs simply stay empty.
    }
}

QCoro::Task<> TfrmNotasOnline::exibirSeHouverNotas()
{
    QPointer<TfrmNotasOnline> eu(this);
    co_await carregarNotas();
    if (!eu)
        co_return;
    // Looks at the tabs rather than at the fetch, so one filled tab is enough to show the window.
    if (mmoDestaque->toPlainText().isEmpty() && mmoLog->toPlainText().isEmpty()) {
        // A window that was never shown is never closed, so WA_DeleteOnClose would not remove it.
        // deleteLater lets this coroutine finish first.
        deleteLater();
        co_return;
    }
    show();
    // Shown after its moment to come to the front: it comes now.
    if (!m_tmElevar)
        virParaAFrente();
    else if (manterNaFrente && manterNaFrente->isVisible())
        manterNaFrente->raise();
}

void TfrmNotasOnline::virParaAFrente()
{
    raise();
    activateWindow();
    // Raised last, so it ends up above the notes. The QPointer is null once that window is gone.
    if (manterNaFrente && manterNaFrente->isVisible())
        manterNaFrente->raise();
}

void TfrmNotasOnline::btnSuporteClick()
{
    // The opener is passed along, so a replaced abrirEndereco also takes effect here.
    EnderecoWeb::abrir(m_registro.getConfig(QStringLiteral("sistema"), QStringLiteral("página suporte")), m_mensagens, abrirEndereco);
}

void TfrmNotasOnline::btnAjudaClick()
{
    m_mensagens.mostrarAjuda(QStringLiteral(
        "Aqui você pode ver informações importantes sobre o Pombalestro, publicadas diretamente da sala dos desenvolvedores. "
        "O objetivo é termos um canal rápido de informações, para você ficar por dentro de tudo o que está acontecendo sobre "
        "o produto, do desenvolvimento até a publicação de novas versões."), 0, 300);
}
