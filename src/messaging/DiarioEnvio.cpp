/*
 * Keeps a journal of runs as one JSON object a line, each appended and synced to disk before
 * registrar reports success. ler turns the lines back into records, with nomeDoTipo and tipoDoNome
 * holding the type names that both directions share. identidadeDe describes a table row by its
 * contents, not by its number. caminhoPara derives a journal's path from the path of its list, and
 * mover carries a journal over to another path, joining it to one already there.
 */
#include "messaging/DiarioEnvio.h"

#include "core/ArquivosPrivados.h"
#include "core/Texto.h"
#include "lists/CLNegGrid.h"
#include "lists/TabelaContatos.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace {
// These names are stored in the journals: after changing one, ler would count the older records of
// that type as ignored.
const char *nomeDoTipo(DiarioEnvio::Registro::Tipo tipo)
{
    switch (tipo) {
    case DiarioEnvio::Registro::Tipo::InicioExecucao: return "inicio-execucao";
    case DiarioEnvio::Registro::Tipo::FimExecucao: return "fim-execucao";
    case DiarioEnvio::Registro::Tipo::InicioEnvio: return "inicio-envio";
    case DiarioEnvio::Registro::Tipo::Resultado: return "resultado";
    case DiarioEnvio::Registro::Tipo::Reset: return "reset";
    }
    return "";
}

std::optional<DiarioEnvio::Registro::Tipo> tipoDoNome(const QString &nome)
{
    using T = DiarioEnvio::Registro::Tipo;
    // A new type has to join this list as well as the switch above, or registrar would write
    // records that ler does not recognise.
    for (T t : {T::InicioExecucao, T::FimExecucao, T::InicioEnvio, T::Resultado, T::Reset}) {
        if (nome == QLatin1String(nomeDoTipo(t)))
            return t;
    }
    return std::nullopt;
}
} // namespace

DiarioEnvio::Identidade DiarioEnvio::identidadeDe(const CLNegGrid &negGrid, const TabelaContatos &grid, int linha)
{
    Identidade id;
    const int colContato = negGrid.colunabyNameGetIndice(grid, QStringLiteral("whatsapp"));
    id.contato = Texto::aparar(grid.celula(colContato, linha));
    for (int c = 0; c < grid.ColCount(); ++c) {
        const QString nome = Texto::aparar(grid.celula(c, 0));
        const QString baixo = Texto::minusculas(nome);
        // The contact has its own field. Status and envio hold the outcome of a send, which a
        // record carries separately, so they must not be part of what identifies the row.
        if (c == colContato || nome.isEmpty() || baixo == QLatin1String("status") || baixo == QLatin1String("envio"))
            continue;
        id.celulas.append({nome, Texto::aparar(grid.celula(c, linha))});
    }
    return id;
}

QString DiarioEnvio::caminhoPara(const QString &pastaEnvios, const QString &arquivoLista)
{
    // Named by a digest of the list's path: nothing of the list's name or contents steers the path.
    const QByteArray chave = QFileInfo(arquivoLista).absoluteFilePath().toUtf8();
    // 24 hex digits are 96 bits of the digest. The path was made absolute first, so a relative and
    // an absolute spelling of it give the same name, while a list saved elsewhere gets another
    // one.
    const QString nome = QString::fromLatin1(QCryptographicHash::hash(chave, QCryptographicHash::Sha256).toHex().left(24));
    return QDir(pastaEnvios).filePath(nome + QStringLiteral(".diario"));
}

DiarioEnvio::DiarioEnvio(QString caminho) : m_caminho(std::move(caminho)) {}

