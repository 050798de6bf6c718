#pragma once

#include "core/Pastas.h"
#include "core/Registro.h"

#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class CLAtualizacoes;
class Mensagens;
class Relogio;

// The main data module: the connection to the local database "korutils.bd" beside the
// executable, the shared query for short statements, and the registry lookups (getConfig).
class TdtmPrincipal : public QObject, public Registro
{
    Q_OBJECT

public:
    static inline const QString nomeBanco = QStringLiteral("korutils.bd");
    static inline const QString sqlCriarTabela = QStringLiteral(
        "CREATE TABLE IF NOT EXISTS tbconfig(id_config INTEGER PRIMARY KEY,  categoria VARCHAR,  nome VARCHAR,  "
        "valor VARCHAR,  tipo VARCHAR,  descricao VARCHAR)");

    TdtmPrincipal(Pastas pastas, Mensagens &mensagens, QObject *parent = nullptr);
    ~TdtmPrincipal() override;

    // What creating the module does at start: open the database. A failure goes to the
    // program-wide handler and the program goes on without a database.
    void DataModuleCreate();

    // Opens (or reopens) the database and creates the registry table when missing. A file that
    // SQLite finds damaged is renamed "korutils.bd.danificado-<date>" (never deleted) and a new
    // database is made, which the settings editor then fills from "config.db"; the user is told.
    // A database that cannot be opened otherwise (locked, read-only, a folder) fails (Falha) and
    // is left closed and untouched.
    void abrirBD();
    // Deletes every row of the named table.
    void apagarTabela(const QString &nomeTabela);

    // The shared query: one statement at a time; callers finish it when done.
    QSqlQuery &qryGeral();
    QSqlDatabase fdConnection() const;
    bool bdAberto() const;
    QString caminhoBanco() const { return m_pastas.banco(); }
    const Pastas &pastas() const { return m_pastas; }

    // The value of a setting; a missing one shows an error box and aborts silently.
    QString getConfig(const QString &categoria, const QString &nome) override;

    // The update check and the minimum-build cut-off against the maker's server.
    void setAtualizacoes(CLAtualizacoes *atualizacoes) { m_atualizacoes = atualizacoes; }
    // True when a newer build is published.
    QCoro::Task<bool> checkUpdates();
    // False when this build may no longer run (the user has been told).
    QCoro::Task<bool> buildOk();
    // TmCheck: once, five seconds after start, the minimum-build check; `encerrar` ends the program.
    void iniciarTmCheck(Relogio &relogio, std::function<void()> encerrar);

    // How long an opening waits for a database that another program holds locked.
    int gEsperaBloqueioMs = 2000;

signals:
    // The database has just been (re)opened: the editor reopens its rows.
    void bancoAberto();

private:
    // The setting's value; no value when it is not there, and `erro` when the query failed.
    std::optional<QString> lerConfig(const QString &categoria, const QString &nome, QString &erro);
    void fecharBD();
    void abrirArquivoBD();
    // The damaged file's new name; empty when it could not be renamed.
    QString guardarBancoDanificado();

    Pastas m_pastas;
    Mensagens &m_mensagens;
    QString m_conexao;
    std::optional<QSqlQuery> m_qryGeral;
    CLAtualizacoes *m_atualizacoes = nullptr;
};
