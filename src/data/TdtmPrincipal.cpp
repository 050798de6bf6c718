#include "data/TdtmPrincipal.h"

#include "core/Falhas.h"
#include "core/Relogio.h"
#include "updates/CLAtualizacoes.h"

#include <QPointer>

#include "core/AbortoSilencioso.h"
#include "core/Falhas.h"
#include "core/Mensagens.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>

namespace {

QString textoDoErro(const QSqlError &erro)
{
    const QString banco = erro.databaseText();
    return banco.isEmpty() ? erro.text() : banco;
}

// SQLite's own word that the file's contents are broken (SQLITE_CORRUPT, SQLITE_NOTADB), as
// opposed to a file that is locked, read-only or on a full disk, which must be left alone.
bool danificado(const QSqlError &erro)
{
    const QString codigo = erro.nativeErrorCode();
    return codigo == QLatin1String("11") || codigo == QLatin1String("26");
}

// A damaged database file that cannot be opened as a database; the module puts it aside.
struct BancoDanificado
{
    QString motivo;
};

} // namespace

TdtmPrincipal::TdtmPrincipal(Pastas pastas, Mensagens &mensagens, QObject *parent)
    : QObject(parent), m_pastas(std::move(pastas)), m_mensagens(mensagens)
{
    static QAtomicInt contador;
    m_conexao = QStringLiteral("pombalestro-principal-%1").arg(contador.fetchAndAddRelaxed(1));
    QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_conexao);
}

TdtmPrincipal::~TdtmPrincipal()
{
    fecharBD();
    QSqlDatabase::removeDatabase(m_conexao);
}

void TdtmPrincipal::DataModuleCreate()
{
    try {
        abrirBD();
    } catch (...) {
        Falhas::tratar(std::current_exception());
    }
}

QSqlDatabase TdtmPrincipal::fdConnection() const
{
    return QSqlDatabase::database(m_conexao, false);
}

bool TdtmPrincipal::bdAberto() const
{
    return fdConnection().isOpen();
}

QSqlQuery &TdtmPrincipal::qryGeral()
{
    if (!m_qryGeral)
        m_qryGeral.emplace(fdConnection());
    return *m_qryGeral;
}

void TdtmPrincipal::fecharBD()
{
    m_qryGeral.reset();
    QSqlDatabase db = fdConnection();
    if (db.isOpen())
        db.close();
}

void TdtmPrincipal::abrirBD()
{
    try {
        abrirArquivoBD();
    } catch (const BancoDanificado &d) {
        fecharBD();
        const QString guardado = guardarBancoDanificado();
        const QString motivo = QStringLiteral("O banco de dados \"%1\" não pôde ser aberto (%2)").arg(caminhoBanco(), d.motivo);
        if (guardado.isEmpty())
            throw Falha(motivo + QStringLiteral(" e não pôde ser posto de lado para criar um novo."));
        abrirArquivoBD();
        const bool temSnapshot = QFileInfo::exists(m_pastas.snapshotConfig());
        m_mensagens.mostrarAviso(
            motivo + QStringLiteral(". Ele foi guardado como \"%1\" e um banco novo foi criado").arg(QFileInfo(guardado).fileName())
            + (temSnapshot ? QStringLiteral(" com as configurações de \"config.db\".")
                           : QStringLiteral(", sem configurações: \"config.db\" não foi encontrado.")));
    }
}

QString TdtmPrincipal::guardarBancoDanificado()
{
    // Renamed, never deleted: the user's settings may still be recovered from it. Its journal
    // goes with it, or SQLite would play the old journal into the new file.
    const QString caminho = caminhoBanco();
    const QString sufixo = QStringLiteral(".danificado-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString destino = caminho + sufixo;
    for (int n = 2; QFileInfo::exists(destino); ++n)
        destino = caminho + sufixo + QStringLiteral("-%1").arg(n);
    if (!QFile::rename(caminho, destino))
        return QString();
    for (const QString &anexo : {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        if (QFileInfo::exists(caminho + anexo))
            QFile::rename(caminho + anexo, destino + anexo);
    }
    return destino;
}

void TdtmPrincipal::abrirArquivoBD()
{
    fecharBD();
    const QString caminho = caminhoBanco();
    const QFileInfo info(caminho);
    const bool novo = !info.exists() || (info.isFile() && info.size() == 0);
    auto falhar = [this, &caminho](const QString &motivo) {
        fecharBD();
        return Falha(QStringLiteral("O banco de dados \"%1\" não pôde ser aberto. Verifique se o arquivo não está "
                                    "danificado, em uso por outro programa ou protegido contra gravação (%2)")
                         .arg(caminho, motivo));
    };
    if (info.exists() && !info.isFile())
        throw falhar(QStringLiteral("não é um arquivo"));

    auto falharOuDanificado = [&falhar](const QSqlError &erro) -> Falha {
        if (danificado(erro))
            throw BancoDanificado{textoDoErro(erro)};
        return falhar(textoDoErro(erro));
    };

    QSqlDatabase db = fdConnection();
    db.setDatabaseName(caminho);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(gEsperaBloqueioMs));
    if (!db.open())
        throw falharOuDanificado(db.lastError());
    {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("PRAGMA locking_mode = NORMAL")))
            throw falharOuDanificado(q.lastError());
        // The whole file is read once (it holds a few hundred settings): a damaged page found
        // now is set aside at start instead of failing some later lookup.
        if (!novo) {
            if (!q.exec(QStringLiteral("PRAGMA quick_check")))
                throw falharOuDanificado(q.lastError());
            if (!q.next() || q.value(0).toString() != QLatin1String("ok")) {
                const QString achado = q.isValid() ? q.value(0).toString() : QStringLiteral("sem resposta da verificação");
                throw BancoDanificado{achado};
            }
            q.finish();
        }
        // Only a file without contents can still take the text encoding.
        if (novo && !q.exec(QStringLiteral("PRAGMA encoding = 'UTF-16'")))
            throw falhar(textoDoErro(q.lastError()));
        // No VACUUM here: it rewrites the whole file into a copy, which on a full disk fails and
        // would keep the program from starting; the registry's table is small and rewritten whole.
    }
    if (!qryGeral().exec(sqlCriarTabela))
        throw falharOuDanificado(qryGeral().lastError());
    qryGeral().finish();
    emit bancoAberto();
}

