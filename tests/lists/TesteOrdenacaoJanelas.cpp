#include "lists/OrdenacaoJanelas.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <numeric>
#include <random>
#include <vector>

namespace {
// Windows over three byte values, most of them sharing a long beginning and many of them equal
// whole, so buckets cut through runs of equal windows and records of twelve bytes tie again
// and again; the tie-break is a shuffled numbering.
struct Caso
{
    std::vector<std::uint8_t> dados;
    std::vector<int> desempate;
};

Caso caso(qsizetype n, qsizetype largura, unsigned semente)
{
    std::mt19937 aleatorio(semente);
    Caso c;
    c.dados.resize(size_t(n * largura));
    for (qsizetype i = 0; i < n; ++i) {
        std::uint8_t *w = c.dados.data() + i * largura;
        // A shared beginning of varying length, then few values, then zeros (a key that ended).
        const qsizetype comum = qsizetype(aleatorio() % size_t(largura));
        const qsizetype fim = comum + qsizetype(aleatorio() % size_t(largura - comum + 1));
        for (qsizetype k = 0; k < largura; ++k)
            w[k] = k < comum ? std::uint8_t(0x2A) : k < fim ? std::uint8_t(0x29 + aleatorio() % 3) : std::uint8_t(0);
    }
    c.desempate.resize(size_t(n));
    std::iota(c.desempate.begin(), c.desempate.end(), 0);
    std::shuffle(c.desempate.begin(), c.desempate.end(), aleatorio);
    return c;
}
} // namespace

// Sorted on every core and as one bucket, places come out as a sort by the windows' bytes with
// the tie-break after them, and each position says whether its window equals the one before.
TEST(OrdenacaoJanelas, mesmaOrdemQueAComparacaoDosBytes)
{
    for (const qsizetype largura : {qsizetype(16), qsizetype(24), qsizetype(48)}) {
        for (const qsizetype n : {qsizetype(1), qsizetype(7), qsizetype(5000), qsizetype(70000)}) {
            const qsizetype base = 3;
            const Caso c = caso(n, largura, unsigned(n + largura));
            // The places begin at `base`: the windows array holds room before them.
            std::vector<std::uint8_t> dados(size_t(base * largura), 0xFF);
            dados.insert(dados.end(), c.dados.begin(), c.dados.end());
            auto janela = [&](int lugar) { return dados.data() + size_t(lugar) * size_t(largura); };
            std::vector<int> esperado(static_cast<size_t>(n));
            std::iota(esperado.begin(), esperado.end(), int(base));
            std::sort(esperado.begin(), esperado.end(), [&](int x, int y) {
                const int r = std::memcmp(janela(x), janela(y), size_t(largura));
                return r != 0 ? r < 0 : c.desempate[size_t(x - base)] < c.desempate[size_t(y - base)];
            });
            for (const bool nosNucleos : {true, false}) {
                std::vector<int> lugares(static_cast<size_t>(n), -1);
                std::vector<std::uint8_t> igual(size_t(n), 7);
                OrdenacaoJanelas::ordenar({dados.data(), largura}, base, n, c.desempate.data(), nosNucleos, nullptr,
                                          lugares.data(), igual.data());
                ASSERT_EQ(lugares, esperado) << "largura " << largura << " n " << n << " nosNucleos " << nosNucleos;
                for (qsizetype j = 0; j < n; ++j) {
                    const bool iguais =
                        j > 0 && std::memcmp(janela(esperado[size_t(j - 1)]), janela(esperado[size_t(j)]), size_t(largura)) == 0;
                    ASSERT_EQ(igual[size_t(j)], iguais ? 1 : 0) << "posição " << j;
                }
            }
        }
    }
}
