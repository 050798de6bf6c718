#pragma once

#include <QAnyStringView>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <cstring>
#include <string>

// One row of a contact table held in a single block: a small header, the end of each cell, then
// the characters of every cell one after the other. A row whose characters all fit in one byte
// (the usual list: Portuguese names, numbers) keeps one byte per character; any other row keeps
// UTF-16, so every text a cell can hold (NUL, surrogates, lone surrogates) comes back exactly.
// A row of a million-row list costs one allocation instead of one per cell plus the list of them.
//
// A block is never changed once written (a changed row is a new block), so copies share it: the
// block counts its holders and goes with the last one. Copying a table's rows (what "Desfazer"
// keeps) costs a pointer per row, and only the rows a command replaces exist twice.
class LinhaCompacta
{
public:
    LinhaCompacta() = default;
    explicit LinhaCompacta(const QStringList &celulas);
    // From `n` cells (Latin-1 or UTF-16 views); empty cells at the end are not kept (they read
    // back as empty).
    LinhaCompacta(const QAnyStringView *celulas, qsizetype n);

    LinhaCompacta(LinhaCompacta &&outra) noexcept : m_bloco(outra.m_bloco) { outra.m_bloco = nullptr; }
    LinhaCompacta &operator=(LinhaCompacta &&outra) noexcept
    {
        if (this != &outra) {
            soltar();
            m_bloco = outra.m_bloco;
            outra.m_bloco = nullptr;
        }
        return *this;
    }
    LinhaCompacta(const LinhaCompacta &outra) noexcept;
    LinhaCompacta &operator=(const LinhaCompacta &outra) noexcept;
    // Inline: a table let go is mostly rows already moved out, each one a test.
    ~LinhaCompacta()
    {
        if (m_bloco)
            soltar();
    }

    // Moves n rows into a new order: destino[k] (empty) takes origem[de[k]], each row of origem
    // taken once, and origem is left empty. The rows left behind are cleared in one sweep instead
    // of one by one where they are read: a sort of a million rows reads them in random order.
    // Pieces of destino may be filled on several cores at once with moverSemLimpar; then
    // esvaziarMovidas(origem, n) once.
    static void moverSemLimpar(LinhaCompacta *destino, const LinhaCompacta *origem, const int *de, qsizetype n)
    {
        for (qsizetype k = 0; k < n; ++k)
            destino[k].m_bloco = origem[de[k]].m_bloco;
    }
    static void esvaziarMovidas(LinhaCompacta *origem, qsizetype n);
    // Asks for the row's block to be fetched from memory (a copy will count itself in it).
    void anteciparBloco() const { __builtin_prefetch(m_bloco, 1); }

    // Cells held; every cell past them is empty.
    int tamanho() const { return m_bloco ? static_cast<int>(cabecalho() & mascaraTamanho) : 0; }
    bool latin1() const { return !m_bloco || (cabecalho() & bitUtf16) == 0; }

    QString celula(int coluna) const;
    // The cell without copying: Latin-1 or UTF-16 as the row keeps it.
    QAnyStringView vista(int coluna) const;
    qsizetype comprimento(int coluna) const;
    // Every character up to code 32.
    bool emBranco(int coluna) const;
    bool todaEmBranco() const;
    // The first `colunas` cells (padded with empty ones).
    QStringList celulas(int colunas) const;
    // Appends the cell's text to `saida`.
    void anexar(int coluna, QString &saida) const;
    // The same as Latin-1 bytes, for a row that keeps one byte per character (latin1()).
    void anexarLatin1(int coluna, std::string &saida) const
    {
        if (coluna < 0 || coluna >= tamanho())
            return;
        const std::uint32_t i = inicio(coluna);
        saida.append(caracteres() + i, fim(coluna) - i);
    }

    // A copy with one cell replaced (the row grows when the cell is past its end).
    LinhaCompacta comCelula(int coluna, QStringView valor) const;
    // A copy holding only the first `colunas` cells.
    LinhaCompacta cortada(int colunas) const;
    LinhaCompacta semColuna(int coluna) const;
    LinhaCompacta comColunaMovida(int de, int para) const;

    // Bytes of this row's block (shared with its copies), for the memory figures.
    qsizetype bytes() const;
    // The same block as `outra` (a copy of it, not only equal cells).
    bool mesmoBloco(const LinhaCompacta &outra) const { return m_bloco == outra.m_bloco; }

private:
    static constexpr std::uint32_t mascaraTamanho = 0x3FFFFFFF;
    static constexpr std::uint32_t bitUtf16 = 0x40000000;
    static constexpr std::uint32_t bitFins32 = 0x80000000;
    // The block begins with the count of its holders, then the header.
    static constexpr std::size_t inicioCabecalho = 4;

    void reter() const noexcept;
    void soltar() noexcept;
    // Inline: a sort or a save reads the cells of millions of rows.
    std::uint32_t cabecalho() const
    {
        std::uint32_t c;
        std::memcpy(&c, m_bloco + inicioCabecalho, 4);
        return c;
    }
    std::uint32_t fim(int coluna) const
    {
        const char *fins = m_bloco + inicioCabecalho + 4;
        if (cabecalho() & bitFins32) {
            std::uint32_t f;
            std::memcpy(&f, fins + size_t(coluna) * 4, 4);
            return f;
        }
        std::uint16_t f;
        std::memcpy(&f, fins + size_t(coluna) * 2, 2);
        return f;
    }
    std::uint32_t inicio(int coluna) const { return coluna == 0 ? 0 : fim(coluna - 1); }
    const char *caracteres() const
    {
        const std::uint32_t cab = cabecalho();
        return m_bloco + inicioCabecalho + 4 + size_t(cab & mascaraTamanho) * ((cab & bitFins32) ? 4 : 2);
    }

    char *m_bloco = nullptr;
};
