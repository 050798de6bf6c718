#pragma once

#include <QString>

// Which processes run on this machine, told apart from later processes that get the same id.
namespace Processos {

// This process's id.
qint64 atual();

// When process `id` started, as a text that only that process has: the boot it runs in and its
// start in clock ticks since that boot. Empty when no process has that id. A process that exists
// but cannot be looked at (another user's, with /proc hidden) gets `inicioIlegivel`.
QString inicio(qint64 id);
inline const QString inicioIlegivel = QStringLiteral("?");

} // namespace Processos