bool DiarioEnvio::registrar(const Registro &registro)
{
    // Cleared on each call, so an old failure is not taken for one of this record.
    m_falha.clear();
    QJsonObject o;
    o.insert(QStringLiteral("tipo"), QLatin1String(nomeDoTipo(registro.tipo)));
    o.insert(QStringLiteral("quando"), registro.quando);
    if (registro.tipo == Registro::Tipo::InicioEnvio || registro.tipo == Registro::Tipo::Resultado) {
        o.insert(QStringLiteral("contato"), registro.linha.contato);
        QJsonArray celulas;
        for (const auto &[nome, valor] : registro.linha.celulas)
            celulas.append(QJsonArray{nome, valor});
        o.insert(QStringLiteral("celulas"), celulas);
    }
    if (registro.tipo == Registro::Tipo::Resultado) {
        o.insert(QStringLiteral("status"), registro.status);
        o.insert(QStringLiteral("envio"), registro.envio);
    }
    if (registro.tipo == Registro::Tipo::InicioExecucao) {
        o.insert(QStringLiteral("lista"), registro.lista);
        o.insert(QStringLiteral("documento"), registro.documento);
        o.insert(QStringLiteral("validacao"), registro.validacao);
    }
    // The compact form has no line breaks and JSON escapes those inside a value, so a record is
    // exactly one line. ler relies on this when it splits at '\n'.
    QByteArray linha = QJsonDocument(o).toJson(QJsonDocument::Compact);
    linha.append('\n');

    const QFileInfo info(m_caminho);
    if (!ArquivosPrivados::criarPasta(info.absolutePath())) {
        m_falha = QStringLiteral("não foi possível criar a pasta ") + info.absolutePath();
        return false;
    }
    QFile f(m_caminho);
    // Asked before open, which creates the file and would make the answer useless.
    const bool novo = !f.exists();
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) {
        m_falha = f.errorString();
        return false;
    }
    if (novo)
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The order matters: write fills Qt's buffer, flush hands it to the system and fsync waits for
    // the disk. A short write counts as a failure too.
    if (f.write(linha) != linha.size() || !f.flush() || ::fsync(f.handle()) != 0) {
        m_falha = f.errorString();
        return false;
    }
    f.close();
    if (novo) {
        // The new file's name must reach the disk too.
        const int fd = ::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    }
    return true;
}

bool DiarioEnvio::mover(const QString &de, const QString &para)
{
    // Nothing to move counts as success, so a list without a journal needs no check by the caller.
    if (de == para || !QFileInfo::exists(de))
        return true;
    // QFile::rename does not replace an existing file, so when the target exists the records are
    // appended to it below.
    if (!QFileInfo::exists(para))
        return QFile::rename(de, para);
    QFile origem(de);
    QFile destino(para);
    if (!origem.open(QIODevice::ReadOnly) || !destino.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray registros = origem.readAll();
    // The source is removed only after the appended records are synced. A crash in between leaves
    // them in both files instead of in neither.
    if (destino.write(registros) != registros.size() || !destino.flush() || ::fsync(destino.handle()) != 0)
        return false;
    origem.close();
    return QFile::remove(de);
}

DiarioEnvio::Leitura DiarioEnvio::ler(const QString &caminho, qint64 aPartirDe)
{
    Leitura l;
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return l;
    // The offset counts bytes and should be the start of a line, or the cut first line is likely
    // to be ignored. An offset equal to the size gives no records; one beyond it is dropped and
    // the whole file is read.
    if (aPartirDe > 0 && aPartirDe <= f.size())
        f.seek(aPartirDe);
    const QList<QByteArray> linhas = f.readAll().split('\n');
    for (const QByteArray &bruta : linhas) {
        // The piece after the last '\n' is empty, so blank pieces are passed over without being
        // counted.
        if (bruta.trimmed().isEmpty())
            continue;
        QJsonParseError erro;
        const QJsonDocument doc = QJsonDocument::fromJson(bruta, &erro);
        const std::optional<Registro::Tipo> tipo =
            doc.isObject() ? tipoDoNome(doc.object().value(QStringLiteral("tipo")).toString()) : std::nullopt;
        // A line cut short by a crash does not parse. It is counted, like one of an unknown type,
        // and the lines after it are still read.
        if (erro.error != QJsonParseError::NoError || !tipo) {
            ++l.ignoradas;
            continue;
        }
        const QJsonObject o = doc.object();
        Registro r;
        r.tipo = *tipo;
        r.quando = o.value(QStringLiteral("quando")).toString();
        r.linha.contato = o.value(QStringLiteral("contato")).toString();
        for (const QJsonValue &v : o.value(QStringLiteral("celulas")).toArray()) {
            // A pair that is too short gives empty texts, not an error. In the same way, keys that
            // a record type does not carry come back empty, or false for `validacao`.
            const QJsonArray par = v.toArray();
            r.linha.celulas.append({par.at(0).toString(), par.at(1).toString()});
        }
        r.status = o.value(QStringLiteral("status")).toString();
        r.envio = o.value(QStringLiteral("envio")).toString();
        r.lista = o.value(QStringLiteral("lista")).toString();
        r.documento = o.value(QStringLiteral("documento")).toString();
        r.validacao = o.value(QStringLiteral("validacao")).toBool();
        l.registros.append(r);
    }
    return l;
}
