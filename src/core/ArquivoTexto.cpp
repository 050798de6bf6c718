#include "core/ArquivoTexto.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <atomic>
#include <cerrno>
#include <unistd.h>
#include <vector>

#include "core/Paralelo.h"

namespace ArquivoTexto {

namespace {
// 0x80..0x9F of Windows-1252; 0 marks the five unassigned bytes (read as the C1 control).
constexpr char16_t tabela80[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};
} // namespace

namespace {
constexpr qsizetype textoGrande = bytesDeTextoGrande;

void decodificarCp1252Trecho(const char *origem, QChar *destino, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(origem[i]);
        if (b >= 0x80 && b <= 0x9F && tabela80[b - 0x80] != 0)
            destino[i] = QChar(tabela80[b - 0x80]);
        else
            destino[i] = QChar(b);
    }
}

// False when a character does not fit in Windows-1252.
bool codificarCp1252Trecho(const QChar *origem, char *destino, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = origem[i].unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            destino[i] = static_cast<char>(u);
            continue;
        }
        int achado = -1;
        for (int k = 0; k < 32; ++k) {
            if (tabela80[k] == u) {
                achado = k;
                break;
            }
        }
        if (achado < 0) {
            if (u >= 0x80 && u <= 0x9F) { // the unassigned bytes read back as themselves
                destino[i] = static_cast<char>(u);
                continue;
            }
            return false;
        }
        destino[i] = static_cast<char>(0x80 + achado);
    }
    return true;
}
} // namespace

QString decodificarCp1252(const QByteArray &bytes)
{
    QString saida(bytes.size(), Qt::Uninitialized);
    decodificarCp1252Trecho(bytes.constData(), saida.data(), bytes.size());
    return saida;
}

QString decodificarCp1252(const QByteArray &bytes, const std::function<void()> &pulso)
{
    // One character per byte: each piece writes its own part of the text.
    QString saida(bytes.size(), Qt::Uninitialized);
    QChar *destino = saida.data();
    Paralelo::paraCada(
        bytes.size(), [&](qsizetype a, qsizetype b) { decodificarCp1252Trecho(bytes.constData() + a, destino + a, b - a); }, pulso,
        textoGrande);
    return saida;
}

std::optional<QByteArray> codificarCp1252(const QString &texto)
{
    QByteArray saida(texto.size(), Qt::Uninitialized);
    if (!codificarCp1252Trecho(texto.constData(), saida.data(), texto.size()))
        return std::nullopt;
    return saida;
}

std::optional<QByteArray> codificarCp1252(const QString &texto, const std::function<void()> &pulso)
{
    QByteArray saida(texto.size(), Qt::Uninitialized);
    char *destino = saida.data();
    std::atomic<bool> coube{true};
    Paralelo::paraCada(
        texto.size(),
        [&](qsizetype a, qsizetype b) {
            if (!codificarCp1252Trecho(texto.constData() + a, destino + a, b - a))
                coube.store(false);
        },
        pulso, textoGrande);
    if (!coube.load())
        return std::nullopt;
    return saida;
}

namespace {
// Where blocks of about `bloco` bytes of bytes[de, end) begin, each on a character's first byte
// (so each is whole UTF-8 on its own), and the end.
std::vector<qsizetype> cortesUtf8(const QByteArray &bytes, qsizetype de, qsizetype bloco)
{
    const auto *b = reinterpret_cast<const unsigned char *>(bytes.constData());
    std::vector<qsizetype> cortes{de};
    for (qsizetype corte = de + bloco; corte < bytes.size(); corte += bloco) {
        qsizetype c = corte;
        for (int volta = 0; volta < 3 && (b[c] & 0xC0) == 0x80; ++volta)
            --c;
        if (c > cortes.back())
            cortes.push_back(c);
    }
    cortes.push_back(bytes.size());
    return cortes;
}
} // namespace

