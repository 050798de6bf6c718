/*
 * Converts configuration rows to and from an SQLite snapshot file and parses the tab-separated
 * default text into the same kind of rows. Reading uses a private read-only connection. Writing
 * builds a database in a temporary folder, loads it back as bytes and sends them through a
 * QSaveFile, which replaces the target only on commit. Detected failures are thrown as Falha, and
 * the snapshot messages show the file's name without its folder.
 */
#include "data/ArquivoConfig.h"

#include "core/AbortoSilencioso.h"
#include "core/RestosTemporarios.h"
#include "core/Texto.h"
#include "data/PontoClique.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

namespace ArquivoConfig {

namespace {

QString nomeArquivo(const QString &caminho)
{
    return QFileInfo(caminho).fileName();
}

// A connection of its own for one snapshot file, removed when done.
class ConexaoSnapshot
{
public:
    ConexaoSnapshot(const QString &caminho, bool soLeitura)
    {
        static QAtomicInt contador;
        // The counter makes each name unique, because addDatabase replaces an existing connection
        // that has the same name.
        m_nome = QStringLiteral("pombalestro-snapshot-%1").arg(contador.fetchAndAddRelaxed(1));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_nome);
        db.setDatabaseName(caminho);
        if (soLeitura)
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    }
    ~ConexaoSnapshot()
    {
        {
            // The inner block destroys this handle before removeDatabase runs; Qt requires that no
            // handle or query still uses the connection by then.
            QSqlDatabase db = QSqlDatabase::database(m_nome, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_nome);
    }
    ConexaoSnapshot(const ConexaoSnapshot &) = delete;
    ConexaoSnapshot &operator=(const ConexaoSnapshot &) = delete;

    // The false keeps database() from opening the connection itself, so callers call open and can
    // report its error.
    QSqlDatabase db() const { return QSqlDatabase::database(m_nome, false); }

private:
    QString m_nome;
};

Falha falhaLeitura(const QString &caminho, const QString &motivo)
{
    return Falha(QStringLiteral("O arquivo de configurações \"%1\" não pôde ser lido: %2")
                     .arg(nomeArquivo(caminho), motivo));
}

Falha falhaGravacao(const QString &caminho, const QString &motivo)
{
    return Falha(QStringLiteral("Não foi possível gravar as configurações em \"%1\": %2")
                     .arg(nomeArquivo(caminho), motivo));
}

} // namespace

const QStringList &campos()
{
    // The order matters: lerTextoPadrao assigns the parts of a line to these names by position.
    static const QStringList lista{QStringLiteral("categoria"), QStringLiteral("nome"), QStringLiteral("valor"),
                                   QStringLiteral("tipo"), QStringLiteral("descricao")};
    return lista;
}

QList<LinhaConfig> ler(const QString &caminho)
{
    const QFileInfo info(caminho);
    if (!info.exists())
        throw falhaLeitura(caminho, QStringLiteral("o arquivo não existe"));
    if (!info.isFile())
        throw falhaLeitura(caminho, QStringLiteral("não é um arquivo"));
    // SQLite accepts a zero-byte file as a valid empty database, so without this check the error
    // would speak of a missing table instead.
    if (info.size() == 0)
        throw falhaLeitura(caminho, QStringLiteral("o arquivo está vazio"));

    QList<LinhaConfig> linhas;
    ConexaoSnapshot conexao(caminho, true);
    // Declared after the connection object, so this handle is destroyed first, also when an
    // exception unwinds the function.
    QSqlDatabase db = conexao.db();
    if (!db.open())
        throw falhaLeitura(caminho, db.lastError().text());
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        // Selecting * instead of the five names lets a file that lacks one of them still be read.
        // Opening does not check the contents, so a file that is no database is usually noticed
        // here.
        if (!q.exec(QStringLiteral("select * from tbconfig order by rowid"))) {
            const QString erro = q.lastError().databaseText();
            if (erro.contains(QLatin1String("no such table"), Qt::CaseInsensitive))
                throw falhaLeitura(caminho, QStringLiteral("ele não contém a tabela de configurações"));
            throw falhaLeitura(caminho, QStringLiteral("o arquivo está danificado (%1)").arg(erro));
        }
        // Field names as the file has them, matched to ours without regard to case.
        QList<QPair<int, QString>> presentes;
        const QSqlRecord registro = q.record();
        for (int i = 0; i < registro.count(); ++i) {
            const QString nome = registro.fieldName(i).toLower();
            if (campos().contains(nome))
                presentes.append({i, nome});
        }
        while (q.next()) {
            LinhaConfig linha;
            for (const auto &[indice, nome] : presentes)
                linha.insert(nome, q.value(indice).toString());
            linhas.append(linha);
        }
        // next() returns false both at the end and on an error; only lastError tells a complete
        // list from one cut short by damage.
        if (q.lastError().isValid())
            throw falhaLeitura(caminho, QStringLiteral("o arquivo está danificado (%1)").arg(q.lastError().databaseText()));
    }
    return linhas;
}

