#pragma once

#include <QHash>
#include "messaging/remetente/ClienteWeb.h"

#include <QString>
#include <QWebEngineUrlSchemeHandler>

// The practice web client: a page laid out like the web client, served by the program itself
// under its own address scheme, so a campaign can be rehearsed and click points calibrated
// without an account or a network.
class ClienteTreino : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT

public:
    static inline const QByteArray esquema = QByteArrayLiteral("pombalestro");
    // The practice client's base address; its send address is this plus "/send?phone=".
    static inline const QString endereco = ClienteWeb::enderecoTreino;

    explicit ClienteTreino(QObject *parent = nullptr);

    // Makes the scheme known to the engine; must run before the first profile exists.
    static void registrarEsquema();

    void requestStarted(QWebEngineUrlRequestJob *pedido) override;

    // A slow web client to rehearse against: the send address of each number listed is answered
    // only that many milliseconds after it was asked for (the previous page stays meanwhile).
    QHash<QString, int> atrasoRespostaMs;
    // The account whose page this is ("conta-2"...; empty for the first): the recorder is told
    // which account's page received each block, as "conta" ("conta-1" for the first).
    QString conta;

private:
    // "/recebido?gravador=…&…": a block the page received, passed on to a loopback recorder.
    void repassarAoGravador(const QUrl &url);
    class QNetworkAccessManager *m_rede = nullptr;
};