void TdtmPrincipal::apagarTabela(const QString &nomeTabela)
{
    // The name is part of the statement, so only a plain table name is taken.
    static const QRegularExpression nomeSimples(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!nomeSimples.match(nomeTabela).hasMatch())
        throw Falha(QStringLiteral("Nome de tabela inválido: \"%1\"").arg(nomeTabela));
    if (!bdAberto())
        throw Falha(QStringLiteral("O banco de dados \"%1\" não está aberto").arg(nomeBanco));
    QSqlQuery &q = qryGeral();
    if (!q.exec(QStringLiteral("delete from ") + nomeTabela)) {
        const QString erro = textoDoErro(q.lastError());
        q.finish();
        throw Falha(QStringLiteral("Não foi possível apagar os registros de \"%1\": %2").arg(nomeTabela, erro));
    }
    q.finish();
}

std::optional<QString> TdtmPrincipal::lerConfig(const QString &categoria, const QString &nome, QString &erro)
{
    QSqlQuery &q = qryGeral();
    // The first row in the order the rows were written, when a name is there twice.
    q.prepare(QStringLiteral("select valor from tbconfig where categoria like :categoria and nome like :nome "
                             "order by id_config"));
    q.bindValue(QStringLiteral(":categoria"), categoria);
    q.bindValue(QStringLiteral(":nome"), nome);
    std::optional<QString> valor;
    if (!q.exec())
        erro = textoDoErro(q.lastError());
    else if (q.next())
        valor = q.value(0).toString();
    q.finish();
    return valor;
}

QString TdtmPrincipal::getConfig(const QString &categoria, const QString &nome)
{
    if (!bdAberto())
        throw Falha(QStringLiteral("A configuração \"%1\" não pôde ser lida: o banco de dados \"%2\" não está aberto")
                        .arg(nome, nomeBanco));
    QString erro;
    const std::optional<QString> valor = lerConfig(categoria, nome, erro);
    if (!erro.isEmpty())
        throw Falha(QStringLiteral("A configuração \"%1\" não pôde ser lida: %2").arg(nome, erro));
    if (!valor) {
        m_mensagens.mostrarErro(QStringLiteral("A configuração \"") + nome
                                + QStringLiteral("\" não foi encontrada. Para evitar inconsistências, a operação será cancelada"));
        abortarSilenciosamente();
    }
    return *valor;
}

QCoro::Task<bool> TdtmPrincipal::checkUpdates()
{
    if (!m_atualizacoes)
        co_return false;
    try {
        co_return co_await m_atualizacoes->checkUpdates();
    } catch (...) {
        // A missing server setting or any other trouble: no notice, the program goes on.
        co_return false;
    }
}

QCoro::Task<bool> TdtmPrincipal::buildOk()
{
    if (!m_atualizacoes)
        co_return true;
    try {
        co_return co_await m_atualizacoes->buildOk();
    } catch (...) {
        co_return true;
    }
}

namespace {
QCoro::Task<> verificarBuildMinima(TdtmPrincipal *modulo, std::function<void()> encerrar)
{
    QPointer<TdtmPrincipal> vivo(modulo);
    const bool ok = co_await modulo->buildOk();
    if (vivo && !ok && encerrar)
        encerrar();
}
} // namespace

void TdtmPrincipal::iniciarTmCheck(Relogio &relogio, std::function<void()> encerrar)
{
    QPointer<TdtmPrincipal> eu(this);
    relogio.agendar(5000, [eu, encerrar]() {
        if (eu)
            Falhas::iniciarDesacoplado(verificarBuildMinima(eu.data(), encerrar));
    });
}
