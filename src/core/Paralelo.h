#pragma once

#include <QtGlobal>
#include <functional>

// Work over a range of items spread across the machine's cores, while the calling thread (the
// user-interface thread) keeps handling events. Every piece must only read shared data or write
// its own items; nothing in it may touch a window or an object living on the calling thread.
namespace Paralelo {

// Calls corpo(inicio, fim) for pieces that together cover [0, n) exactly once. While the pieces
// run, the calling thread calls `pulso` about every 15 ms (null: it just waits). A range smaller
// than `minimoPorPedaco` runs on the calling thread. A failure in a piece is raised here
// once every piece has ended.
void paraCada(qsizetype n, const std::function<void(qsizetype inicio, qsizetype fim)> &corpo,
              const std::function<void()> &pulso, qsizetype minimoPorPedaco = 4096);

// How many pieces run at once on this machine.
int nucleos();

} // namespace Paralelo