void gravar(const QString &caminho, const QList<LinhaConfig> &linhas, const AbrirDestino &abrir)
{
    // The folder and its contents are deleted when this object goes out of scope, on success and
    // on a throw alike.
    QTemporaryDir pasta(RestosTemporarios::modelo(QDir::tempPath(), RestosTemporarios::prefixoSnapshot));
    if (!pasta.isValid())
        throw falhaGravacao(caminho, QStringLiteral("sem espaço para um arquivo temporário"));
    const QString temporario = pasta.filePath(QStringLiteral("config.db"));
    {
        // The connection lives only inside this block, so the database is closed before its bytes
        // are read below.
        ConexaoSnapshot conexao(temporario, false);
        QSqlDatabase db = conexao.db();
        if (!db.open())
            throw falhaGravacao(caminho, db.lastError().text());
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("CREATE TABLE tbconfig(categoria TEXT, nome TEXT, valor TEXT, tipo TEXT, descricao TEXT)")))
            throw falhaGravacao(caminho, q.lastError().text());
        // One transaction for the whole list spares SQLite a separate commit to disk for each row.
        if (!db.transaction())
            throw falhaGravacao(caminho, db.lastError().text());
        if (!q.prepare(QStringLiteral("insert into tbconfig (categoria, nome, valor, tipo, descricao) "
                                      "values (:categoria, :nome, :valor, :tipo, :descricao)")))
            throw falhaGravacao(caminho, q.lastError().text());
        for (const LinhaConfig &linha : linhas) {
            for (const QString &campo : campos()) {
                const auto valor = linha.constFind(campo);
                // A field absent from the row is bound as null. Binding the five fields each time
                // also keeps a value of the previous row from carrying over.
                q.bindValue(QLatin1Char(':') + campo, valor == linha.cend() ? QVariant() : QVariant(*valor));
            }
            if (!q.exec())
                throw falhaGravacao(caminho, q.lastError().text());
        }
        // Resets the insert statement so that it is no longer active when the transaction commits.
        q.finish();
        if (!db.commit())
            throw falhaGravacao(caminho, db.lastError().text());
    }

    QFile montado(temporario);
    if (!montado.open(QIODevice::ReadOnly))
        throw falhaGravacao(caminho, montado.errorString());
    const QByteArray bytes = montado.readAll();
    montado.close();

    std::unique_ptr<QSaveFile> destino = abrir ? abrir(caminho) : std::make_unique<QSaveFile>(caminho);
    // Unbuffered, so that a full disk fails the write itself and never a commit that reports success.
    if (!destino->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw falhaGravacao(caminho, destino->errorString());
    // A short write counts as a failure too. Without a commit the QSaveFile discards its own
    // temporary file and the old snapshot stays in place.
    if (destino->write(bytes) != bytes.size()) {
        const QString erro = destino->errorString();
        destino->cancelWriting();
        throw falhaGravacao(caminho, erro);
    }
    if (!destino->commit())
        throw falhaGravacao(caminho, destino->errorString());
}

QList<LinhaConfig> lerTextoPadrao(const QString &texto)
{
    QList<LinhaConfig> linhas;
    QSet<QString> vistos;
    const QStringList linhasTexto = texto.split(QLatin1Char('\n'));
    for (qsizetype n = 0; n < linhasTexto.size(); ++n) {
        QString linhaTexto = linhasTexto.at(n);
        if (linhaTexto.endsWith(QLatin1Char('\r')))
            linhaTexto.chop(1);
        // Trimming removes tabs as well, so a line of nothing but tabs is skipped, not reported
        // for its fields. A "#" marks a comment only as the very first character.
        if (Texto::aparar(linhaTexto).isEmpty() || linhaTexto.startsWith(QLatin1Char('#')))
            continue;
        // Splits the untrimmed line, since empty fields at the end count: a category and a name
        // followed by three tabs still give five parts.
        const QStringList partes = linhaTexto.split(QLatin1Char('\t'));
        // Skipped lines are counted too, so the number matches the line in the source text.
        const QString onde = QStringLiteral("Linha %1 da configuração padrão: ").arg(n + 1);
        if (partes.size() != campos().size())
            throw Falha(onde + QStringLiteral("são esperados %1 campos separados por tabulação, há %2")
                                   .arg(campos().size()).arg(partes.size()));
        LinhaConfig linha;
        for (qsizetype i = 0; i < partes.size(); ++i)
            linha.insert(campos().at(i), partes.at(i));
        // A tab cannot occur inside a field after the split, so the joined key is unambiguous.
        // "Rede" with "Porta" and "rede" with "PORTA" give the same key and count as a repeat.
        const QString chave = linha.value(QStringLiteral("categoria")).toLower() + QLatin1Char('\t')
                              + linha.value(QStringLiteral("nome")).toLower();
        if (vistos.contains(chave))
            throw Falha(onde + QStringLiteral("o nome \"%1\" já existe nesta categoria").arg(linha.value(QStringLiteral("nome"))));
        vistos.insert(chave);
        if (linha.value(QStringLiteral("tipo")) == tipoPontoClique && !lerPontoClique(linha.value(QStringLiteral("valor"))))
            throw Falha(onde + QStringLiteral("\"%1\" não é um ponto de clique").arg(linha.value(QStringLiteral("valor"))));
        linhas.append(linha);
    }
    return linhas;
}

} // namespace ArquivoConfig
