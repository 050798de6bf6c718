#include "messaging/diario/DiarioEnvio.h"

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
#include <QString>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {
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

constexpr DiarioEnvio::Registro::Tipo todosOsTipos[] = {
    DiarioEnvio::Registro::Tipo::InicioExecucao, DiarioEnvio::Registro::Tipo::FimExecucao,
    DiarioEnvio::Registro::Tipo::InicioEnvio,    DiarioEnvio::Registro::Tipo::Resultado,
    DiarioEnvio::Registro::Tipo::Reset,          DiarioEnvio::Registro::Tipo::Resumo};

std::optional<DiarioEnvio::Registro::Tipo> tipoDoTexto(std::string_view nome)
{
    for (DiarioEnvio::Registro::Tipo t : todosOsTipos) {
        if (nome == nomeDoTipo(t))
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
        // The outcome columns: a run's (with several accounts "conta", the one that served the row),
        // and what a check of replies writes.
        if (c == colContato || nome.isEmpty() || baixo == QLatin1String("status") || baixo == QLatin1String("envio")
            || baixo == QLatin1String("conta") || baixo == QLatin1String("entrega") || baixo == QLatin1String("resposta"))
            continue;
        id.marcas += marcaDaCelula(nome, Texto::aparar(grid.celula(c, linha)));
    }
    return id;
}

QByteArray DiarioEnvio::marcaDaCelula(QStringView nome, QStringView valor)
{
    // 18 bits of the cell in three characters that need no escaping in a journal line: two cells
    // of one row's columns look alike once in 262,144 draws.
    static constexpr char alfabeto[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    QString texto = Texto::minusculas(nome.toString());
    texto += QChar(0x1e);
    texto += valor;
    const quint64 h = Texto::hash64(QStringView(texto));
    const char marca[3] = {alfabeto[h & 63], alfabeto[(h >> 6) & 63], alfabeto[(h >> 12) & 63]};
    return QByteArray(marca, 3);
}

QByteArray DiarioEnvio::marcasDe(const Identidade &id)
{
    if (!id.marcas.isEmpty() || id.celulas.isEmpty())
        return id.marcas;
    QByteArray marcas;
    marcas.reserve(id.celulas.size() * 3);
    for (const auto &[nome, valor] : id.celulas)
        marcas += marcaDaCelula(nome, valor);
    return marcas;
}

namespace {
QList<QByteArrayView> marcasSeparadas(const QByteArray &marcas)
{
    QList<QByteArrayView> partes;
    for (qsizetype i = 0; i + 3 <= marcas.size(); i += 3)
        partes.append(QByteArrayView(marcas).sliced(i, 3));
    return partes;
}
} // namespace

QString DiarioEnvio::chaveDe(const Identidade &id)
{
    // The views point into `marcas`: it lives until the key is made.
    const QByteArray marcas = marcasDe(id);
    QList<QByteArrayView> partes = marcasSeparadas(marcas);
    std::sort(partes.begin(), partes.end());
    QString k = id.contato;
    k += QChar(0x1f);
    for (QByteArrayView p : partes)
        k += QLatin1StringView(p.data(), p.size());
    return k;
}

int DiarioEnvio::celulasIguais(const Identidade &registrada, const Identidade &atual)
{
    const QByteArray marcasAtuais = marcasDe(atual);
    QList<QByteArrayView> livres = marcasSeparadas(marcasAtuais);
    int iguais = 0;
    const QByteArray marcas = marcasDe(registrada);
    for (QByteArrayView m : marcasSeparadas(marcas)) {
        const qsizetype i = livres.indexOf(m);
        if (i >= 0) {
            ++iguais;
            livres.removeAt(i);
        }
    }
    return iguais;
}

QString DiarioEnvio::caminhoCanonico(const QString &arquivo)
{
    const QFileInfo info(arquivo);
    QString canonico = info.canonicalFilePath();
    if (!canonico.isEmpty())
        return canonico;
    const QString pasta = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (!pasta.isEmpty())
        return QDir(pasta).filePath(info.fileName());
    return QDir::cleanPath(info.absoluteFilePath());
}

QString DiarioEnvio::caminhoPara(const QString &pastaEnvios, const QString &arquivoLista)
{
    // Named by a digest of the list's path: nothing of the list's name or contents steers the path.
    const QByteArray chave = caminhoCanonico(arquivoLista).toUtf8();
    const QString nome = QString::fromLatin1(QCryptographicHash::hash(chave, QCryptographicHash::Sha256).toHex().left(24));
    return QDir(pastaEnvios).filePath(nome + QStringLiteral(".diario"));
}

DiarioEnvio::DiarioEnvio(QString caminho) : m_caminho(std::move(caminho)) {}

namespace {
QString textoDoErro(int erro)
{
    return QString::fromLocal8Bit(std::strerror(erro));
}

// Writes all of `bytes` at the end of `fd`; false with errno set when the disk refused part.
bool escreverTudo(int fd, const QByteArray &bytes)
{
    qsizetype feito = 0;
    while (feito < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + feito, size_t(bytes.size() - feito));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        feito += n;
    }
    return true;
}
} // namespace

