#pragma once

#include <QStringList>

// A start that found the program already open on its folders (CopiaUnica::JaAberta): it says so
// in a box, then hands its files to the open copy, which comes to the front and opens them. The
// box comes first and closes by itself after a few seconds: the user reads why no second window
// opens before the first one jumps forward, and a start nobody watches (a scheduled one) still
// ends. Nothing of the program's folders is read or written here.
namespace SegundaCopia {

constexpr int segundosAviso = 5;

// The exit code: 0 when the open copy took the files, 1 when it did not answer.
int executar(const QString &servidor, const QStringList &arquivos);

} // namespace SegundaCopia
