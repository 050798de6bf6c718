#include "core/Paralelo.h"

#include <QThreadPool>
#include <gtest/gtest.h>
#include <random>

// The parallel sort merges sorted slices pairwise, each pair cut into pieces so every core
// works on the last rounds too: on sizes that leave uneven slices and pieces, and keys with
// many ties (broken by position), it gives the order one sort gives.
TEST(Paralelo, ordenarDaAMesmaOrdemQueUmaOrdenacao)
{
    std::mt19937 aleatorio(5);
    for (const int n : {16384 * 2 + 1, 16384 * 5 + 77, 300001}) {
        std::vector<int> chaves(static_cast<size_t>(n));
        for (int &c : chaves)
            c = int(aleatorio() % 1000);
        std::vector<int> ordem(chaves.size());
        for (int i = 0; i < n; ++i)
            ordem[size_t(i)] = i;
        std::vector<int> esperada = ordem;
        const auto menor = [&chaves](int a, int b) { return chaves[size_t(a)] != chaves[size_t(b)] ? chaves[size_t(a)] < chaves[size_t(b)] : a < b; };
        std::sort(esperada.begin(), esperada.end(), menor);
        Paralelo::ordenar(ordem, menor, nullptr);
        ASSERT_EQ(ordem, esperada) << n;
    }
}