QByteArray DiarioEnvio::linhaDe(const Registro &registro)
{
    QJsonObject o;
    o.insert(QStringLiteral("tipo"), QLatin1String(nomeDoTipo(registro.tipo)));
    o.insert(QStringLiteral("quando"), registro.quando);
    if (registro.tipo == Registro::Tipo::InicioEnvio || registro.tipo == Registro::Tipo::Resultado) {
        o.insert(QStringLiteral("contato"), registro.linha.contato);
        // The row's marks; an identity that holds cells (one read from an older journal) keeps
        // them as it has them.
        if (!registro.linha.marcas.isEmpty()) {
            o.insert(QStringLiteral("marcas"), QString::fromLatin1(registro.linha.marcas));
        } else if (!registro.linha.celulas.isEmpty()) {
            QJsonArray celulas;
            for (const auto &[nome, valor] : registro.linha.celulas)
                celulas.append(QJsonArray{nome, valor});
            o.insert(QStringLiteral("celulas"), celulas);
        }
        if (!registro.conta.isEmpty())
            o.insert(QStringLiteral("conta"), registro.conta);
    }
    if (registro.tipo == Registro::Tipo::Resultado) {
        o.insert(QStringLiteral("status"), registro.status);
        if (registro.envio != registro.quando)
            o.insert(QStringLiteral("envio"), registro.envio);
    }
    if (registro.tipo == Registro::Tipo::InicioExecucao) {
        o.insert(QStringLiteral("lista"), registro.lista);
        o.insert(QStringLiteral("documento"), registro.documento);
        o.insert(QStringLiteral("validacao"), registro.validacao);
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
        if (!registro.contas.isEmpty()) {
            QJsonArray contas;
            for (const auto &[nome, n] : registro.contas)
                contas.append(QJsonArray{nome, n});
            o.insert(QStringLiteral("contas"), contas);
        }
        if (registro.bytesDaExecucao >= 0)
            o.insert(QStringLiteral("bytes"), registro.bytesDaExecucao);
    }
    QByteArray linha = QJsonDocument(o).toJson(QJsonDocument::Compact);
    linha.append('\n');
    return linha;
}

