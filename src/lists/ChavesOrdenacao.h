#pragma once

#include "core/BlocoGrande.h"

#include <QCollator>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The locale-aware, case-insensitive order of many texts (pt_BR, case ignored): each text's sort
// key is computed once per round, on every core, and the keys are then only compared byte by byte.
// Sorting a million rows this way costs a million key computations instead of twenty million
// comparisons.
//
// Only a window of each key is kept: the first bytes of every key (`bytesPorItem`, 48 by
// default, whatever the number of texts) order the texts; the texts whose windows are equal and
// whose keys go on get their next window in another round, and so on until every key is told
// apart or ends. A usual list is ordered by its first window, also by a column of few values (48
// bytes hold a short cell, "%" and the start of the row). A window that ends within the first
// level of the key is computed from the beginning of the text alone (the characters the window
// needs and a few more, cut where no character after the cut can change the ones before), so a
// long row costs little more than a short one; where those characters are Latin-1, their bytes
// come from a table of the collator's own weights, checked against it once per process.
//
// The width does not shrink as the list grows: with a budget shared by all texts, a list three
// times as long got windows a third as wide, too narrow to pass the common beginnings of its
// cells, and nearly every text went through two or three rounds, each computing its key again.
class ChavesOrdenacao
{
public:
    // The comparison every list order uses: the keys order the texts as its sort keys do.
    static QCollator collator();
    // Works out, once per process and on a spare core, the collation tables every sort shares
    // (some 20 ms, checked against the collation library), so the first sort does not wait for
    // them with every core idle.
    static void prepararAoLado();

    // The bytes of the first window of each text; later rounds share the memory of the first
    // among fewer texts (besides a few bytes per text).
    static constexpr qsizetype larguraPadrao = 48;

    // Writes the text of item i into `saida` (cleared before the call); called from several
    // threads at once, so it may only read. It is kept and called again in later rounds, so what
    // it reads must stay as it is until ordemCrescente has returned.
    using Texto = std::function<void(qsizetype i, QString &saida)>;
    // The same, where writing the whole text costs more than its beginning: `bastam` >= 0 asks
    // only for the first `bastam` characters (more may be written), -1 for the whole text. True
    // when `saida` holds the whole text. A text's window is computed from its beginning where
    // that is enough, and the whole text is asked for only when it is not.
    using Comeco = std::function<bool(qsizetype i, QString &saida, qsizetype bastam)>;
    // The beginning of the text of item i as Latin-1 bytes into `saida` (cleared before the
    // call), at least `bastam` characters where the text has them, and whether that is the whole
    // text into `inteiro`; false when the text holds a character past Latin-1 (it is then asked
    // for through Comeco). Most rows keep one byte per character: their windows are then
    // weighed from those bytes, with no text made.
    using ComecoLatin1 = std::function<bool(qsizetype i, std::string &saida, qsizetype bastam, bool &inteiro)>;
    // `pulso` keeps the calling thread's events going while the keys are computed (may be null);
    // `aoFimDoLote(feitos)` is called on the calling thread from time to time with how many items
    // have their first window (a count that only grows), and with n at the end.
    ChavesOrdenacao(qsizetype n, Texto texto, std::function<void()> pulso,
                    const std::function<void(qsizetype fim)> &aoFimDoLote = {},
                    qsizetype bytesPorItem = larguraPadrao);
    ChavesOrdenacao(qsizetype n, Comeco comeco, std::function<void()> pulso,
                    const std::function<void(qsizetype fim)> &aoFimDoLote = {},
                    qsizetype bytesPorItem = larguraPadrao);
    ChavesOrdenacao(qsizetype n, Comeco comeco, ComecoLatin1 latin1, std::function<void()> pulso,
                    const std::function<void(qsizetype fim)> &aoFimDoLote = {},
                    qsizetype bytesPorItem = larguraPadrao);
    ~ChavesOrdenacao();
    ChavesOrdenacao(const ChavesOrdenacao &) = delete;
    ChavesOrdenacao &operator=(const ChavesOrdenacao &) = delete;

    // The items in ascending order; equal keys keep the order of their indices. Worked out on the
    // first call.
    const std::vector<int> &ordemCrescente();
    // After ordemCrescente: whether the item at `posicao` of the order has the same key as the one
    // before it.
    bool igualAoAnterior(qsizetype posicao) const { return posicao > 0 && m_igualAoAnterior[size_t(posicao)] != 0; }
    // Frees the keys and the order.
    void liberar();
    // After ordemCrescente: the order itself, taken out (the keys freed).
    std::vector<int> tomarOrdem();

private:
    // A run of positions of the order whose keys agree on their first `profundidade` bytes.
    struct Grupo
    {
        qsizetype inicio;
        qsizetype fim;
    };
    // Computes the window [profundidade, profundidade + largura) of the keys of every position in
    // the groups, one window per position, in the order the groups list them.
    void calcularJanelas(const std::vector<Grupo> &grupos, qsizetype profundidade, qsizetype largura,
                         const std::function<void(qsizetype fim)> &aoFimDoLote);
    // Sorts each group by its windows and returns the runs that still tie and go on.
    std::vector<Grupo> separar(const std::vector<Grupo> &grupos, qsizetype largura);
    static qsizetype larguraPara(qsizetype itens, qsizetype orcamento);

    qsizetype m_n;
    Comeco m_texto;
    ComecoLatin1 m_latin1;
    std::function<void()> m_pulso;
    qsizetype m_orcamento;
    std::vector<int> m_ordem;
    // One byte per position (bits would not bear writes from several threads).
    std::vector<std::uint8_t> m_igualAoAnterior;
    // The current round: each group's windows one after the other, and whether each key ended
    // inside its window.
    BlocoGrande<std::uint8_t> m_janelas;
    std::vector<std::uint8_t> m_terminou;
    std::vector<Grupo> m_pendentes;
    qsizetype m_profundidade = 0;
    qsizetype m_largura = 0;
    bool m_ordenada = false;
};
