/*
 * Keeps a row of cell texts in one shared heap block: a holder count, a header with the cell count
 * and two width flags, the end position of each cell, then the characters back to back. The
 * constructor from views measures the cells and writes the block; copying a row only raises the
 * count, and the last holder frees it. Readers find a cell between the previous cell's end and its
 * own. Editing methods leave the block alone: they arrange views over the old cells and build a
 * new row from them. A row with no text has no block.
 */
#include "lists/LinhaCompacta.h"

#include <QVarLengthArray>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <type_traits>

namespace {
// The OR of all units reaches 0x100 only if one of them does: 0xE9 with 0x20AC gives 0x20ED, so
// the text does not fit. An empty text fits.
bool cabeEmLatin1(QStringView v)
{
    const char16_t *d = v.utf16();
    char16_t ou = 0;
    for (qsizetype i = 0; i < v.size(); ++i)
        ou |= d[i];
    return ou < 0x100;
}

using Vistas = QVarLengthArray<QAnyStringView, 16>;
} // namespace

// The views only borrow the strings, which outlive the call; the other constructor copies the
// characters.
LinhaCompacta::LinhaCompacta(const QStringList &celulas)
{
    Vistas vistas;
    vistas.reserve(celulas.size());
    for (const QString &c : celulas)
        vistas.append(QAnyStringView(c));
    *this = LinhaCompacta(vistas.constData(), vistas.size());
}

LinhaCompacta::LinhaCompacta(const QAnyStringView *celulas, qsizetype n)
{
    // Trailing empty cells are not stored, since reading past the last cell gives an empty text
    // anyway. {"Ana", "", ""} keeps one cell, and an all-empty row gets no block.
    while (n > 0 && celulas[n - 1].isEmpty())
        --n;
    if (n <= 0)
        return;
    qsizetype total = 0;
    bool latin = true;
    for (qsizetype i = 0; i < n; ++i) {
        total += celulas[i].size();
        if (latin) {
            // One cell with a wider character makes the whole row use two bytes per character.
            celulas[i].visit([&latin](auto v) {
                if constexpr (std::is_same_v<decltype(v), QStringView>)
                    latin = cabeEmLatin1(v);
                else if constexpr (!std::is_same_v<decltype(v), QLatin1StringView>)
                    Q_ASSERT(false); // UTF-8 views are never stored
            });
        }
    }
    // The total is also the largest end position, so it alone decides whether 16 bits are enough.
    // {"Ana", "", "Rio"} has ends 3, 3 and 6: six bytes of ends and six of characters.
    const bool fins32 = total > 0xFFFF;
    const size_t larguraFim = fins32 ? 4 : 2;
    const size_t larguraCaractere = latin ? 1 : 2;
    const size_t tamanhoBloco = inicioCabecalho + 4 + size_t(n) * larguraFim + size_t(total) * larguraCaractere;
    m_bloco = new char[tamanhoBloco];
    // The count starts at 1 for this object. Constructing it in place gives the atomic operations
    // a real integer to work on.
    new (m_bloco) std::uint32_t(1);
    char *b = m_bloco + inicioCabecalho;
    const std::uint32_t cab = std::uint32_t(n) | (latin ? 0 : bitUtf16) | (fins32 ? bitFins32 : 0);
    std::memcpy(b, &cab, 4);
    char *fins = b + 4;
    char *chars = fins + size_t(n) * larguraFim;
    // Positions count characters, not bytes, which is why pointers are cast to the character type
    // before the position is added.
    std::uint32_t posicao = 0;
    for (qsizetype i = 0; i < n; ++i) {
        celulas[i].visit([&](auto v) {
            const qsizetype tam = v.size();
            if constexpr (std::is_same_v<decltype(v), QLatin1StringView>) {
                if (latin) {
                    if (tam > 0) // an empty view may carry no pointer at all
                        std::memcpy(chars + posicao, v.data(), size_t(tam));
                } else {
                    char16_t *destino = reinterpret_cast<char16_t *>(chars) + posicao;
                    // Going through unsigned char keeps 0xE9 as 0x00E9; a signed char would extend
                    // to 0xFFE9.
                    for (qsizetype k = 0; k < tam; ++k)
                        destino[k] = static_cast<unsigned char>(v.data()[k]);
                }
            } else if constexpr (std::is_same_v<decltype(v), QStringView>) {
                if (latin) {
                    char *destino = chars + posicao;
                    // Narrowing loses nothing, because every cell was checked to fit.
                    for (qsizetype k = 0; k < tam; ++k)
                        destino[k] = static_cast<char>(v.utf16()[k]);
                } else if (tam > 0) {
                    std::memcpy(reinterpret_cast<char16_t *>(chars) + posicao, v.utf16(), size_t(tam) * 2);
                }
            }
        });
        // This end is also the start of the next cell, so an empty cell simply repeats the
        // previous end.
        posicao += std::uint32_t(celulas[i].size());
        if (fins32) {
            std::memcpy(fins + size_t(i) * 4, &posicao, 4);
        } else {
            const auto curto = static_cast<std::uint16_t>(posicao);
            std::memcpy(fins + size_t(i) * 2, &curto, 2);
        }
    }
}