std::optional<qsizetype> unidadesUtf8(const QByteArray &bytes, qsizetype de, const std::function<void()> &pulso,
                                      bool comSubstituicoes)
{
    const std::vector<qsizetype> cortes = cortesUtf8(bytes, de, qsizetype(1) << 20);
    std::atomic<qsizetype> unidades{0};
    std::atomic<bool> falhou{false};
    Paralelo::paraCada(
        qsizetype(cortes.size()) - 1,
        [&](qsizetype primeiro, qsizetype ultimo) {
            for (qsizetype k = primeiro; k < ultimo && !falhou.load(std::memory_order_relaxed); ++k) {
                QStringDecoder utf8(QStringConverter::Utf8,
                                    QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
                const QString parte = utf8(QByteArrayView(bytes).sliced(cortes[size_t(k)], cortes[size_t(k) + 1] - cortes[size_t(k)]));
                if (utf8.hasError() && !comSubstituicoes) {
                    falhou.store(true);
                    return;
                }
                unidades.fetch_add(parte.size());
            }
        },
        pulso, 1);
    if (falhou.load())
        return std::nullopt;
    return unidades.load();
}

QString decodificarTrecho(QByteArrayView bytes, Codificacao codificacao)
{
    QString saida;
    decodificarTrecho(bytes, codificacao, saida);
    return saida;
}

void decodificarTrecho(QByteArrayView bytes, Codificacao codificacao, QString &saida)
{
    if (codificacao == Codificacao::Cp1252) {
        saida.resize(bytes.size());
        decodificarCp1252Trecho(bytes.data(), saida.data(), bytes.size());
        return;
    }
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    saida.resize(utf8.requiredSpace(bytes.size()));
    const QChar *fim = utf8.appendToBuffer(saida.data(), bytes);
    saida.resize(fim - saida.constData());
}

QString decodificar(const QByteArray &bytes)
{
    // Only the mark itself is passed over: a text that begins with the character U+FEFF (written
    // after the mark, as a save of it does) keeps it, where the decoders would take it as a second mark.
    constexpr auto conservar = QStringConverter::Flag::ConvertInitialBom;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        auto d = QStringDecoder(QStringConverter::Utf8, conservar);
        return d(QByteArrayView(bytes).sliced(3));
    }
    if (bytes.startsWith("\xFF\xFE")) {
        auto d = QStringDecoder(QStringConverter::Utf16LE, conservar);
        return d(QByteArrayView(bytes).sliced(2));
    }
    if (bytes.startsWith("\xFE\xFF")) {
        auto d = QStringDecoder(QStringConverter::Utf16BE, conservar);
        return d(QByteArrayView(bytes).sliced(2));
    }
    auto utf8 = QStringDecoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString texto = utf8(bytes);
    if (!utf8.hasError())
        return texto;
    return decodificarCp1252(bytes);
}

