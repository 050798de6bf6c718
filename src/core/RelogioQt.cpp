/*
 * Reads wall-clock and elapsed time and runs actions later on single-shot timers. The constructor
 * takes two starting points, one precise and one coarse, and each elapsed reading is measured from
 * its own. Scheduled timers stay in a table by id until they fire or are cancelled.
 */
#include "core/RelogioQt.h"

#include <QTimer>
#include <time.h>

namespace {
qint64 msGrossos()
{
    // The coarse clock is read without asking the hardware (a few nanoseconds), to the tick.
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}
} // namespace

RelogioQt::RelogioQt(QObject *parent)
    : QObject(parent)
{
    m_inicio.start();
    m_inicioGrosso = msGrossos();
}

QDateTime RelogioQt::agora() const
{
    return QDateTime::currentDateTime();
}

qint64 RelogioQt::msDecorridos() const
{
    return m_inicio.elapsed();
}

qint64 RelogioQt::msDecorridosAproximados() const
{
    return msGrossos() - m_inicioGrosso;
}

Relogio::Id RelogioQt::agendar(qint64 ms, std::function<void()> acao)
{
    const Id id = m_proximo++;
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(static_cast<int>(std::clamp<qint64>(ms, 0, std::numeric_limits<int>::max())));
    // The id leaves the table before the action runs, so an action that cancels itself finds
    // nothing. deleteLater is needed because the timer is still emitting.
    connect(timer, &QTimer::timeout, this, [this, id, timer, acao = std::move(acao)]() {
        m_timers.remove(id);
        timer->deleteLater();
        acao();
    });
    m_timers.insert(id, timer);
    timer->start();
    return id;
}

void RelogioQt::cancelar(Id id)
{
    if (QTimer *timer = m_timers.take(id)) {
        timer->stop();
        timer->deleteLater();
    }
}
