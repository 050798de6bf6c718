/*
 * Picks whole numbers from a closed range, with the member generator when a seed was given, else
 * Qt's global one.
 */
#include "core/AleatorioQt.h"

AleatorioQt::AleatorioQt() = default;

AleatorioQt::AleatorioQt(quint32 semente)
    : m_comSemente(true), m_gerador(semente)
{
}

qint64 AleatorioQt::entre(qint64 menor, qint64 maior)
{
    if (maior <= menor)
        return menor;
    QRandomGenerator *g = m_comSemente ? &m_gerador : QRandomGenerator::global();
    // bounded() leaves out its upper end.
    return g->bounded(menor, maior + 1);
}
