/*
 * Converts a pause in seconds to milliseconds and waits it out on the clock's timer, short pauses
 * in 100 ms rounds.
 */
#include "core/Relogio.h"

#include <cmath>

qint64 Relogio::duracaoPausaMs(double segundos)
{
    if (!(segundos == segundos)) // NaN
        return 0;
    if (segundos == 0.0)
        return 0;
    if (segundos == 1.0)
        return 1000;
    if (segundos < 1.0) {
        // 0.25 gives 2 rounds, so 200 ms; 0.05 and negatives give 0.
        const double rodadas = std::trunc(segundos * 10.0);
        return rodadas > 0 ? static_cast<qint64>(rodadas) * 100 : 0;
    }
    // Long waits: the fraction is dropped (2.7 waits 2 s). Absurd values are capped at a year.
    const double inteiros = std::min(std::trunc(segundos), 365.0 * 24 * 3600);
    return static_cast<qint64>(inteiros) * 1000;
}

QCoro::Task<> Relogio::pausarSegundos(double segundos)
{
    if (segundos == 1.0 || (segundos > 0.0 && segundos < 1.0)) {
        const qint64 rodadas = duracaoPausaMs(segundos) / 100;
        for (qint64 i = 0; i < rodadas; ++i)
            co_await esperar(100);
        co_return;
    }
    // Zero, negatives and NaN arrive here as 0 ms, for which esperar does not suspend.
    co_await esperar(duracaoPausaMs(segundos));
}
