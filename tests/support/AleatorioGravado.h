#pragma once

#include "core/AleatorioQt.h"

#include <QList>

// A seeded random source that keeps every draw, so a test or a benchmark knows the pauses a run
// was given (in tenths of a second, as the run draws them).
class AleatorioGravado : public Aleatorio
{
public:
    explicit AleatorioGravado(quint32 semente = 42) : m_semente(semente) {}

    qint64 entre(qint64 menor, qint64 maior) override
    {
        const qint64 v = m_semente.entre(menor, maior);
        sorteios << v;
        return v;
    }
    QList<qint64> sorteios;

private:
    AleatorioQt m_semente;
};
