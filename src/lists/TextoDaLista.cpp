#include "lists/TextoDaLista.h"

#include "core/Paralelo.h"

#include <algorithm>
#include <atomic>

namespace {
// Line breaks that take one character but two once every line ends with CR LF: a CR without
// its LF, a LF without its CR. The same in bytes and in characters.
template<typename C>
qsizetype quebrasSoltas(const C *d, qsizetype n)
{
    // Blocks run in parallel and each adds its own total once. A block may look at the neighbour
    // just past its edge, so a CR LF pair split between two blocks is still seen as a pair.
    std::atomic<qsizetype> soltas{0};
    Paralelo::paraCada(
        n,
        [&](qsizetype de, qsizetype ate) {
            qsizetype conta = 0;
            for (qsizetype i = de; i < ate; ++i) {
                if (d[i] == C('\n'))
                    conta += i == 0 || d[i - 1] != C('\r');
                else if (d[i] == C('\r'))
                    conta += i + 1 == n || d[i + 1] != C('\n');
            }
            soltas.fetch_add(conta);
        },
        nullptr, qsizetype(1) << 22);
    return soltas.load();
}

// `n` counts elements of `d`, `unidades` UTF-16 units; they differ for UTF-8. "é\n" is 3 bytes but
// 2 units, plus 1 for the lone LF, so 3. A last line without a break gains 2; empty text stays 0.
template<typename C>
qsizetype normalizado(const C *d, qsizetype n, qsizetype unidades)
{
    if (n == 0)
        return 0;
    const bool quebraNoFim = d[n - 1] == C('\n') || d[n - 1] == C('\r');
    return unidades + quebrasSoltas(d, n) + (quebraNoFim ? 0 : 2);
}
} // namespace

TextoDaLista::TextoDaLista(QString texto) : m_texto(std::move(texto)) {}

TextoDaLista TextoDaLista::deBytes(QByteArray bytes, const std::function<void()> &pulso, qsizetype guardarBytesAPartirDe)
{
    // UTF-16 is decoded at once whatever its size, because the byte searches here need an encoding
    // where CR and LF are single bytes.
    const bool utf16 = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    if (bytes.size() < guardarBytesAPartirDe || utf16)
        return TextoDaLista(ArquivoTexto::decodificar(bytes, pulso));
    TextoDaLista t;
    t.m_guardaBytes = true;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        // The mark says UTF-8: what is not is replaced, as the whole decoder replaces it.
        t.m_inicioBytes = 3;
        t.m_unidades = *ArquivoTexto::unidadesUtf8(bytes, 3, pulso, true);
    } else if (const std::optional<qsizetype> unidades = ArquivoTexto::unidadesUtf8(bytes, 0, pulso)) {
        t.m_unidades = *unidades;
    } else {
        // In Windows-1252 each byte is one UTF-16 unit, so the size is already the count.
        t.m_codificacao = ArquivoTexto::Codificacao::Cp1252;
        t.m_unidades = bytes.size();
    }
    // Moved last, since the counts above still read `bytes`.
    t.m_bytes = std::move(bytes);
    return t;
}

bool TextoDaLista::emBranco() const
{
    // Every byte above 32 is, or begins, a character above 32 in both encodings.
    if (m_guardaBytes) {
        for (qsizetype i = m_inicioBytes; i < m_bytes.size(); ++i) {
            if (static_cast<unsigned char>(m_bytes[i]) > 32)
                return false;
        }
        return true;
    }
    for (const QChar c : m_texto) {
        if (c.unicode() > 32)
            return false;
    }
    return true;
}

QString TextoDaLista::primeiraLinha() const
{
    const qsizetype de = inicio();
    qsizetype ate = de;
    if (m_guardaBytes) {
        while (ate < m_bytes.size() && m_bytes[ate] != '\r' && m_bytes[ate] != '\n')
            ++ate;
    } else {
        while (ate < m_texto.size() && m_texto[ate] != u'\r' && m_texto[ate] != u'\n')
            ++ate;
    }
    // toString copies the characters, so the result doesn't depend on the local `dono`.
    QString dono;
    return trecho(de, ate, dono).toString();
}

QString TextoDaLista::primeiroRegistro(qsizetype limite) const
{
    // A quote, CR and LF are the same single unit in bytes and in characters.
    const qsizetype de = inicio();
    const qsizetype fimTexto = std::min(fim(), de + limite);
    auto unidade = [&](qsizetype i) -> char16_t {
        return m_guardaBytes ? char16_t(static_cast<unsigned char>(m_bytes[i])) : m_texto[i].unicode();
    };
    bool emAspas = false;
    qsizetype ate = de;
    for (; ate < fimTexto; ++ate) {
        const char16_t c = unidade(ate);
        if (c == u'"')
            emAspas = !emAspas;
        else if (!emAspas && (c == u'\r' || c == u'\n'))
            break;
    }
    if (emAspas || (ate == fimTexto && fimTexto < fim()))
        return primeiraLinha();
    QString dono;
    return trecho(de, ate, dono).toString();
}

qsizetype TextoDaLista::tamanhoNormalizado() const
{
    // A pass over the whole text: the progress window and the reader both ask.
    if (m_normalizado < 0)
        m_normalizado = m_guardaBytes ? normalizado(m_bytes.constData() + m_inicioBytes, m_bytes.size() - m_inicioBytes, m_unidades)
                                      : normalizado(reinterpret_cast<const char16_t *>(m_texto.constData()), m_texto.size(), m_texto.size());
    return m_normalizado;
}

qsizetype TextoDaLista::proximaQuebra(qsizetype de) const
{
    // Looks for LF alone: text broken only by CR gives -1. No byte of a multi-byte UTF-8 character
    // equals LF, so the cut never splits one.
    return m_guardaBytes ? m_bytes.indexOf('\n', de) : m_texto.indexOf(QChar(u'\n'), de);
}

QStringView TextoDaLista::trecho(qsizetype de, qsizetype ate, QString &dono) const
{
    if (!m_guardaBytes)
        return QStringView(m_texto).sliced(de, ate - de);
    ArquivoTexto::decodificarTrecho(QByteArrayView(m_bytes).sliced(de, ate - de), m_codificacao, dono);
    return dono;
}