bool DiarioEnvio::registrar(const Registro &registro)
{
    m_falha.clear();
    const QFileInfo info(m_caminho);
    if (!ArquivosPrivados::criarPasta(info.absolutePath())) {
        m_falha = QStringLiteral("não foi possível criar a pasta ") + info.absolutePath();
        return false;
    }
    const QByteArray caminho = QFile::encodeName(m_caminho);
    const int fd = ::open(caminho.constData(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        m_falha = textoDoErro(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        m_falha = textoDoErro(errno);
        ::close(fd);
        return false;
    }
    const bool novo = st.st_size == 0;
    // A last line without its break was cut (a crash, a disk that filled up): the record starts
    // a line of its own, and the cut one stays a damaged line that reading passes over.
    bool quebraAntes = false;
    if (st.st_size > 0) {
        char ultimo = '\n';
        quebraAntes = ::pread(fd, &ultimo, 1, st.st_size - 1) != 1 || ultimo != '\n';
    }
    const qint64 comecaEm = qint64(st.st_size) + (quebraAntes ? 1 : 0);
    QByteArray linha;
    if (registro.tipo == Registro::Tipo::Resumo && registro.bytesDaExecucao < 0 && m_inicioDaExecucao >= 0
        && m_inicioDaExecucao < comecaEm) {
        Registro comTamanho = registro;
        comTamanho.bytesDaExecucao = comecaEm - m_inicioDaExecucao;
        linha = linhaDe(comTamanho);
    } else {
        linha = linhaDe(registro);
    }
    if (quebraAntes)
        linha.prepend('\n');
    if (!escreverTudo(fd, linha) || ::fsync(fd) != 0) {
        m_falha = textoDoErro(errno);
        // What the disk took of this record goes away again (best effort: the break written
        // before the next record keeps it apart anyway).
        if (::ftruncate(fd, st.st_size) == 0)
            ::fsync(fd);
        ::close(fd);
        return false;
    }
    ::close(fd);
    if (registro.tipo == Registro::Tipo::InicioExecucao)
        m_inicioDaExecucao = comecaEm;
    else if (registro.tipo == Registro::Tipo::Resumo || registro.tipo == Registro::Tipo::Reset)
        m_inicioDaExecucao = -1;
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

bool DiarioEnvio::mover(const QString &de, const QString &para)
{
    if (de == para || !QFileInfo::exists(de))
        return true;
    if (!QFileInfo::exists(para))
        return QFile::rename(de, para);
    return copiar(de, para) && QFile::remove(de);
}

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
    while (ok && !origem.atEnd()) {
        const QByteArray bloco = origem.read(1 << 20);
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

namespace {
// Reads one journal line as JSON, by hand: a record costs no document of its own. Strict like any
// JSON reader (a line cut anywhere, or with anything after its object, is not read); the fields
// it does not know are passed over, and a known field of another type reads as absent.
class LeitorLinha
{
public:
    LeitorLinha(const char *de, const char *ate) : m_p(de), m_fim(ate) {}

    std::optional<DiarioEnvio::Registro> registro()
    {
        DiarioEnvio::Registro r;
        std::optional<DiarioEnvio::Registro::Tipo> tipo;
        bool temEnvio = false;
        if (!consumir('{'))
            return std::nullopt;
        if (!consumir('}')) {
            do {
                std::string_view chave;
                if (!nome(chave) || !consumir(':'))
                    return std::nullopt;
                const char v = proximo();
                bool ok = true;
                if (chave == "tipo" && v == '"') {
                    // The kinds' names need no escaping: one written with escapes is no kind.
                    std::string_view nomeDoTipo;
                    ok = nome(nomeDoTipo);
                    tipo = tipoDoTexto(nomeDoTipo);
                } else if (chave == "quando" && v == '"') {
                    ok = texto(&r.quando);
                } else if (chave == "contato" && v == '"') {
                    ok = texto(&r.linha.contato);
                } else if (chave == "marcas" && v == '"') {
                    // Marks are plain letters, digits, '-' and '_': kept as written.
                    std::string_view marcas;
                    ok = nome(marcas);
                    r.linha.marcas = QByteArray(marcas.data(), qsizetype(marcas.size()));
                } else if (chave == "celulas" && v == '[') {
                    ok = celulas(r.linha.celulas);
                } else if (chave == "status" && v == '"') {
                    ok = texto(&r.status);
                } else if (chave == "conta" && v == '"') {
                    ok = texto(&r.conta);
                } else if (chave == "contas" && v == '[') {
                    ok = contas(r.contas);
                } else if (chave == "envio" && v == '"') {
                    ok = texto(&r.envio);
                    temEnvio = true;
                } else if (chave == "lista" && v == '"') {
                    ok = texto(&r.lista);
                } else if (chave == "documento" && v == '"') {
                    ok = texto(&r.documento);
                } else if (chave == "validacao" && (v == 't' || v == 'f')) {
                    ok = logico(r.validacao);
                } else if (chave == "respostas" && (v == 't' || v == 'f')) {
                    ok = logico(r.respostas);
                } else if (chave == "inicio" && v == '"') {
                    ok = texto(&r.inicio);
                } else if (chave == "terminou" && (v == 't' || v == 'f')) {
                    ok = logico(r.terminou);
                } else if (chave == "como" && v == '"') {
                    ok = texto(&r.comoTerminou);
                } else if (chave == "contagens" && v == '{') {
                    ok = contagens(r.contagens);
                } else if (chave == "bytes" && (v == '-' || (v >= '0' && v <= '9'))) {
                    double n = 0;
                    ok = numero(&n);
                    r.bytesDaExecucao = n >= 0 && n < 9e15 && n == double(qint64(n)) ? qint64(n) : -1;
                } else {
                    ok = pular(0);
                }
                if (!ok)
                    return std::nullopt;
            } while (consumir(','));
            if (!consumir('}'))
                return std::nullopt;
        }
        espacos();
        if (m_p != m_fim || !tipo)
            return std::nullopt;
        r.tipo = *tipo;
        // An outcome records its "envio" only when it differs from its time.
        if (r.tipo == DiarioEnvio::Registro::Tipo::Resultado && !temEnvio)
            r.envio = r.quando;
        if (r.tipo != DiarioEnvio::Registro::Tipo::Resumo) {
            r.inicio.clear();
            r.terminou = false;
            r.comoTerminou.clear();
            r.contagens.clear();
            r.contas.clear();
            r.bytesDaExecucao = -1;
        }
        return r;
    }

private:
    void espacos()
    {
        while (m_p < m_fim && (*m_p == ' ' || *m_p == '\t' || *m_p == '\r' || *m_p == '\n'))
            ++m_p;
    }
    char proximo()
    {
        espacos();
        return m_p < m_fim ? *m_p : '\0';
    }
    bool consumir(char c)
    {
        if (proximo() != c)
            return false;
        ++m_p;
        return true;
    }
    bool literal(std::string_view l)
    {
        if (size_t(m_fim - m_p) < l.size() || std::string_view(m_p, l.size()) != l)
            return false;
        m_p += l.size();
        return true;
    }
    bool logico(bool &v)
    {
        if (literal("true")) {
            v = true;
            return true;
        }
        v = false;
        return literal("false");
    }
    static int hex(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }
    bool quatroHex(const char *p, char32_t &v)
    {
        if (m_fim - p < 4)
            return false;
        v = 0;
        for (int i = 0; i < 4; ++i) {
            const int h = hex(p[i]);
            if (h < 0)
                return false;
            v = v * 16 + char32_t(h);
        }
        return true;
    }
    // A string from the opening quote on; decoded into `saida` unless it is null.
    bool texto(QString *saida)
    {
        if (m_p >= m_fim || *m_p != '"')
            return false;
        const char *de = ++m_p;
        bool escapes = false;
        for (;;) {
            const void *aspas = std::memchr(m_p, '"', size_t(m_fim - m_p));
            if (!aspas)
                return false;
            const char *q = static_cast<const char *>(aspas);
            unsigned char menor = 0xff;
            bool barra = false;
            for (const char *c = m_p; c < q; ++c) {
                const unsigned char u = static_cast<unsigned char>(*c);
                menor = u < menor ? u : menor;
                barra |= u == '\\';
            }
            if (menor < 0x20)
                return false;
            escapes = escapes || barra;
            m_p = q + 1;
            if (!escapes)
                break;
            // The quote ends the text unless an odd run of backslashes stands before it.
            qsizetype barras = 0;
            for (const char *c = q; c > de && c[-1] == '\\'; --c)
                ++barras;
            if (barras % 2 == 0)
                break;
        }
        const char *ate = m_p - 1;
        if (!escapes) {
            if (saida)
                *saida = QString::fromUtf8(de, ate - de);
            return true;
        }
        QByteArray bytes;
        bytes.reserve(ate - de);
        for (const char *q = de; q < ate; ++q) {
            if (*q != '\\') {
                bytes.append(*q);
                continue;
            }
            ++q;
            switch (*q) {
            case '"': bytes.append('"'); break;
            case '\\': bytes.append('\\'); break;
            case '/': bytes.append('/'); break;
            case 'b': bytes.append('\b'); break;
            case 'f': bytes.append('\f'); break;
            case 'n': bytes.append('\n'); break;
            case 'r': bytes.append('\r'); break;
            case 't': bytes.append('\t'); break;
            case 'u': {
                char32_t u = 0;
                if (!quatroHex(q + 1, u) || q + 5 > ate)
                    return false;
                q += 4;
                if (u >= 0xd800 && u < 0xdc00 && ate - q >= 7 && q[1] == '\\' && q[2] == 'u') {
                    char32_t baixo = 0;
                    if (quatroHex(q + 3, baixo) && baixo >= 0xdc00 && baixo < 0xe000) {
                        u = 0x10000 + ((u - 0xd800) << 10) + (baixo - 0xdc00);
                        q += 6;
                    }
                }
                bytes.append(QString::fromUcs4(&u, 1).toUtf8());
                break;
            }
            default: return false;
            }
        }
        if (saida)
            *saida = QString::fromUtf8(bytes);
        return true;
    }
    bool nome(std::string_view &chave)
    {
        if (proximo() != '"')
            return false;
        const char *de = m_p + 1;
        if (!texto(nullptr))
            return false;
        chave = std::string_view(de, size_t(m_p - 1 - de));
        return true;
    }
    bool numero(double *saida)
    {
        const char *de = m_p;
        if (m_p < m_fim && *m_p == '-')
            ++m_p;
        const char *inteiros = m_p;
        while (m_p < m_fim && *m_p >= '0' && *m_p <= '9')
            ++m_p;
        if (m_p == inteiros || (*inteiros == '0' && m_p - inteiros > 1))
            return false;
        if (m_p < m_fim && *m_p == '.') {
            const char *fracao = ++m_p;
            while (m_p < m_fim && *m_p >= '0' && *m_p <= '9')
                ++m_p;
            if (m_p == fracao)
                return false;
        }
        if (m_p < m_fim && (*m_p == 'e' || *m_p == 'E')) {
            ++m_p;
            if (m_p < m_fim && (*m_p == '+' || *m_p == '-'))
                ++m_p;
            const char *expoente = m_p;
            while (m_p < m_fim && *m_p >= '0' && *m_p <= '9')
                ++m_p;
            if (m_p == expoente)
                return false;
        }
        if (saida) {
            double v = 0;
            if (std::from_chars(de, m_p, v).ec != std::errc())
                return false;
            *saida = v;
        }
        return true;
    }
    // Any value, passed over; nesting deeper than any record's is damage.
    bool pular(int profundidade)
    {
        if (profundidade > 32)
            return false;
        switch (proximo()) {
        case '"': return texto(nullptr);
        case 't': return literal("true");
        case 'f': return literal("false");
        case 'n': return literal("null");
        case '[':
            ++m_p;
            if (consumir(']'))
                return true;
            do {
                if (!pular(profundidade + 1))
                    return false;
            } while (consumir(','));
            return consumir(']');
        case '{':
            ++m_p;
            if (consumir('}'))
                return true;
            do {
                std::string_view chave;
                if (!nome(chave) || !consumir(':') || !pular(profundidade + 1))
                    return false;
            } while (consumir(','));
            return consumir('}');
        default: return numero(nullptr);
        }
    }
    // [[name, value], ...]: a pair that is not one reads as two empty texts.
    bool celulas(QList<QPair<QString, QString>> &saida)
    {
        ++m_p;
        if (consumir(']'))
            return true;
        do {
            QString par[2];
            if (proximo() == '[') {
                ++m_p;
                if (!consumir(']')) {
                    int i = 0;
                    do {
                        const bool ok = i < 2 && proximo() == '"' ? texto(&par[i]) : pular(1);
                        if (!ok)
                            return false;
                        ++i;
                    } while (consumir(','));
                    if (!consumir(']'))
                        return false;
                }
            } else if (!pular(1)) {
                return false;
            }
            saida.append({par[0], par[1]});
        } while (consumir(','));
        return consumir(']');
    }
    // [[name, count], ...]: a pair that is not one is skipped.
    bool contas(QList<QPair<QString, int>> &saida)
    {
        ++m_p;
        if (consumir(']'))
            return true;
        do {
            if (proximo() != '[') {
                if (!pular(1))
                    return false;
                continue;
            }
            ++m_p;
            QString nomeConta;
            double n = -1;
            if (!consumir(']')) {
                int i = 0;
                do {
                    bool ok = false;
                    if (i == 0 && proximo() == '"')
                        ok = texto(&nomeConta);
                    else if (i == 1 && (proximo() == '-' || (proximo() >= '0' && proximo() <= '9')))
                        ok = numero(&n);
                    else
                        ok = pular(1);
                    if (!ok)
                        return false;
                    ++i;
                } while (consumir(','));
                if (!consumir(']'))
                    return false;
            }
            if (n >= 0 && n < 2e9)
                saida.append({nomeConta, int(n)});
        } while (consumir(','));
        return consumir(']');
    }
    bool contagens(QList<QPair<QString, int>> &saida)
    {
        ++m_p;
        if (consumir('}'))
            return true;
        do {
            if (proximo() != '"')
                return false;
            QString k;
            if (!texto(&k) || !consumir(':'))
                return false;
            const char v = proximo();
            int n = 0;
            if (v == '-' || (v >= '0' && v <= '9')) {
                double d = 0;
                if (!numero(&d))
                    return false;
                n = d >= -2147483648.0 && d <= 2147483647.0 && d == double(int(d)) ? int(d) : 0;
            } else if (!pular(1)) {
                return false;
            }
            saida.append({k, n});
        } while (consumir(','));
        return consumir('}');
    }

    const char *m_p;
    const char *m_fim;
};
} // namespace

std::optional<DiarioEnvio::Registro> DiarioEnvio::lerLinha(QByteArrayView bruta, bool &danificada)
{
    danificada = false;
    if (bruta.trimmed().isEmpty())
        return std::nullopt;
    std::optional<Registro> r = LeitorLinha(bruta.data(), bruta.data() + bruta.size()).registro();
    danificada = !r;
    return r;
}

std::optional<DiarioEnvio::Registro::Tipo> DiarioEnvio::tipoDaLinha(QByteArrayView linha)
{
    // Written compact, the key stands as `"tipo":"` and nowhere else: a quote inside a value is
    // escaped, so no cell can look like it.
    const std::string_view texto(linha.data(), size_t(linha.size()));
    constexpr std::string_view chave = "\"tipo\":\"";
    const void *achada = ::memmem(texto.data(), texto.size(), chave.data(), chave.size());
    if (!achada)
        return std::nullopt;
    const size_t de = size_t(static_cast<const char *>(achada) - texto.data());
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

QString DiarioEnvio::falhaDeLeitura(const QString &caminho)
{
    QFile f(caminho);
    QString falha;
    abrirParaLer(f, falha);
    return falha;
}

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
        resto.append(bloco);
        qsizetype de = 0;
        for (qsizetype fim = resto.indexOf('\n'); fim >= 0; fim = resto.indexOf('\n', de)) {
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
    if (longaDemais)
        ++l.ignoradas;
    else if (!resto.isEmpty())
        tratar(resto);
    return l;
}
