/*
 * Keeps a table from path to response and a list of the paths asked for: definir fills the table,
 * atender reads it and adds to the list, and pedidos() returns a copy of the list.
 */
#pragma once

#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <QTcpServer>

// A small HTTP/1.1 server on 127.0.0.1 for tests: fixed answers per path, everything recorded.
class ServidorHttpTeste : public QObject
{
    Q_OBJECT

public:
    struct Resposta
    {
        int status = 200;
        QByteArray corpo;
        // When true, status and corpo go unused.
        bool nuncaResponder = false;
    };

    ServidorHttpTeste();
    QString base() const; // "http://127.0.0.1:PORT"
    // insert replaces an earlier entry for the same path, so a test can change an answer between
    // requests.
    void definir(const QString &caminho, Resposta resposta) { m_rotas.insert(caminho, std::move(resposta)); }
    void definir(const QString &caminho, const QByteArray &corpo) { definir(caminho, Resposta{200, corpo, false}); }
    QStringList pedidos() const { return m_pedidos; }

private:
    void atender(QTcpSocket *conexao);

    QTcpServer m_servidor;
    QHash<QString, Resposta> m_rotas;
    QStringList m_pedidos;
};
