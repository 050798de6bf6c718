#pragma once

#include <QtGlobal>

// The program's only source of chance (the pause drawn between contacts, the length of a break).
// Beside the clock, so a test or a benchmark replays the same draws from a seed.
class Aleatorio
{
public:
    virtual ~Aleatorio() = default;
    // A whole number from `menor` to `maior`, both included, each equally likely; `menor` when
    // the range is empty or reversed.
    virtual qint64 entre(qint64 menor, qint64 maior) = 0;
};
