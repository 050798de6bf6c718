#pragma once

#include <QtGlobal>
#include <cstdint>
#include <functional>

// Sorting places by fixed-width byte windows (the pieces of sort keys ChavesOrdenacao keeps), in
// the order of their bytes, equal windows by a tie-break number, so the result is the same on
// any machine.
//
// On every core it is a sample sort: a sample of the windows chooses bounds that cut the places
// into buckets of about the same size, each place goes to its bucket, and each bucket is sorted
// on one core. The places of a bucket share the beginning of their windows (a list's names share
// their first words), so a bucket sorts small records holding the twelve bytes after that shared
// beginning with each place: most comparisons end inside the record instead of reading two
// windows from wherever they lie in tens of megabytes.
namespace OrdenacaoJanelas {

struct Janelas
{
    // Window of place p: dados + p * largura; largura is a multiple of 8, at least 16.
    const std::uint8_t *dados;
    qsizetype largura;
};

// Sorts the places [base, base + m): `lugares` (room for m) receives them in order, `igual[j]`
// (room for m) whether the window at position j equals the one at j - 1 (0 at j = 0). Equal windows are
// ordered by desempate[place - base], which must differ between places. `nosNucleos`: on every
// core, `pulso` called meanwhile on the calling thread; otherwise here, as one bucket.
void ordenar(const Janelas &janelas, qsizetype base, qsizetype m, const int *desempate, bool nosNucleos,
             const std::function<void()> &pulso, int *lugares, std::uint8_t *igual);

} // namespace OrdenacaoJanelas
