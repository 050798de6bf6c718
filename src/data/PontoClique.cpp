#include "data/PontoClique.h"

#include "browser/PontoClique.h"

std::optional<QPoint> lerPontoClique(const QString &textoPonto)
{
    // One rule for what a click point is: the one the clicks themselves use.
    QPoint ponto;
    try {
        PontoClique::setPoint(ponto, textoPonto);
    } catch (...) {
        return std::nullopt;
    }
    return ponto;
}
