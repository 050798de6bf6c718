#pragma once

// How the process takes memory from the system.
namespace Alocador {

// Blocks of 4 MiB or more are mapped on their own and given back to the system as soon as they
// are freed. Left alone, the allocator raises that bound to the size of the blocks freed (up to
// 32 MiB), so the big buffers of a bulk list operation (sort windows, an exclusion file, decoded
// text) are cut from the heap among the rows and stay held by the process after it, each
// operation starting from a higher mark (a million-row session held 100 MiB more after an
// exclusion). Smaller blocks stay in the heap: mapping each one costs more time than it saves.
// Call once at start, before any thread.
void devolverBlocosGrandes();

} // namespace Alocador