namespace {
std::atomic_ref<std::uint32_t> detentores(char *bloco)
{
    return std::atomic_ref<std::uint32_t>(*std::launder(reinterpret_cast<std::uint32_t *>(bloco)));
}
} // namespace

// Relaxed order is enough: the caller already holds the block, so it cannot be freed during the
// increment.
void LinhaCompacta::reter() const noexcept
{
    if (m_bloco)
        detentores(m_bloco).fetch_add(1, std::memory_order_relaxed);
}

void LinhaCompacta::soltar() noexcept
{
    // Rows are freed on several cores at once (a big table let go): the last holder, whichever
    // thread it is on, sees every earlier one's release.
    if (m_bloco && detentores(m_bloco).fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete[] m_bloco;
    // Leaves the row empty, so releasing it again does nothing.
    m_bloco = nullptr;
}

LinhaCompacta::LinhaCompacta(const LinhaCompacta &outra) noexcept : m_bloco(outra.m_bloco)
{
    reter();
}

LinhaCompacta &LinhaCompacta::operator=(const LinhaCompacta &outra) noexcept
{
    // Covers self-assignment and two rows that already share a block; in both the count must not
    // change.
    if (m_bloco == outra.m_bloco)
        return *this;
    outra.reter();
    soltar();
    m_bloco = outra.m_bloco;
    return *this;
}

// Clears the addresses without lowering any count. It fits only rows whose address has been
// carried over to another object; on others the count would never reach zero and the block would
// leak.
void LinhaCompacta::esvaziarMovidas(LinhaCompacta *origem, qsizetype n)
{
    static_assert(sizeof(LinhaCompacta) == sizeof(char *), "a row is its block's address alone");
    std::memset(static_cast<void *>(origem), 0, size_t(n) * sizeof(LinhaCompacta));
}

qsizetype LinhaCompacta::bytes() const
{
    if (!m_bloco)
        return 0;
    const int n = tamanho();
    // A block holds at least one cell, so the last end exists and equals the number of characters.
    return (caracteres() - m_bloco) + qsizetype(fim(n - 1)) * (latin1() ? 1 : 2);
}

// The view points into the block and is valid only while some row holds it. A column out of range
// gives an empty view.
QAnyStringView LinhaCompacta::vista(int coluna) const
{
    if (coluna < 0 || coluna >= tamanho())
        return QAnyStringView(QLatin1StringView());
    const std::uint32_t i = inicio(coluna);
    const qsizetype n = qsizetype(fim(coluna)) - i;
    if (latin1())
        return QAnyStringView(QLatin1StringView(caracteres() + i, n));
    return QAnyStringView(QStringView(reinterpret_cast<const char16_t *>(caracteres()) + i, n));
}

// Copies the characters, so the string outlives the row. An empty cell and a column out of range
// give the same null string.
QString LinhaCompacta::celula(int coluna) const
{
    if (coluna < 0 || coluna >= tamanho())
        return QString();
    const std::uint32_t i = inicio(coluna);
    const qsizetype n = qsizetype(fim(coluna)) - i;
    if (n == 0)
        return QString();
    if (latin1())
        return QString::fromLatin1(caracteres() + i, n);
    return QString(reinterpret_cast<const QChar *>(caracteres()) + i, n);
}

qsizetype LinhaCompacta::comprimento(int coluna) const
{
    if (coluna < 0 || coluna >= tamanho())
        return 0;
    return qsizetype(fim(coluna)) - inicio(coluna);
}

// Blank means only characters up to 32, such as spaces, tabs and line breaks; a no-break space
// (160) counts as content. An empty cell is blank.
bool LinhaCompacta::emBranco(int coluna) const
{
    if (coluna < 0 || coluna >= tamanho())
        return true;
    const std::uint32_t i = inicio(coluna);
    const std::uint32_t f = fim(coluna);
    if (latin1()) {
        // Read as unsigned, or accented letters would be negative where char is signed and pass as
        // blank.
        const auto *d = reinterpret_cast<const unsigned char *>(caracteres());
        return std::all_of(d + i, d + f, [](unsigned char c) { return c <= 32; });
    }
    const auto *d = reinterpret_cast<const char16_t *>(caracteres());
    return std::all_of(d + i, d + f, [](char16_t c) { return c <= 32; });
}

bool LinhaCompacta::todaEmBranco() const
{
    // Cells lie one after the other: the row is blank when all its characters are.
    if (!m_bloco)
        return true;
    const std::uint32_t f = fim(tamanho() - 1);
    if (latin1()) {
        const auto *d = reinterpret_cast<const unsigned char *>(caracteres());
        return std::all_of(d, d + f, [](unsigned char c) { return c <= 32; });
    }
    const auto *d = reinterpret_cast<const char16_t *>(caracteres());
    return std::all_of(d, d + f, [](char16_t c) { return c <= 32; });
}

// Always gives `colunas` entries for a positive count: missing cells become empty strings and
// cells beyond it are left out.
QStringList LinhaCompacta::celulas(int colunas) const
{
    QStringList saida;
    saida.reserve(colunas);
    for (int c = 0; c < colunas; ++c)
        saida.append(celula(c));
    return saida;
}

// Appends straight from the block, with no temporary string for the cell.
void LinhaCompacta::anexar(int coluna, QString &saida) const
{
    if (coluna < 0 || coluna >= tamanho())
        return;
    const std::uint32_t i = inicio(coluna);
    const qsizetype n = qsizetype(fim(coluna)) - i;
    if (latin1())
        saida.append(QLatin1StringView(caracteres() + i, n));
    else
        saida.append(QStringView(reinterpret_cast<const char16_t *>(caracteres()) + i, n));
}

LinhaCompacta LinhaCompacta::comCelula(int coluna, QStringView valor) const
{
    // A column past the end widens the row: setting column 3 of {"Ana"} makes four cells, the two
    // between empty. An empty value at the end is trimmed again by the constructor.
    const int n = std::max(tamanho(), coluna + 1);
    Vistas vistas(n);
    for (int c = 0; c < n; ++c)
        vistas[c] = c == coluna ? QAnyStringView(valor) : vista(c);
    return LinhaCompacta(vistas.constData(), vistas.size());
}

LinhaCompacta LinhaCompacta::cortada(int colunas) const
{
    // A row already short enough is returned sharing its block. Below, a negative count is treated
    // as 0.
    if (tamanho() <= colunas)
        return *this;
    Vistas vistas(std::max(colunas, 0));
    for (int c = 0; c < vistas.size(); ++c)
        vistas[c] = vista(c);
    return LinhaCompacta(vistas.constData(), vistas.size());
}

LinhaCompacta LinhaCompacta::semColuna(int coluna) const
{
    // Cells not stored are empty already, so removing one changes nothing. Otherwise the cells
    // after it move one place left.
    if (coluna >= tamanho())
        return *this;
    Vistas vistas;
    for (int c = 0; c < tamanho(); ++c) {
        if (c != coluna)
            vistas.append(vista(c));
    }
    return LinhaCompacta(vistas.constData(), vistas.size());
}

LinhaCompacta LinhaCompacta::comColunaMovida(int de, int para) const
{
    // Wide enough for both positions, which must not be negative, so the removal and the insertion
    // stay in range.
    const int n = std::max(tamanho(), std::max(de, para) + 1);
    Vistas vistas(n);
    for (int c = 0; c < n; ++c)
        vistas[c] = vista(c);
    // Taken out before the removal shifts the list. `para` is the place in the finished row:
    // moving 0 to 2 turns a, b, c, d into b, c, a, d.
    const QAnyStringView movida = vistas[de];
    vistas.remove(de);
    vistas.insert(para, movida);
    return LinhaCompacta(vistas.constData(), vistas.size());
}
