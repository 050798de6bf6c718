/*
 * Declares a clock that reads real time and tracks its pending timers by id.
 */
#pragma once

#include "core/Relogio.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>

class QTimer;

// The real clock: Qt timers on the user-interface thread.
class RelogioQt : public QObject, public Relogio
{
public:
    explicit RelogioQt(QObject *parent = nullptr);

    QDateTime agora() const override;
    qint64 msDecorridos() const override;
    qint64 msDecorridosAproximados() const override;
    Id agendar(qint64 ms, std::function<void()> acao) override;
    void cancelar(Id id) override;

private:
    QElapsedTimer m_inicio;
    qint64 m_inicioGrosso = 0;
    // Holds only timers that have neither fired nor been cancelled; each is also a child of this
    // object.
    QHash<Id, QTimer *> m_timers;
    Id m_proximo = 1;
};
