#include "app/CopiaUnica.h"

#include "app/ArquivosSoltos.h"
#include "core/ArquivosPrivados.h"

#include <QCryptographicHash>
#include <algorithm>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

namespace {
// A request is one line of a few paths; anything far longer is no request of ours.
constexpr qint64 tamanhoMaximoPedido = 1 << 20;
constexpr int esperaPorPedidoMs = 10000;
// A socket's path must fit the system's address (108 bytes with the final zero).
constexpr int tamanhoMaximoEndereco = 100;

QString canonica(const QString &pasta)
{
    const QString c = QFileInfo(pasta).canonicalFilePath();
    return c.isEmpty() ? QDir::cleanPath(QDir(pasta).absolutePath()) : c;
}

QString servidorPara(const QString &tipo, const QString &pasta)
{
    const QByteArray resumo = QCryptographicHash::hash((tipo + QLatin1Char(':') + canonica(pasta)).toUtf8(),
                                                       QCryptographicHash::Sha256)
                                  .toHex()
                                  .left(16);
    const QString nome = QStringLiteral("pombalestro-%1-%2").arg(tipo, QString::fromLatin1(resumo));
    // The user's runtime folder is the user's alone (0700), so nobody else can reach the socket.
    const QString pastaUsuario = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    const QString caminho = pastaUsuario.isEmpty() ? QString() : QDir(pastaUsuario).filePath(nome);
    if (caminho.isEmpty() || QFile::encodeName(caminho).size() > tamanhoMaximoEndereco)
        return nome;
    return caminho;
}
} // namespace

CopiaUnica::CopiaUnica(Pastas pastas, QObject *parent)
    : QObject(parent), m_pastas(std::move(pastas))
{
}

CopiaUnica::~CopiaUnica() = default;

QString CopiaUnica::servidorDosDados(const QString &pastaDados)
{
    return servidorPara(QStringLiteral("dados"), pastaDados);
}

QString CopiaUnica::servidorDosEnvios(const QString &pastaEnvios)
{
    return servidorPara(QStringLiteral("envios"), pastaEnvios);
}

CopiaUnica::Inicio CopiaUnica::tomar()
{
    const QString envios = m_pastas.envios();
    ArquivosPrivados::criarPasta(m_pastas.executavel);
    ArquivosPrivados::criarPasta(envios);
    m_travaDados = std::make_unique<TravaArquivo>(QDir(m_pastas.executavel).filePath(nomeTrava()));
    m_travaEnvios = std::make_unique<TravaArquivo>(QDir(envios).filePath(nomeTrava()));
    const struct {
        TravaArquivo *trava;
        QString servidor;
    } travas[] = {{m_travaDados.get(), servidorDosDados(m_pastas.executavel)},
                  {m_travaEnvios.get(), servidorDosEnvios(envios)}};
    for (const auto &t : travas) {
        switch (t.trava->tomar()) {
        case TravaArquivo::Estado::EmUso:
            m_travaDados->soltar();
            m_travaEnvios->soltar();
            m_servidorDaOutra = t.servidor;
            return Inicio::JaAberta;
        case TravaArquivo::Estado::Impossivel:
            m_avisos << QStringLiteral("A pasta %1 não pôde ser reservada para esta cópia do Pombalestro (%2)")
                            .arg(QFileInfo(t.trava->caminho()).absolutePath(), t.trava->erro());
            break;
        case TravaArquivo::Estado::Tomada:
        case TravaArquivo::Estado::Livre:
            break;
        }
    }
    return Inicio::Primeira;
}

bool CopiaUnica::escutar()
{
    QStringList nomes;
    if (m_travaDados && m_travaDados->estado() == TravaArquivo::Estado::Tomada)
        nomes << servidorDosDados(m_pastas.executavel);
    if (m_travaEnvios && m_travaEnvios->estado() == TravaArquivo::Estado::Tomada)
        nomes << servidorDosEnvios(m_pastas.envios());
    for (const QString &nome : nomes) {
        auto *servidor = new QLocalServer(this);
        servidor->setSocketOptions(QLocalServer::UserAccessOption);
        // The lock is ours, so a socket left there is a killed copy's: nobody answers on it.
        QLocalServer::removeServer(nome);
        if (!servidor->listen(nome)) {
            m_avisos << QStringLiteral("Outras cópias do Pombalestro não poderão chamar esta (%1)").arg(servidor->errorString());
            delete servidor;
            continue;
        }
        connect(servidor, &QLocalServer::newConnection, this, [this, servidor]() {
            while (QLocalSocket *socket = servidor->nextPendingConnection())
                atender(socket);
        });
        m_servidores << servidor;
    }
    return !m_servidores.isEmpty();
}

