/*
 * Polls the condition from a 5 ms timer inside a nested event loop, and checks it once more at the
 * end, so a late success counts.
 */
#include "support/EsperaReal.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

bool esperarAte(const std::function<bool()> &condicao, int limiteMs)
{
    if (condicao())
        return true;
    QEventLoop laco;
    QTimer verificar;
    QElapsedTimer tempo;
    tempo.start();
    QObject::connect(&verificar, &QTimer::timeout, &laco, [&]() {
        if (condicao() || tempo.elapsed() > limiteMs)
            laco.quit();
    });
    verificar.start(5);
    laco.exec();
    return condicao();
}
