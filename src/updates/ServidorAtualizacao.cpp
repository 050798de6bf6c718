/*
 * Fetches small texts, small binary bodies and the installer over the network as coroutines.
 * Requests share the same settings through pedido, and answers are judged by respostaBoa after the
 * reply has finished. Small bodies are collected in memory under a size limit, while baixar
 * streams into a QSaveFile that replaces the target on commit. Failures come back as an empty
 * value or a result code.
 */
#include "updates/ServidorAtualizacao.h"

#include "core/Registro.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSaveFile>
#include <qcoro/qcorosignal.h>

namespace {
QNetworkRequest pedido(const QUrl &url, int tempoLimiteMs)
{
    QNetworkRequest r(url);
    r.setTransferTimeout(tempoLimiteMs);
    // Cached answers are bypassed, so an old build number is not taken for the current one. The
    // redirect policy refuses a step from https down to http.
    r.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    r.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    r.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Pombalestro/615"));
    return r;
}

bool respostaBoa(QNetworkReply *resposta)
{
    if (resposta->error() != QNetworkReply::NoError)
        return false;
    const int status = resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Status 0 means the reply carries no HTTP status; the error check above has then already
    // decided.
    return status == 0 || (status >= 200 && status < 300);
}
} // namespace

ServidorAtualizacao::ServidorAtualizacao(Registro &registro, QNetworkAccessManager &rede, int tempoLimiteMs)
    : m_registro(registro), m_rede(rede), m_tempoLimiteMs(tempoLimiteMs)
{
}

QUrl ServidorAtualizacao::endereco(const QString &caminho) const
{
    QString base = m_registro.getConfig(QStringLiteral("sistema"), QStringLiteral("servidor atualização")).trimmed();
    // The paths begin with "/", so slashes at the end of the configured base would be doubled.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return QUrl(base + caminho);
}

QCoro::Task<std::optional<QByteArray>> ServidorAtualizacao::buscarBytes(QUrl url, qint64 limite)
{
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        co_return std::nullopt;
    // The reply may be destroyed during the wait, for example together with its manager; the
    // QPointer then turns null.
    QPointer<QNetworkReply> resposta = m_rede.get(pedido(url, m_tempoLimiteMs));
    bool grandeDemais = false;
    QObject::connect(resposta, &QNetworkReply::downloadProgress, resposta, [&grandeDemais, resposta, limite](qint64 recebidos, qint64 total) {
        // The total is -1 when the server does not announce it, so the bytes received are checked
        // too.
        if (recebidos > limite || total > limite) {
            grandeDemais = true;
            resposta->abort();
        }
    });
    // A reply that has already finished will not emit the signal again, and waiting for it would
    // never end.
    if (!resposta->isFinished())
        co_await qCoro(resposta.data(), &QNetworkReply::finished);
    if (!resposta)
        co_return std::nullopt;
    // The handler refers to a local of this coroutine and must not run once it has ended.
    QObject::disconnect(resposta, &QNetworkReply::downloadProgress, nullptr, nullptr);
    // Deletion waits for the event loop, so the reply can still be read below.
    resposta->deleteLater();
    if (grandeDemais || !respostaBoa(resposta))
        co_return std::nullopt;
    const QByteArray corpo = resposta->readAll();
    // Checks the body itself, whatever the progress signals reported.
    if (corpo.size() > limite)
        co_return std::nullopt;
    co_return corpo;
}

QCoro::Task<QString> ServidorAtualizacao::buscarTexto(QString caminho)
{
    const std::optional<QByteArray> corpo = co_await buscarBytes(endereco(caminho), limiteTexto);
    // An empty published text and a failure look the same to the caller.
    co_return corpo ? QString::fromUtf8(*corpo) : QString();
}

QCoro::Task<ServidorAtualizacao::ResultadoDownload> ServidorAtualizacao::baixar(
    QUrl url, QString destino, std::function<void(qint64, qint64)> progresso)
{
    // Data goes to a temporary file and `destino` keeps its old content until commit. Opening it
    // first avoids a request whose answer could not be stored.
    QSaveFile arquivo(destino);
    // Unbuffered, so that a full disk fails the write itself and never a commit that reports success.
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        co_return ResultadoDownload::FalhaArquivo;
    QPointer<QNetworkReply> resposta = m_rede.get(pedido(url, m_tempoLimiteMs));
    bool falhaEscrita = false;
    QObject::connect(resposta, &QNetworkReply::readyRead, resposta, [&]() {
        // The data is read even after a failed write, and then dropped.
        const QByteArray pedaco = resposta->readAll();
        if (!falhaEscrita && arquivo.write(pedaco) != pedaco.size()) {
            falhaEscrita = true;
            resposta->abort();
        }
    });
    QObject::connect(resposta, &QNetworkReply::downloadProgress, resposta, [&](qint64 recebidos, qint64 total) {
        if (progresso)
            progresso(recebidos, total);
    });
    if (!resposta->isFinished())
        co_await qCoro(resposta.data(), &QNetworkReply::finished);
    if (!resposta) {
        arquivo.cancelWriting();
        co_return ResultadoDownload::FalhaRede;
    }
    QObject::disconnect(resposta, &QNetworkReply::readyRead, nullptr, nullptr);
    QObject::disconnect(resposta, &QNetworkReply::downloadProgress, nullptr, nullptr);
    resposta->deleteLater();
    // Picks up bytes that arrived after the last readyRead handled above.
    const QByteArray resto = resposta->readAll();
    if (!falhaEscrita && arquivo.write(resto) != resto.size())
        falhaEscrita = true;
    // Tested before the reply: abort() also leaves a network error there, and a full disk would be
    // reported as FalhaRede.
    if (falhaEscrita) {
        arquivo.cancelWriting();
        co_return ResultadoDownload::FalhaArquivo;
    }
    if (!respostaBoa(resposta)) {
        arquivo.cancelWriting();
        co_return ResultadoDownload::FalhaRede;
    }
    co_return arquivo.commit() ? ResultadoDownload::Ok : ResultadoDownload::FalhaArquivo;
}
