#pragma once

#include <QStringView>
#include <QtGlobal>
#include <vector>

// A set of lines (texts without CR or LF) held compactly, for whole-line lookups in a file of a
// million lines: the distinct lines one after the other in one buffer, one byte per character
// while every character fits in Latin-1 (UTF-16 from the first line that does not), and a hash
// table of where each line starts. A line costs its characters, one separator and two table
// slots, not a string object and a hash node. Reading from several threads at once is safe.
class ConjuntoLinhas
{
public:
    // About how many distinct lines and how many characters in all will come (both grow past
    // it); the characters are reserved at once, so the buffer is not grown by doubling.
    explicit ConjuntoLinhas(qsizetype linhasPrevistas = 0, qsizetype caracteresPrevistos = 0);

    void inserir(QStringView linha);
    // The same for many lines at once, faster: the table slots are fetched ahead of their turn.
    void inserir(const std::vector<QStringView> &linhas);
    // The same with each line's Texto::hash64 worked out beforehand (on other cores).
    void inserir(const std::vector<QStringView> &linhas, const std::vector<quint64> &hashes);
    bool contem(QStringView linha) const;
    // The same with the line's Texto::hash64 known.
    bool contem(QStringView linha, quint64 hash) const;
    qsizetype tamanho() const { return m_tamanho; }

    // Hints for a batch of lookups or inserts: the table slot a hash starts at is fetched from
    // memory now, and (some lines later, once that slot is in the cache) the line it points to.
    // A million lines land on random slots of a table of megabytes, and each slot taken points to
    // a random place of the buffer: each probe waits on memory unless its slot was asked for
    // some lines earlier, and the line that slot points to a few lines after that.
    void anteciparPosicao(quint64 hash) const { __builtin_prefetch(m_tabela.data() + inicioSondagem(hash)); }
    void anteciparLinha(quint64 hash) const
    {
        const quint32 inicio = m_tabela[inicioSondagem(hash)];
        if (inicio != vazio)
            __builtin_prefetch(m_largo ? static_cast<const void *>(m_utf16.data() + inicio)
                                       : static_cast<const void *>(m_latin1.data() + inicio));
    }

private:
    void inserir(QStringView linha, quint64 hash);
    size_t inicioSondagem(quint64 hash) const { return size_t(hash >> (64 - m_bits)); }
    // The slot holding `linha`, or the empty slot where it would go.
    size_t posicao(QStringView linha, quint64 hash) const;
    bool igual(quint32 inicio, QStringView linha) const;
    // The line stored from `inicio` up to its separator.
    qsizetype comprimento(quint32 inicio) const;
    quint64 hashEm(quint32 inicio) const;
    void dobrarTabela();
    void alargar();

    static constexpr quint32 vazio = ~quint32(0);
    // Each line is followed by '\n', which no line holds.
    std::vector<char> m_latin1;
    std::vector<char16_t> m_utf16;
    bool m_largo = false;
    std::vector<quint32> m_tabela;
    int m_bits = 4;
    qsizetype m_caracteresPrevistos = 0;
    qsizetype m_tamanho = 0;
};
