#pragma once

#include <QtGlobal>
#include <functional>

// Work over a range of items spread across the machine's cores, while the calling thread (the
// user-interface thread) keeps handling events. Every piece must only read shared data or write
// its own items; nothing in it may touch a window or an object living on the calling thread.
namespace Paralelo {

// Calls corpo(inicio, fim) for pieces that together cover [0, n) exactly once. While the pieces
// run, the calling thread calls `pulso` about every 15 ms (null: it just waits). A range smaller
// than `minimoPorPedaco` runs on the calling thread. A failure in a piece is raised here
// once every piece has ended.
void paraCada(qsizetype n, const std::function<void(qsizetype inicio, qsizetype fim)> &corpo,
              const std::function<void()> &pulso, qsizetype minimoPorPedaco = 4096);

// How many pieces run at once on this machine.
int nucleos();

} // namespace Paralelo

#include <algorithm>
#include <vector>

namespace Paralelo {

// Sorts `itens` with `menor` (a strict order; give it a tie-break and the result is the same on
// any machine): slices sorted at once on every core, then merged pairwise, round by round.
template<typename T, typename Menor>
void ordenar(std::vector<T> &itens, Menor menor, const std::function<void()> &pulso)
{
    const qsizetype n = qsizetype(itens.size());
    const qsizetype fatias = std::min<qsizetype>(nucleos(), std::max<qsizetype>(n / 16384, 1));
    if (fatias <= 1) {
        std::sort(itens.begin(), itens.end(), menor);
        return;
    }
    const qsizetype largura = (n + fatias - 1) / fatias;
    paraCada(
        fatias,
        [&](qsizetype a, qsizetype b) {
            for (qsizetype f = a; f < b; ++f)
                std::sort(itens.begin() + std::min(n, f * largura), itens.begin() + std::min(n, (f + 1) * largura), menor);
        },
        pulso, 1);
    std::vector<T> outro(itens.size());
    for (qsizetype passo = largura; passo < n; passo *= 2) {
        const qsizetype pares = (n + 2 * passo - 1) / (2 * passo);
        paraCada(
            pares,
            [&](qsizetype a, qsizetype b) {
                for (qsizetype p = a; p < b; ++p) {
                    const qsizetype inicio = p * 2 * passo;
                    const qsizetype meio = std::min(n, inicio + passo);
                    const qsizetype fim = std::min(n, inicio + 2 * passo);
                    std::merge(std::make_move_iterator(itens.begin() + inicio), std::make_move_iterator(itens.begin() + meio),
                               std::make_move_iterator(itens.begin() + meio), std::make_move_iterator(itens.begin() + fim),
                               outro.begin() + inicio, menor);
                }
            },
            pulso, 1);
        itens.swap(outro);
    }
}

} // namespace Paralelo
