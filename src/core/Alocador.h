#pragma once

// How the process takes memory from the system.
namespace Alocador {

// Blocks of a megabyte or more are mapped on their own and given back to the system as soon as
// they are freed. Left alone, the allocator raises that bound to the size of the blocks freed
// (up to 32 MiB), so the big buffers of a bulk list operation (sort windows, an exclusion file,
// decoded text) are cut from the heap among the rows and stay held by the process after it,
// each operation starting from a higher mark. Call once at start, before any thread.
void devolverBlocosGrandes();

} // namespace Alocador
