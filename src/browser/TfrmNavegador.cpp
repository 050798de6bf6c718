#include "browser/TfrmNavegador.h"

#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

TfrmNavegador::TfrmNavegador(const QString &pastaCache, QWidget *parent)
    : QWidget(parent), m_pastaCache(pastaCache)
{
    setObjectName(QStringLiteral("frmNavegador"));
    setWindowTitle(QStringLiteral("Navegador Web"));
    resize(1059, 684);
    edtUrl = new QLineEdit(this);
    edtUrl->setText(QStringLiteral("about:blank"));
    auto *tudo = new QVBoxLayout(this);
    tudo->setContentsMargins(0, 0, 0, 0);
    tudo->addWidget(edtUrl);
    criarNavegador();
}

TfrmNavegador::~TfrmNavegador()
{
    // Pages go before their profile, or the profile's storage is not written out.
    delete m_view;
    m_view = nullptr;
    delete m_perfil;
}

void TfrmNavegador::criarNavegador()
{
    m_perfil = new QWebEngineProfile(QStringLiteral("pombalestro"));
    m_perfil->setPersistentStoragePath(m_pastaCache);
    m_perfil->setCachePath(m_pastaCache);
    m_perfil->setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);
    m_perfil->setHttpAcceptLanguage(QStringLiteral("pt-BR,pt;q=0.9"));
    m_view = new QWebEngineView(this);
    m_view->setPage(new QWebEnginePage(m_perfil, m_view));
    layout()->addWidget(m_view);
    connect(m_view, &QWebEngineView::urlChanged, this, [this](const QUrl &url) {
        gCurrentUrl = url.toString();
        edtUrl->setText(gCurrentUrl);
    });
}

void TfrmNavegador::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    gIniciou = true;
}

void TfrmNavegador::exibir()
{
    if (QWidget *janela = parentWidget())
        janela->showNormal();
    showNormal();
    raise();
    activateWindow();
}

void TfrmNavegador::carregar(const QString &url)
{
    if (m_view)
        m_view->load(QUrl(url));
}

void TfrmNavegador::fecharNavegador()
{
    if (FClosing.exchange(true))
        return;
    // The page is freed first so the profile writes its storage; the "may close" mark comes
    // once that has happened, from the event loop.
    delete m_view;
    m_view = nullptr;
    QTimer::singleShot(0, this, [this]() { FCanClose = true; });
}
