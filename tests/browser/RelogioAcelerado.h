#pragma once

#include "core/RelogioQt.h"

// Real timers running `fator` times faster, so the real browser goes through every wait of the
// operations without the suite sitting through seconds of fixed pauses.
class RelogioAcelerado : public RelogioQt
{
public:
    int fator = 4;

    Id agendar(qint64 ms, std::function<void()> acao) override
    {
        return RelogioQt::agendar(ms / fator, std::move(acao));
    }
};
