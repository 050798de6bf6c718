#pragma once

#include <functional>

// Waits in a real event loop until `condicao` holds or `limiteMs` milliseconds have passed, and
// says whether it holds. For tests with the real engine: its work on this thread comes as a
// stream of small posted tasks, and a poll-and-sleep wait would slow every one of them down.
bool esperarAte(const std::function<bool()> &condicao, int limiteMs);
