/*
 * Answers HTTP requests from a table of fixed responses. Each new connection is wired to atender,
 * which records the requested path, looks it up and writes one reply before closing. Qt signals
 * drive it all, so a test must run an event loop to get an answer.
 */
#include "support/ServidorHttpTeste.h"

#include <QTcpSocket>

ServidorHttpTeste::ServidorHttpTeste()
{
    // Port 0 lets the system pick a free port, which base() reads back.
    m_servidor.listen(QHostAddress::LocalHost, 0);
    connect(&m_servidor, &QTcpServer::newConnection, this, [this]() {
        while (QTcpSocket *conexao = m_servidor.nextPendingConnection()) {
            connect(conexao, &QTcpSocket::readyRead, this, [this, conexao]() { atender(conexao); });
            connect(conexao, &QTcpSocket::disconnected, conexao, &QObject::deleteLater);
        }
    });
}

QString ServidorHttpTeste::base() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_servidor.serverPort());
}

void ServidorHttpTeste::atender(QTcpSocket *conexao)
{
    // The request is small and arrives whole on loopback.
    const QByteArray recebido = conexao->readAll();
    // "GET /x HTTP/1.1" splits into three parts, and the path is part 1.
    const QList<QByteArray> linha = recebido.left(recebido.indexOf("\r\n")).split(' ');
    if (linha.size() < 2)
        return;
    const QString caminho = QString::fromUtf8(linha.at(1));
    m_pedidos << caminho;
    const auto it = m_rotas.constFind(caminho);
    const Resposta resposta = it != m_rotas.constEnd() ? *it : Resposta{404, QByteArray("nao encontrado"), false};
    // The path is already recorded, but the socket stays open and silent, so the client has to
    // reach its own time limit.
    if (resposta.nuncaResponder)
        return;
    QByteArray saida = "HTTP/1.1 " + QByteArray::number(resposta.status) + " X\r\nContent-Type: application/octet-stream\r\n"
                       "Content-Length: " + QByteArray::number(resposta.corpo.size()) + "\r\nConnection: close\r\n\r\n";
    saida += resposta.corpo;
    conexao->write(saida);
    conexao->disconnectFromHost();
}
