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
#include <utility>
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
        // Each pair of sorted runs is merged in `partes` pieces, so the last rounds (few pairs)
        // still use every core: piece j takes the left run from its j-th cut on and the right
        // run from where the left run's cut element would go (so ties keep the left one first).
        const qsizetype pares = (n + 2 * passo - 1) / (2 * passo);
        const qsizetype partes = std::max<qsizetype>(1, (qsizetype(nucleos()) + pares - 1) / pares);
        auto corte = [&](qsizetype inicio, qsizetype meio, qsizetype fim, qsizetype j) -> std::pair<qsizetype, qsizetype> {
            if (j >= partes)
                return {meio, fim};
            const qsizetype esquerda = inicio + (meio - inicio) * j / partes;
            if (esquerda >= meio)
                return {meio, fim};
            const auto direita = std::lower_bound(itens.begin() + meio, itens.begin() + fim, itens[size_t(esquerda)], menor);
            return {esquerda, qsizetype(direita - itens.begin())};
        };
        // The cuts first (reading only), then the pieces (moving): no piece reads an item
        // another one is moving.
        std::vector<std::pair<qsizetype, qsizetype>> cortes(size_t(pares * (partes + 1)));
        paraCada(
            pares * (partes + 1),
            [&](qsizetype a, qsizetype b) {
                for (qsizetype t = a; t < b; ++t) {
                    const qsizetype p = t / (partes + 1), j = t % (partes + 1);
                    const qsizetype inicio = p * 2 * passo;
                    const qsizetype meio = std::min(n, inicio + passo);
                    cortes[size_t(t)] = j == 0 ? std::pair<qsizetype, qsizetype>{inicio, meio}
                                               : corte(inicio, meio, std::min(n, inicio + 2 * passo), j);
                }
            },
            pulso, 1);
        paraCada(
            pares * partes,
            [&](qsizetype a, qsizetype b) {
                for (qsizetype t = a; t < b; ++t) {
                    const qsizetype p = t / partes, j = t % partes;
                    const qsizetype inicio = p * 2 * passo;
                    const qsizetype meio = std::min(n, inicio + passo);
                    const auto [e0, d0] = cortes[size_t(p * (partes + 1) + j)];
                    const auto [e1, d1] = cortes[size_t(p * (partes + 1) + j + 1)];
                    std::merge(std::make_move_iterator(itens.begin() + e0), std::make_move_iterator(itens.begin() + e1),
                               std::make_move_iterator(itens.begin() + d0), std::make_move_iterator(itens.begin() + d1),
                               outro.begin() + inicio + (e0 - inicio) + (d0 - meio), menor);
                }
            },
            pulso, 1);
        itens.swap(outro);
    }
}

} // namespace Paralelo