void CopiaUnica::atender(QLocalSocket *socket)
{
    socket->setParent(this);
    auto *prazo = new QTimer(socket);
    prazo->setSingleShot(true);
    connect(prazo, &QTimer::timeout, socket, &QLocalSocket::abort);
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::errorOccurred, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket]() {
        if (!socket->canReadLine()) {
            if (socket->bytesAvailable() > tamanhoMaximoPedido)
                socket->abort();
            return;
        }
        const std::optional<QStringList> arquivos = lerPedido(socket->readLine(tamanhoMaximoPedido));
        if (!arquivos) {
            socket->abort();
            return;
        }
        socket->write("ok\n");
        socket->flush();
        socket->disconnectFromServer();
        // Opening a list asks questions in boxes of their own: not from inside this socket's
        // handler, which the box's loop could delete under it.
        QTimer::singleShot(0, this, [this, a = *arquivos]() { emit pedido(a); });
    });
    prazo->start(esperaPorPedidoMs);
}

QString CopiaUnica::avisoJaAberta(const QStringList &arquivos)
{
    // The open copy reads what a drop of these files would read: the last list among them.
    const QString lista = ArquivosSoltos::planejar(arquivos, ArquivosSoltos::ehArquivoComum).arquivoFinal();
    if (lista.isEmpty())
        return QStringLiteral("O Pombalestro já está aberto. A janela dele vem para a frente.");
    return QStringLiteral("O Pombalestro já está aberto. A lista \"%1\" vai ser aberta na janela dele.")
        .arg(QFileInfo(lista).fileName());
}

QByteArray CopiaUnica::pedidoEmBytes(const QStringList &arquivos)
{
    const QJsonObject pedido{{QStringLiteral("arquivos"), QJsonArray::fromStringList(arquivos)}};
    return QJsonDocument(pedido).toJson(QJsonDocument::Compact) + '\n';
}

std::optional<QStringList> CopiaUnica::lerPedido(const QByteArray &linha)
{
    QJsonParseError erro;
    const QJsonDocument documento = QJsonDocument::fromJson(linha, &erro);
    if (erro.error != QJsonParseError::NoError || !documento.isObject())
        return std::nullopt;
    const QJsonValue lista = documento.object().value(QStringLiteral("arquivos"));
    if (!lista.isArray())
        return std::nullopt;
    QStringList arquivos;
    for (const QJsonValue &v : lista.toArray()) {
        // The paths were made absolute by the start that had them; a relative one would be read
        // against this copy's working folder, which is not where the user gave it.
        if (v.isString() && QDir::isAbsolutePath(v.toString()))
            arquivos << v.toString();
    }
    return arquivos;
}

CopiaUnica::Entrega CopiaUnica::entregar(const QString &servidor, const QStringList &arquivos, int esperaMs)
{
    const QDeadlineTimer prazo(esperaMs);
    const auto restante = [&prazo]() { return int(std::clamp<qint64>(prazo.remainingTime(), 1, 1000)); };
    QLocalSocket socket;
    // The open copy may be starting: it listens a moment after it took its lock.
    for (;;) {
        socket.connectToServer(servidor);
        if (socket.waitForConnected(restante()))
            break;
        if (prazo.hasExpired())
            return Entrega::SemResposta;
        QThread::msleep(100);
    }
    socket.write(pedidoEmBytes(arquivos));
    QByteArray resposta;
    while (!resposta.contains('\n') && !prazo.hasExpired()) {
        if (!socket.bytesAvailable() && !socket.waitForReadyRead(restante())
            && socket.state() != QLocalSocket::ConnectedState)
            break;
        resposta += socket.readAll();
    }
    resposta += socket.readAll();
    return resposta.startsWith("ok\n") ? Entrega::Entregue : Entrega::SemResposta;
}
