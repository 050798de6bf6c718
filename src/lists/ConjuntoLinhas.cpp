/*
 * Keeps a set of distinct text lines in one contiguous buffer, each ended by '\n', with an
 * open-addressing table holding the offset where each line starts. Insertion and lookup share the
 * same probe, which stops at the slot of an equal line or at the first empty one. The buffer holds
 * one byte per character until a line needs more, then becomes UTF-16 for good; offsets count
 * characters, so they stay valid across that change.
 */
#include "lists/ConjuntoLinhas.h"

#include "core/Texto.h"

#include <QString>
#include <algorithm>
#include <cstring>
#include <stdexcept>

ConjuntoLinhas::ConjuntoLinhas(qsizetype linhasPrevistas, qsizetype caracteresPrevistos)
    : m_caracteresPrevistos(std::max<qsizetype>(caracteresPrevistos, 0))
{
    // The table size is a power of two at least twice the expected lines: 1000 lines need 2048
    // slots.
    while ((qsizetype(1) << m_bits) < 2 * linhasPrevistas)
        ++m_bits;
    m_tabela.assign(size_t(1) << m_bits, vazio);
    m_latin1.reserve(size_t(m_caracteresPrevistos));
}

void ConjuntoLinhas::inserir(QStringView linha)
{
    inserir(linha, Texto::hash64(linha));
}

void ConjuntoLinhas::inserir(const std::vector<QStringView> &linhas)
{
    std::vector<quint64> hashes(linhas.size());
    for (size_t k = 0; k < linhas.size(); ++k)
        hashes[k] = Texto::hash64(linhas[k]);
    inserir(linhas, hashes);
}

void ConjuntoLinhas::inserir(const std::vector<QStringView> &linhas, const std::vector<quint64> &hashes)
{
    Q_ASSERT(hashes.size() == linhas.size());
    constexpr size_t adiante = 8;
    for (size_t k = 0; k < linhas.size(); ++k) {
        if (k + 2 * adiante < linhas.size())
            anteciparPosicao(hashes[k + 2 * adiante]);
        if (k + adiante < linhas.size())
            anteciparLinha(hashes[k + adiante]);
        inserir(linhas[k], hashes[k]);
    }
}

// `hash` must be the line's Texto::hash64, because growing the table recomputes it from the stored
// text. A line already present is dropped.
void ConjuntoLinhas::inserir(QStringView linha, quint64 hash)
{
    Q_ASSERT(!linha.contains(u'\n') && !linha.contains(u'\r'));
    const size_t i = posicao(linha, hash);
    if (m_tabela[i] != vazio)
        return;
    if (!m_largo) {
        // The OR of all units reaches 0x100 exactly when some character does not fit in one byte.
        char16_t ou = 0;
        for (const QChar c : linha)
            ou |= c.unicode();
        if (ou >= 0x100)
            alargar();
    }
    // Read only after the possible widening, which changes the buffer in use.
    const qsizetype inicio = m_largo ? qsizetype(m_utf16.size()) : qsizetype(m_latin1.size());
    // The table keeps 32-bit offsets.
    if (inicio + linha.size() + 1 >= qsizetype(vazio))
        throw std::length_error("O arquivo de exclusão é grande demais para ser comparado.");
    if (m_largo) {
        m_utf16.insert(m_utf16.end(), linha.utf16(), linha.utf16() + linha.size());
        m_utf16.push_back(u'\n');
    } else {
        m_latin1.resize(m_latin1.size() + size_t(linha.size()) + 1);
        char *destino = m_latin1.data() + inicio;
        for (qsizetype k = 0; k < linha.size(); ++k)
            destino[k] = char(linha[k].unicode());
        destino[linha.size()] = '\n';
    }
    m_tabela[i] = quint32(inicio);
    // Keeping at least half the slots empty guarantees that every probe ends: with 8 slots, the
    // fifth line doubles them to 16.
    if (2 * ++m_tamanho > qsizetype(m_tabela.size()))
        dobrarTabela();
}

bool ConjuntoLinhas::contem(QStringView linha) const
{
    return contem(linha, Texto::hash64(linha));
}

bool ConjuntoLinhas::contem(QStringView linha, quint64 hash) const
{
    return m_tabela[posicao(linha, hash)] != vazio;
}

size_t ConjuntoLinhas::posicao(QStringView linha, quint64 hash) const
{
    const size_t mascara = m_tabela.size() - 1;
    size_t i = inicioSondagem(hash);
    while (m_tabela[i] != vazio && !igual(m_tabela[i], linha))
        i = (i + 1) & mascara;
    return i;
}

bool ConjuntoLinhas::igual(quint32 inicio, QStringView linha) const
{
    // A stored line shorter than `linha` stops the loop at its separator, which `linha` never holds.
    const qsizetype n = linha.size();
    if (m_largo) {
        const char16_t *p = m_utf16.data() + inicio;
        for (qsizetype k = 0; k < n; ++k) {
            if (p[k] != linha[k].unicode())
                return false;
        }
        return p[n] == u'\n';
    }
    // Unsigned bytes matter: 'é' is 0xE9 and would be negative as a signed char. A character past
    // 0xFF matches no byte, so lookups need no widening.
    const auto *p = reinterpret_cast<const unsigned char *>(m_latin1.data()) + inicio;
    for (qsizetype k = 0; k < n; ++k) {
        if (p[k] != linha[k].unicode())
            return false;
    }
    return p[n] == '\n';
}

qsizetype ConjuntoLinhas::comprimento(quint32 inicio) const
{
    if (m_largo) {
        const char16_t *p = m_utf16.data() + inicio;
        qsizetype n = 0;
        while (p[n] != u'\n')
            ++n;
        return n;
    }
    const char *p = m_latin1.data() + inicio;
    return static_cast<const char *>(std::memchr(p, '\n', m_latin1.size() - inicio)) - p;
}

quint64 ConjuntoLinhas::hashEm(quint32 inicio) const
{
    const qsizetype n = comprimento(inicio);
    if (m_largo)
        return Texto::hash64(QStringView(m_utf16.data() + inicio, n));
    // Must give the same hash as the UTF-16 form of the line, or later lookups would probe from
    // another slot.
    return Texto::hash64(QLatin1StringView(m_latin1.data() + inicio, n));
}

void ConjuntoLinhas::dobrarTabela()
{
    std::vector<quint32> antiga = std::move(m_tabela);
    ++m_bits;
    m_tabela.assign(size_t(1) << m_bits, vazio);
    const size_t mascara = m_tabela.size() - 1;
    for (const quint32 inicio : antiga) {
        if (inicio == vazio)
            continue;
        size_t i = inicioSondagem(hashEm(inicio));
        // Stored lines are all different, so an empty slot is enough and no text is compared.
        while (m_tabela[i] != vazio)
            i = (i + 1) & mascara;
        m_tabela[i] = inicio;
    }
}

void ConjuntoLinhas::alargar()
{
    m_utf16.reserve(std::max(size_t(m_caracteresPrevistos), m_latin1.size()));
    for (const char c : m_latin1)
        m_utf16.push_back(char16_t(static_cast<unsigned char>(c)));
    m_latin1 = {};
    m_largo = true;
}
