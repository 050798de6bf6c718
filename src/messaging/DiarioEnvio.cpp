/*
 * Keeps an append-only journal as one compact JSON object per line, and reads it back. Appending a
 * record returns true once its bytes are synced to the disk, and a failed append is cut off again
 * with its reason left in m_falha. Reading goes through the file in blocks, turns whole lines into
 * records and counts the damaged ones instead of stopping at them. Type names tie the two sides
 * together: writing and reading both go through the same small table. The journal's file name is
 * derived from the list's path, so a list that changes path needs its records moved or copied to
 * the new name.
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
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// These names are the on-disk format: changing one makes records already written under the old
// name read back as damaged. The switch has no default, which lets the compiler warn about an
// enumerator left out; the empty string is reached just for a value outside the enum.
const char *nomeDoTipo(DiarioEnvio::Registro::Tipo tipo)
{
    switch (tipo) {
    case DiarioEnvio::Registro::Tipo::InicioExecucao: return "inicio-execucao";
    case DiarioEnvio::Registro::Tipo::FimExecucao: return "fim-execucao";
    case DiarioEnvio::Registro::Tipo::InicioEnvio: return "inicio-envio";
    case DiarioEnvio::Registro::Tipo::Resultado: return "resultado";
    case DiarioEnvio::Registro::Tipo::Reset: return "reset";
    case DiarioEnvio::Registro::Tipo::Resumo: return "resumo-execucao";
    }
    return "";
}

// Both lookups from name to type walk this array. A type added to the enum and to nomeDoTipo but
// not here would be written and then counted as damaged when read.
constexpr DiarioEnvio::Registro::Tipo todosOsTipos[] = {
    DiarioEnvio::Registro::Tipo::InicioExecucao, DiarioEnvio::Registro::Tipo::FimExecucao,
    DiarioEnvio::Registro::Tipo::InicioEnvio,    DiarioEnvio::Registro::Tipo::Resultado,
    DiarioEnvio::Registro::Tipo::Reset,          DiarioEnvio::Registro::Tipo::Resumo};

std::optional<DiarioEnvio::Registro::Tipo> tipoDoNome(const QString &nome)
{
    for (DiarioEnvio::Registro::Tipo t : todosOsTipos) {
        if (nome == QLatin1String(nomeDoTipo(t)))
            return t;
    }
    return std::nullopt;
}
} // namespace

// Identifies a row by its content instead of its number: the trimmed contact plus header and value
// pairs in column order. With the headers "whatsapp", " Nome " and "Status", a row keeps its
// contact and the pair ("Nome", its value). The outcome columns stay out because a run changes
// them, and the same row would no longer match its earlier records.
DiarioEnvio::Identidade DiarioEnvio::identidadeDe(const CLNegGrid &negGrid, const TabelaContatos &grid, int linha)
{
    Identidade id;
    const int colContato = negGrid.colunabyNameGetIndice(grid, QStringLiteral("whatsapp"));
    id.contato = Texto::aparar(grid.celula(colContato, linha));
    for (int c = 0; c < grid.ColCount(); ++c) {
        // Row 0 holds the headers. The lower-case copy serves the comparisons below, while the
        // pair keeps the header's own case.
        const QString nome = Texto::aparar(grid.celula(c, 0));
        const QString baixo = Texto::minusculas(nome);
        // The outcome columns: a run's, and what a check of replies writes.
        if (c == colContato || nome.isEmpty() || baixo == QLatin1String("status") || baixo == QLatin1String("envio")
            || baixo == QLatin1String("entrega") || baixo == QLatin1String("resposta"))
            continue;
        id.celulas.append({nome, Texto::aparar(grid.celula(c, linha))});
    }
    return id;
}

// Gives one spelling to a path however it is reached. If /a/link points to /b, then
// /a/link/lista.csv becomes /b/lista.csv.
QString DiarioEnvio::caminhoCanonico(const QString &arquivo)
{
    const QFileInfo info(arquivo);
    QString canonico = info.canonicalFilePath();
    if (!canonico.isEmpty())
        return canonico;
    // canonicalFilePath is empty for a file that does not exist, so the folder is resolved alone
    // and the name put back. A list not yet saved thus gets the same path it will have once it
    // exists as a plain file. If the folder is missing too, the path is just made absolute and
    // tidied.
    const QString pasta = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (!pasta.isEmpty())
        return QDir(pasta).filePath(info.fileName());
    return QDir::cleanPath(info.absoluteFilePath());
}

QString DiarioEnvio::caminhoPara(const QString &pastaEnvios, const QString &arquivoLista)
{
    // Named by a digest of the list's path: nothing of the list's name or contents steers the path.
    const QByteArray chave = caminhoCanonico(arquivoLista).toUtf8();
    // 24 hex digits are the first 12 bytes of the digest. Changing this length, the hash or the
    // path's spelling would leave existing journals unreachable under their old names.
    const QString nome = QString::fromLatin1(QCryptographicHash::hash(chave, QCryptographicHash::Sha256).toHex().left(24));
    return QDir(pastaEnvios).filePath(nome + QStringLiteral(".diario"));
}

DiarioEnvio::DiarioEnvio(QString caminho) : m_caminho(std::move(caminho)) {}

namespace {
QString textoDoErro(int erro)
{
    // Converted at once into a QString, since strerror may reuse its buffer on the next call.
    return QString::fromLocal8Bit(std::strerror(erro));
}

// Writes all of `bytes` at the end of `fd`; false with errno set when the disk refused part.
bool escreverTudo(int fd, const QByteArray &bytes)
{
    qsizetype feito = 0;
    while (feito < bytes.size()) {
        // write may take just part of the buffer: if 60 of 100 bytes go, the next turn sends the
        // 40 left, starting at offset 60. A call interrupted by a signal is repeated.
        const ssize_t n = ::write(fd, bytes.constData() + feito, size_t(bytes.size() - feito));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write of zero bytes sets no errno, so one is supplied for the caller's error text.
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        feito += n;
    }
    return true;
}
} // namespace

// Builds the whole line in memory first, then opens, appends, syncs and closes, so no descriptor
// is held between records. True means the record was synced; on false, m_falha says why.
bool DiarioEnvio::registrar(const Registro &registro)
{
    m_falha.clear();
    QJsonObject o;
    o.insert(QStringLiteral("tipo"), QLatin1String(nomeDoTipo(registro.tipo)));
    o.insert(QStringLiteral("quando"), registro.quando);
    // Only these two types speak of one contact, so only they carry the row's identity.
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
        // Written only when true; lerLinha takes a missing key as false.
        if (registro.respostas)
            o.insert(QStringLiteral("respostas"), true);
    }
    if (registro.tipo == Registro::Tipo::Resumo) {
        if (registro.respostas)
            o.insert(QStringLiteral("respostas"), true);
        o.insert(QStringLiteral("lista"), registro.lista);
        o.insert(QStringLiteral("documento"), registro.documento);
        o.insert(QStringLiteral("validacao"), registro.validacao);
        o.insert(QStringLiteral("inicio"), registro.inicio);
        o.insert(QStringLiteral("terminou"), registro.terminou);
        o.insert(QStringLiteral("como"), registro.comoTerminou);
        QJsonObject contagens;
        for (const auto &[nome, n] : registro.contagens)
            contagens.insert(nome, n);
        o.insert(QStringLiteral("contagens"), contagens);
    }
    // Compact JSON escapes line breaks inside values, so a cell with several lines still gives a
    // single journal line, and the break added next is the record's only one.
    QByteArray linha = QJsonDocument(o).toJson(QJsonDocument::Compact);
    linha.append('\n');

    const QFileInfo info(m_caminho);
    if (!ArquivosPrivados::criarPasta(info.absolutePath())) {
        m_falha = QStringLiteral("não foi possível criar a pasta ") + info.absolutePath();
        return false;
    }
    const QByteArray caminho = QFile::encodeName(m_caminho);
    // O_APPEND sends each write to the end of the file whatever the current position, and read
    // access is needed for the look at the last byte. The mode keeps a newly created file to its
    // owner.
    const int fd = ::open(caminho.constData(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        m_falha = textoDoErro(errno);
        return false;
    }
    struct stat st {};
    // The size before the write serves three purposes: telling a new file, finding the last byte,
    // and cutting back to it if the append fails.
    if (::fstat(fd, &st) != 0) {
        m_falha = textoDoErro(errno);
        ::close(fd);
        return false;
    }
    const bool novo = st.st_size == 0;
    // A last line without its break was cut (a crash, a disk that filled up): the record starts
    // a line of its own, and the cut one stays a damaged line that reading passes over.
    if (st.st_size > 0) {
        char ultimo = '\n';
        // A byte that cannot be read counts as a missing break: at worst this adds a blank line,
        // which lerLinha passes over. The break goes into the same buffer, so cutting back removes
        // it together with the record.
        if (::pread(fd, &ultimo, 1, st.st_size - 1) != 1 || ultimo != '\n')
            linha.prepend('\n');
    }
    if (!escreverTudo(fd, linha) || ::fsync(fd) != 0) {
        // The error text is taken before ftruncate, fsync and close, which may overwrite errno.
        m_falha = textoDoErro(errno);
        // What the disk took of this record goes away again (best effort: the break written
        // before the next record keeps it apart anyway).
        if (::ftruncate(fd, st.st_size) == 0)
            ::fsync(fd);
        ::close(fd);
        return false;
    }
    ::close(fd);
    if (novo) {
        // The new file's name must reach the disk too.
        const int pasta = ::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (pasta >= 0) {
            ::fsync(pasta);
            ::close(pasta);
        }
    }
    return true;
}

// A missing source is success, as there is nothing to carry. With no journal at the target a
// rename is enough; otherwise the records are appended to it, and the source is removed only after
// copiar reports success.
bool DiarioEnvio::mover(const QString &de, const QString &para)
{
    if (de == para || !QFileInfo::exists(de))
        return true;
    if (!QFileInfo::exists(para))
        return QFile::rename(de, para);
    return copiar(de, para) && QFile::remove(de);
}

// Appends the source's records after those already in the target and leaves the source as it is.
// Equal paths return early, which keeps a file from being appended to itself.
bool DiarioEnvio::copiar(const QString &de, const QString &para)
{
    if (de == para || !QFileInfo::exists(de))
        return true;
    QFile origem(de);
    if (!origem.open(QIODevice::ReadOnly) || !ArquivosPrivados::criarPasta(QFileInfo(para).absolutePath()))
        return false;
    const QByteArray caminho = QFile::encodeName(para);
    const int fd = ::open(caminho.constData(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    // The copied records start a line of their own, as every record does.
    if (ok && st.st_size > 0) {
        char ultimo = '\n';
        if (::pread(fd, &ultimo, 1, st.st_size - 1) != 1 || ultimo != '\n')
            ok = escreverTudo(fd, QByteArray(1, '\n'));
    }
    // Bytes are copied unparsed, 1 MiB at a time, so damaged lines travel along unchanged.
    while (ok && !origem.atEnd()) {
        const QByteArray bloco = origem.read(1 << 20);
        // An empty block alone does not tell the end of the file from a read error, so the error
        // state is checked.
        if (bloco.isEmpty() && origem.error() != QFileDevice::NoError)
            ok = false;
        else
            ok = escreverTudo(fd, bloco);
    }
    ok = ok && ::fsync(fd) == 0;
    if (!ok && ::ftruncate(fd, st.st_size) == 0)
        ::fsync(fd);
    ::close(fd);
    return ok;
}

// Returns nothing in two cases that `danificada` separates: a blank line leaves it false, while
// bad JSON or an unknown type sets it to true.
std::optional<DiarioEnvio::Registro> DiarioEnvio::lerLinha(QByteArrayView bruta, bool &danificada)
{
    danificada = false;
    if (bruta.trimmed().isEmpty())
        return std::nullopt;
    QJsonParseError erro;
    const QJsonDocument doc = QJsonDocument::fromJson(bruta.toByteArray(), &erro);
    const std::optional<Registro::Tipo> tipo =
        doc.isObject() ? tipoDoNome(doc.object().value(QStringLiteral("tipo")).toString()) : std::nullopt;
    if (erro.error != QJsonParseError::NoError || !tipo) {
        danificada = true;
        return std::nullopt;
    }
    const QJsonObject o = doc.object();
    Registro r;
    r.tipo = *tipo;
    // Missing keys become empty strings or false, so records lacking a field still load.
    r.quando = o.value(QStringLiteral("quando")).toString();
    r.linha.contato = o.value(QStringLiteral("contato")).toString();
    for (const QJsonValue &v : o.value(QStringLiteral("celulas")).toArray()) {
        const QJsonArray par = v.toArray();
        r.linha.celulas.append({par.at(0).toString(), par.at(1).toString()});
    }
    r.status = o.value(QStringLiteral("status")).toString();
    r.envio = o.value(QStringLiteral("envio")).toString();
    r.lista = o.value(QStringLiteral("lista")).toString();
    r.documento = o.value(QStringLiteral("documento")).toString();
    r.validacao = o.value(QStringLiteral("validacao")).toBool();
    r.respostas = o.value(QStringLiteral("respostas")).toBool();
    if (r.tipo == Registro::Tipo::Resumo) {
        r.inicio = o.value(QStringLiteral("inicio")).toString();
        r.terminou = o.value(QStringLiteral("terminou")).toBool();
        r.comoTerminou = o.value(QStringLiteral("como")).toString();
        // QJsonObject keeps its keys sorted, so the counts come back in name order and not in the
        // order they were given to registrar.
        const QJsonObject contagens = o.value(QStringLiteral("contagens")).toObject();
        for (auto i = contagens.begin(); i != contagens.end(); ++i)
            r.contagens.append({i.key(), i.value().toInt()});
    }
    return r;
}

// Finds the type by a text search without parsing the JSON, so a result does not prove the line
// whole: one cut after its type still gives that type here, while lerLinha calls it damaged.
std::optional<DiarioEnvio::Registro::Tipo> DiarioEnvio::tipoDaLinha(QByteArrayView linha)
{
    // Written compact, the key stands as `"tipo":"` and nowhere else: a quote inside a value is
    // escaped, so no cell can look like it.
    const std::string_view texto(linha.data(), size_t(linha.size()));
    constexpr std::string_view chave = "\"tipo\":\"";
    const size_t de = texto.find(chave);
    if (de == std::string_view::npos)
        return std::nullopt;
    const size_t inicio = de + chave.size();
    const size_t fim = texto.find('"', inicio);
    if (fim == std::string_view::npos)
        return std::nullopt;
    const std::string_view nome = texto.substr(inicio, fim - inicio);
    for (Registro::Tipo t : todosOsTipos) {
        if (nome == nomeDoTipo(t))
            return t;
    }
    return std::nullopt;
}

namespace {
// Opens the journal for reading: false when it is not there (`falha` empty) or cannot be read.
bool abrirParaLer(QFile &f, QString &falha)
{
    struct stat st {};
    // stat comes first because its errno separates an absent journal from one that cannot be
    // reached, and it shows a folder standing at that path.
    if (::stat(QFile::encodeName(f.fileName()).constData(), &st) != 0) {
        // Not there is no journal yet; anything else (a folder that cannot be entered) hides one.
        if (errno != ENOENT && errno != ENOTDIR)
            falha = textoDoErro(errno);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        falha = textoDoErro(EISDIR);
        return false;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        falha = f.errorString();
        return false;
    }
    return true;
}
} // namespace

// An empty answer means that the journal opened or that none exists yet; it does not tell the two
// apart.
QString DiarioEnvio::falhaDeLeitura(const QString &caminho)
{
    QFile f(caminho);
    QString falha;
    abrirParaLer(f, falha);
    return falha;
}

// Reads from byte `aPartirDe`; zero, or an offset past the end as when the file has shrunk, reads
// from the start. Records gathered before a read error stay in the result beside `falha`.
DiarioEnvio::Leitura DiarioEnvio::ler(const QString &caminho, qint64 aPartirDe)
{
    Leitura l;
    QFile f(caminho);
    if (!abrirParaLer(f, l.falha))
        return l;
    bool pularPrimeira = false;
    if (aPartirDe > 0 && aPartirDe <= f.size()) {
        // Started in the middle of a line: that line is not whole here.
        char antes = '\n';
        // The byte before the offset decides. In "aaa\nbbb\n", offset 4 follows a break, so "bbb"
        // is read; offset 5 follows a "b", so the rest of that line is dropped without counting as
        // damaged.
        f.seek(aPartirDe - 1);
        pularPrimeira = f.getChar(&antes) && antes != '\n';
        f.seek(aPartirDe);
    }
    // A block at a time: a journal of many runs is never held twice.
    QByteArray resto;
    auto tratar = [&](QByteArrayView linha) {
        if (pularPrimeira) {
            pularPrimeira = false;
            return;
        }
        bool danificada = false;
        if (std::optional<Registro> r = lerLinha(linha, danificada))
            l.registros.append(std::move(*r));
        else if (danificada)
            ++l.ignoradas;
    };
    // No record is near this long: a longer line is damage, passed over without being held.
    constexpr qsizetype linhaMaxima = qsizetype(64) << 20;
    bool longaDemais = false;
    for (;;) {
        const QByteArray bloco = f.read(1 << 20);
        if (bloco.isEmpty()) {
            if (f.error() != QFileDevice::NoError)
                l.falha = f.errorString();
            break;
        }
        // `resto` starts with the unfinished line of the previous block. Its finished lines are
        // removed together after the inner loop, not one by one, which would shift the buffer for
        // each line.
        resto.append(bloco);
        qsizetype de = 0;
        for (qsizetype fim = resto.indexOf('\n'); fim >= 0; fim = resto.indexOf('\n', de)) {
            // This break ends the overlong line whose beginning was already thrown away, so what
            // stands before it is not parsed and the line counts once.
            if (longaDemais) {
                longaDemais = false;
                if (pularPrimeira)
                    pularPrimeira = false;
                else
                    ++l.ignoradas;
            } else {
                tratar(QByteArrayView(resto).sliced(de, fim - de));
            }
            de = fim + 1;
        }
        resto.remove(0, de);
        if (resto.size() > linhaMaxima) {
            longaDemais = true;
            resto.clear();
        }
    }
    // The last line may lack its break: if its JSON is whole it still counts as a record, and if
    // it was cut it adds to `ignoradas`.
    if (longaDemais)
        ++l.ignoradas;
    else if (!resto.isEmpty())
        tratar(resto);
    return l;
}
