#pragma once

#include <QStringList>

// The browser engine's switches, set before it starts: pages at scale 1 (so measured click
// points stay valid), the pt-BR interface, and no background traffic of its own.
namespace ArgumentosMotor {

QStringList switches(bool comoRoot);
// The process's arguments with the engine's switches appended after "--webEngineArgs".
QStringList comSwitches(const QStringList &argumentos, bool comoRoot);

} // namespace ArgumentosMotor
