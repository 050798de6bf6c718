#pragma once

#include "core/Pastas.h"
#include "core/TravaArquivo.h"

#include <QObject>
#include <QStringList>
#include <memory>
#include <optional>

class QLocalServer;
class QLocalSocket;

// One copy of the program per data folder, and per working folder's run records: two copies on
// the same folders would send the same list twice and write one journal together.
//
// The copy that starts first locks "pombalestro.trava" in its data folder and in the working
// folder's "dados/envios" (TravaArquivo: the system lets go of it when the process ends, however
// it ends) and listens on a local socket named after each of those folders, in the user's own
// runtime folder. A later start on the same folders finds a lock taken, says so, hands the
// files it was given to the copy that is open over the socket of the lock it lost, and exits.
class CopiaUnica : public QObject
{
    Q_OBJECT

public:
    enum class Inicio {
        Primeira, // this process is the program for these folders
        JaAberta, // another copy has them: hand over and exit
    };
    enum class Entrega { Entregue, SemResposta };

    explicit CopiaUnica(Pastas pastas, QObject *parent = nullptr);
    ~CopiaUnica() override;

    // Makes the data folder and "dados/envios" (0700) when missing and takes both locks, before
    // the program reads or writes anything else there. A lock that cannot be had at all (a
    // folder the user may not write) does not stop the start; `avisos` tells which.
    Inicio tomar();
    const QStringList &avisos() const { return m_avisos; }
    // For a JaAberta start: the socket of the copy that holds the lock this start lost.
    const QString &servidorDaCopiaAberta() const { return m_servidorDaOutra; }

    // The copy that holds the locks answers later starts from here on (`pedido`). False when
    // neither socket could be made.
    bool escutar();

    // The socket names for a folder: one per data folder, one per working folder's "dados/envios".
    static QString servidorDosDados(const QString &pastaDados);
    static QString servidorDosEnvios(const QString &pastaEnvios);
    static QString nomeTrava() { return QStringLiteral("pombalestro.trava"); }

    // A later start's side: hands `arquivos` (absolute paths) to the open copy and waits, at most
    // `esperaMs` in all, for it to take them (it may still be starting).
    static Entrega entregar(const QString &servidor, const QStringList &arquivos, int esperaMs);

    // What a later start says in its box before it hands over (`arquivos` as given), and when
    // the open copy did not take them.
    static QString avisoJaAberta(const QStringList &arquivos);
    static inline const QString avisoSemResposta = QStringLiteral(
        "O Pombalestro já está aberto, mas não respondeu. Aguarde a janela dele terminar de abrir e tente de novo.");

    // The request's bytes and their reading, apart for the tests: a JSON line.
    static QByteArray pedidoEmBytes(const QStringList &arquivos);
    // The absolute paths of a request; nothing when it is not one.
    static std::optional<QStringList> lerPedido(const QByteArray &linha);

signals:
    // A later start asked to bring the window to the front and to open these files.
    void pedido(const QStringList &arquivos);

private:
    void atender(QLocalSocket *socket);

    Pastas m_pastas;
    std::unique_ptr<TravaArquivo> m_travaDados;
    std::unique_ptr<TravaArquivo> m_travaEnvios;
    QList<QLocalServer *> m_servidores;
    QStringList m_avisos;
    QString m_servidorDaOutra;
};