QString decodificar(const QByteArray &bytes, const std::function<void()> &pulso)
{
    constexpr qsizetype bloco = 1 << 20;
    if (!pulso || bytes.size() <= 8 * bloco || bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE")
        || bytes.startsWith("\xFE\xFF"))
        return decodificar(bytes);
    // A big file without a mark is decoded as UTF-8 in blocks on every core, each block ending
    // on a character's first byte (so each is whole UTF-8 on its own), with `pulso` meanwhile.
    // The characters of each block are counted first, so each block is decoded straight into
    // its place in the text.
    const auto *b = reinterpret_cast<const unsigned char *>(bytes.constData());
    const std::vector<qsizetype> cortes = cortesUtf8(bytes, 0, bloco);
    const qsizetype blocos = qsizetype(cortes.size()) - 1;
    // UTF-16 units of each block, counted as whole UTF-8 gives them: one per first byte, two
    // for a four-byte character. Text that is not UTF-8 is caught by the decoder below.
    std::vector<qsizetype> inicio(size_t(blocos) + 1, 0);
    Paralelo::paraCada(
        blocos,
        [&](qsizetype primeiro, qsizetype ultimo) {
            for (qsizetype k = primeiro; k < ultimo; ++k) {
                qsizetype unidades = 0;
                for (qsizetype i = cortes[size_t(k)]; i < cortes[size_t(k) + 1]; ++i)
                    unidades += ((b[i] & 0xC0) != 0x80) + (b[i] >= 0xF0);
                inicio[size_t(k) + 1] = unidades;
            }
        },
        pulso, 1);
    for (qsizetype k = 0; k < blocos; ++k)
        inicio[size_t(k) + 1] += inicio[size_t(k)];
    QString texto(inicio.back(), Qt::Uninitialized);
    QChar *destino = texto.data();
    std::atomic<bool> falhou{false};
    Paralelo::paraCada(
        blocos,
        [&](qsizetype primeiro, qsizetype ultimo) {
            for (qsizetype k = primeiro; k < ultimo && !falhou.load(std::memory_order_relaxed); ++k) {
                // A U+FEFF that opens a block is a character of the text, not a mark.
                QStringDecoder utf8(QStringConverter::Utf8,
                                    QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
                const QString parte = utf8(QByteArrayView(bytes).sliced(cortes[size_t(k)], cortes[size_t(k) + 1] - cortes[size_t(k)]));
                if (utf8.hasError() || parte.size() != inicio[size_t(k) + 1] - inicio[size_t(k)]) {
                    falhou.store(true);
                    return;
                }
                std::copy(parte.constData(), parte.constData() + parte.size(), destino + inicio[size_t(k)]);
            }
        },
        pulso, 1);
    if (falhou.load())
        return decodificarCp1252(bytes, pulso);
    return texto;
}

bool pareceTexto(const QByteArray &bytes)
{
    const bool utf16 = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    if (utf16)
        return true; // NUL bytes are half of such a text; the decoder reads it
    // Files that may hold no NUL in their first block.
    static const char *const assinaturas[] = {
        "PK\x03\x04",     // zip: workbooks (.xlsx, .ods), documents, archives
        "\xD0\xCF\x11\xE0", // old Office files (.xls, .doc)
        "%PDF-", "\x89PNG", "\xFF\xD8\xFF", "GIF87a", "GIF89a", "\x7F" "ELF", "Rar!", "7z\xBC\xAF", "\x1F\x8B",
    };
    for (const char *assinatura : assinaturas) {
        if (bytes.startsWith(assinatura))
            return false;
    }
    constexpr qsizetype bloco = 4096;
    if (bytes.left(bloco).contains('\0'))
        return false;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return true;
    // A short list with a stray control character or two is still a list.
    constexpr qsizetype amostraMinima = 4096;
    const qsizetype amostra = std::min<qsizetype>(bytes.size(), 65536);
    if (amostra < amostraMinima)
        return true;
    qsizetype controles = 0;
    for (qsizetype i = 0; i < amostra; ++i) {
        const auto b = static_cast<unsigned char>(bytes.at(i));
        if ((b < 32 && b != '\t' && b != '\r' && b != '\n') || b == 0x7F)
            ++controles;
    }
    return controles * 10 <= amostra;
}

std::optional<QString> ler(const QString &caminho)
{
    const std::optional<QByteArray> bytes = lerBytes(caminho);
    if (!bytes)
        return std::nullopt;
    return decodificar(*bytes);
}

std::optional<QByteArray> lerBytes(const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.readAll();
}

std::optional<QByteArray> lerTudo(QFile &arquivo, const std::function<void()> &pulso)
{
    const qint64 tamanho = arquivo.size();
    const int descritor = arquivo.handle();
    if (tamanho < bytesDeTextoGrande || descritor < 0 || arquivo.isSequential() || arquivo.pos() != 0) {
        QByteArray bytes = arquivo.readAll();
        if (arquivo.error() != QFileDevice::NoError)
            return std::nullopt;
        return bytes;
    }
    // Pieces read at their places at once (the copies out of the system's cache and the pages
    // they land in are most of the time a big file takes), then whatever the file grew by since.
    QByteArray bytes(tamanho, Qt::Uninitialized);
    char *const destino = bytes.data();
    constexpr qint64 pedaco = qint64(4) << 20;
    std::atomic<bool> falhou{false};
    Paralelo::paraCada(
        (tamanho + pedaco - 1) / pedaco,
        [&](qsizetype a, qsizetype b) {
            for (qsizetype k = a; k < b && !falhou.load(std::memory_order_relaxed); ++k) {
                qint64 de = k * pedaco;
                const qint64 ate = std::min(tamanho, de + pedaco);
                while (de < ate) {
                    const ssize_t lidos = ::pread(descritor, destino + de, size_t(ate - de), off_t(de));
                    if (lidos < 0 && errno == EINTR)
                        continue;
                    if (lidos <= 0) {
                        falhou.store(true);
                        return;
                    }
                    de += lidos;
                }
            }
        },
        pulso, 1);
    // A file cut while it was read is read again as it now is.
    if (falhou.load() || !arquivo.seek(falhou.load() ? 0 : tamanho)) {
        if (!arquivo.seek(0))
            return std::nullopt;
        bytes = arquivo.readAll();
    } else {
        bytes += arquivo.readAll();
    }
    if (arquivo.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

bool gravarBytes(const QString &caminho, const QByteArray &bytes)
{
    QSaveFile f(caminho);
    // Unbuffered: a buffered tail that fails to reach a full disk is not reported by commit(),
    // which would then replace the file with a cut one.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

bool gravarAnsi(const QString &caminho, const QString &texto)
{
    // Some Windows-1252 texts ("Ã©", "ï»¿" at the start) are also valid UTF-8 or begin like a
    // byte-order mark, and would read back as other characters: those go out as UTF-8 with a mark.
    if (const auto ansi = codificarCp1252(texto); ansi && decodificar(*ansi) == texto)
        return gravarBytes(caminho, *ansi);
    return gravarUtf8ComBom(caminho, texto);
}

bool gravarAnsi(const QString &caminho, const QString &texto, const std::function<void()> &pulso)
{
    // The writing (and the UTF-8 encoding, when it comes to that) runs off this thread, which
    // calls `pulso` meanwhile: a big file takes a while to reach the disk.
    bool gravou = false;
    const bool grande = texto.size() >= textoGrande;
    const auto aparte = [&pulso, grande](const std::function<void()> &trabalho) {
        if (grande)
            Paralelo::paraCada(1, [&trabalho](qsizetype, qsizetype) { trabalho(); }, pulso, 1);
        else
            trabalho();
    };
    if (const auto ansi = codificarCp1252(texto, pulso); ansi && decodificar(*ansi, pulso) == texto)
        aparte([&]() { gravou = gravarBytes(caminho, *ansi); });
    else
        aparte([&]() { gravou = gravarUtf8ComBom(caminho, texto); });
    return gravou;
}

bool gravarUtf8ComBom(const QString &caminho, const QString &texto)
{
    return gravarBytes(caminho, QByteArray("\xEF\xBB\xBF") + texto.toUtf8());
}

bool gravarUtf8ComBom(const QString &caminho, const QString &texto, const std::function<void()> &pulso)
{
    // Encoded and written off this thread, which calls `pulso` meanwhile (a big export).
    if (texto.size() < textoGrande)
        return gravarUtf8ComBom(caminho, texto);
    bool gravou = false;
    Paralelo::paraCada(1, [&](qsizetype, qsizetype) { gravou = gravarUtf8ComBom(caminho, texto); }, pulso, 1);
    return gravou;
}

} // namespace ArquivoTexto
