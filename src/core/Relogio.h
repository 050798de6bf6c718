#pragma once

#include <QDateTime>
#include <QtGlobal>
#include <coroutine>
#include <functional>
#include <qcoro/qcorotask.h>

// The program's only source of time. Every wait goes through here, so a test can run a whole
// send run, with its long time-outs, on virtual time in milliseconds.
class Relogio
{
public:
    using Id = quint64;

    virtual ~Relogio() = default;

    // Wall-clock date and time (what is written into "envio" and the log).
    virtual QDateTime agora() const = 0;
    // Monotonic milliseconds since the clock started; what time-outs are measured with.
    virtual qint64 msDecorridos() const = 0;
    // The same milliseconds from a cheaper reading that may lag a few of them: enough to decide
    // whether to repaint, which a loop of a million steps asks a million times.
    virtual qint64 msDecorridosAproximados() const { return msDecorridos(); }
    // Runs `acao` once after `ms` milliseconds, on the user-interface thread.
    virtual Id agendar(qint64 ms, std::function<void()> acao) = 0;
    virtual void cancelar(Id id) = 0;

    // Awaitable: resumes the coroutine after `ms` milliseconds (at once when ms <= 0).
    struct Espera
    {
        Relogio *relogio;
        qint64 ms;
        bool await_ready() const noexcept { return ms <= 0; }
        void await_suspend(std::coroutine_handle<> h) const
        {
            relogio->agendar(ms, [h]() { h.resume(); });
        }
        void await_resume() const noexcept {}
    };
    Espera esperar(qint64 ms) { return Espera{this, ms}; }

    // Waits `segundos` keeping the interface alive:
    //   0 returns at once; exactly 1 is ten rounds of 100 ms; below 1 (negatives too) is as many
    //   100 ms rounds as the whole part of segundos × 10; above 1 waits the whole seconds only.
    QCoro::Task<> pausarSegundos(double segundos);

    // The same rules as a total, for callers that need to know the length of a pause.
    static qint64 duracaoPausaMs(double segundos);
};
