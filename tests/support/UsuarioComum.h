#pragma once

#include <QStringList>
#include <functional>

// Runs a part of a test as an ordinary user, whose rights the system checks (an administrator
// writes into read-only files and folders, so the faults of missing rights never show for one).
// When the tests already run as an ordinary user, `corpo` simply runs. As root (CI), it runs in a
// child process that first hands `pastas` (and everything in them) to the user "nobody" and then
// becomes that user; the child's failures are printed by the child and fail the test here.
void comoUsuarioComum(const QStringList &pastas, const std::function<void()> &corpo);
