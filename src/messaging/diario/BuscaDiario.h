#pragma once

#include <QString>
#include <optional>

class CLNegGrid;
class TabelaContatos;

// Finding the journal of a list that has none by its path: a list renamed, moved or copied
// outside the program. Each journal in "dados/envios" is known by the rows its latest records
// name (the row identities every record keeps); the journal whose rows the list holds is the
// list's.
namespace BuscaDiario {

struct Achado
{
    QString caminho;  // the journal
    QString lista;    // the list its last run named (empty when its end does not say)
    int emComum = 0;  // of the rows looked at, how many the list holds
    int conferidas = 0;
    int candidatos = 0; // journals that held the list's rows (the best one is this)
};

// How much of the end of each journal is read: its latest rows, whatever its size.
constexpr qint64 bytesDoFim = 64 * 1024;
// Of the distinct rows read, at most this many are compared.
constexpr int linhasConferidas = 200;

// The journal in `pastaEnvios` (other than `excluir`) whose latest rows the list holds: nine in
// ten of them or more, each with its contact and its other cells. When several do, the one that
// shares the larger part, then more rows, then the one written last.
std::optional<Achado> procurar(const QString &pastaEnvios, const CLNegGrid &negGrid, const TabelaContatos &grid,
                               const QString &excluir = QString());

} // namespace BuscaDiario
