#pragma once

#include "data/ArquivoConfig.h"

#include <QList>
#include <QString>
#include <QStringList>

// What a start found when it compared the shipped configuration with the user's registry: the
// settings a newer version brings that the user did not have yet (added with their shipped
// values), and what could not be done. It only tells; CLNegConfig::acrescentarNovas does the work.
struct NovasConfiguracoes
{
    // The shipped rows that were added, in the shipped order.
    QList<ArquivoConfig::LinhaConfig> acrescentadas;
    // Why settings could not be added, or could be added for this session only.
    QStringList falhas;
    // True when the added rows will still be there at the next start (the user's snapshot took
    // them, or the registry has no snapshot apart from the shipped one).
    bool guardadas = true;

    // For the run log: one line per added setting, with its value (the failures go as they are).
    QStringList linhasLog() const;
    // The notice for the user; empty when there is nothing to tell once (nothing was added, or
    // what was added will be added again at the next start, which the log says).
    QString aviso() const;
};
