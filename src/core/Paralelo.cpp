/*
 * Splits a range into pieces for the global thread pool and waits until they have finished. The
 * pieces share a semaphore that counts endings and a mutex that guards the first exception; both
 * live on the caller's stack, so the wait must outlast every piece.
 */
#include "core/Paralelo.h"

#include <QMutex>
#include <QRunnable>
#include <QSemaphore>
#include <QThreadPool>
#include <exception>

namespace Paralelo {

int nucleos()
{
    return std::max(QThreadPool::globalInstance()->maxThreadCount(), 1);
}

void paraCada(qsizetype n, const std::function<void(qsizetype, qsizetype)> &corpo, const std::function<void()> &pulso,
              qsizetype minimoPorPedaco)
{
    if (n <= 0)
        return;
    const int maximo = nucleos();
    const qsizetype pedacos = std::min<qsizetype>(qsizetype(maximo) * 4, std::max<qsizetype>(n / std::max<qsizetype>(minimoPorPedaco, 1), 1));
    // Even a single piece goes to the pool when it is not small: the calling thread keeps
    // handling events meanwhile.
    if (n < minimoPorPedaco) {
        corpo(0, n);
        return;
    }
    QSemaphore prontos;
    QMutex guarda;
    std::exception_ptr falha;
    const qsizetype tamanho = (n + pedacos - 1) / pedacos;
    int lancados = 0;
    for (qsizetype inicio = 0; inicio < n; inicio += tamanho) {
        const qsizetype fim = std::min(n, inicio + tamanho);
        QThreadPool::globalInstance()->start(QRunnable::create([&, inicio, fim]() {
            try {
                corpo(inicio, fim);
            } catch (...) {
                QMutexLocker trava(&guarda);
                if (!falha)
                    falha = std::current_exception();
            }
            // Released after a failure too, or the wait below would never end.
            prontos.release();
        }));
        // Counted, not taken from pedacos, because rounding the size up can leave fewer pieces: 9
        // items planned as 8 pieces get size 2 and make 5, and waiting for 8 would hang.
        ++lancados;
    }
    while (!prontos.tryAcquire(lancados, 15)) {
        if (pulso)
            pulso();
    }
    if (falha)
        std::rethrow_exception(falha);
}

} // namespace Paralelo
