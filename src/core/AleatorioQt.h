#pragma once

#include "core/Aleatorio.h"

#include <QRandomGenerator>

// Draws from the system's random source (what the program uses), or, given a seed, the same
// sequence every time (tests, benchmarks).
class AleatorioQt : public Aleatorio
{
public:
    AleatorioQt();
    explicit AleatorioQt(quint32 semente);

    qint64 entre(qint64 menor, qint64 maior) override;

private:
    bool m_comSemente = false;
    QRandomGenerator m_gerador;
};
