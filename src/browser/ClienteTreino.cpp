#include "browser/ClienteTreino.h"

#include <QBuffer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

static void carregarRecursos()
{
    // The pages live in the windows library, which is static: its resources must be pulled in.
    Q_INIT_RESOURCE(treino);
}

ClienteTreino::ClienteTreino(QObject *parent)
    : QWebEngineUrlSchemeHandler(parent)
{
    carregarRecursos();
}

void ClienteTreino::registrarEsquema()
{
    static bool registrado = false;
    if (registrado)
        return;
    registrado = true;
    QWebEngineUrlScheme esquemaTreino(esquema);
    esquemaTreino.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // Secure, so the page has the clipboard and storage a real https page has; local, so nothing
    // from the internet may load it.
    esquemaTreino.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalScheme
                           | QWebEngineUrlScheme::LocalAccessAllowed);
    QWebEngineUrlScheme::registerScheme(esquemaTreino);
}

void ClienteTreino::repassarAoGravador(const QUrl &url)
{
    QUrlQuery consulta(url);
    const QString gravador = consulta.queryItemValue(QStringLiteral("gravador"), QUrl::FullyDecoded);
    // Only a recorder on this machine's loopback, as a rehearsal starts it.
    static const QRegularExpression loopback(QStringLiteral("^http://127\\.0\\.0\\.1:\\d{1,5}$"));
    if (!loopback.match(gravador).hasMatch())
        return;
    consulta.removeAllQueryItems(QStringLiteral("gravador"));
    // Told by the program, not by the page: a page cannot claim another account.
    consulta.removeAllQueryItems(QStringLiteral("conta"));
    consulta.addQueryItem(QStringLiteral("conta"), conta.isEmpty() ? QStringLiteral("conta-1") : conta);
    if (!m_rede)
        m_rede = new QNetworkAccessManager(this);
    QNetworkReply *resposta = m_rede->get(QNetworkRequest(QUrl(gravador + QStringLiteral("/recebido?") + consulta.toString(QUrl::FullyEncoded))));
    connect(resposta, &QNetworkReply::finished, resposta, &QObject::deleteLater);
}

void ClienteTreino::requestStarted(QWebEngineUrlRequestJob *pedido)
{
    const QUrl url = pedido->requestUrl();
    if (url.host() != QLatin1String("treino") || pedido->requestMethod() != "GET") {
        pedido->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    if (url.path() == QLatin1String("/recebido")) {
        repassarAoGravador(url);
        auto *vazio = new QBuffer(pedido);
        vazio->open(QIODevice::ReadOnly);
        pedido->reply(QByteArrayLiteral("text/plain"), vazio);
        return;
    }
    // Every path is the one page, which reads its own address ("/send?phone=") to know what to
    // show; "/ocupado" is a page that holds the browser busy, to rehearse a page that never answers.
    QFile pagina(url.path() == QLatin1String("/ocupado") ? QStringLiteral(":/treino/ocupado.html")
                                                         : QStringLiteral(":/treino/index.html"));
    if (!pagina.open(QIODevice::ReadOnly)) {
        pedido->fail(QWebEngineUrlRequestJob::RequestFailed);
        return;
    }
    auto *corpo = new QBuffer(pedido);
    corpo->setData(pagina.readAll());
    corpo->open(QIODevice::ReadOnly);
    const int atraso = url.path() == QLatin1String("/send")
                         ? atrasoRespostaMs.value(QUrlQuery(url).queryItemValue(QStringLiteral("phone")), 0)
                         : 0;
    if (atraso <= 0) {
        pedido->reply(QByteArrayLiteral("text/html"), corpo);
        return;
    }
    // The engine drops the request when the page goes elsewhere first.
    QPointer<QWebEngineUrlRequestJob> pendente(pedido);
    QTimer::singleShot(atraso, this, [pendente, corpo]() {
        if (pendente)
            pendente->reply(QByteArrayLiteral("text/html"), corpo);
    });
}
