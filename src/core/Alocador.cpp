#include "core/Alocador.h"

#include <cstdlib> // names the C library (__GLIBC__)
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Alocador {

void devolverBlocosGrandes()
{
#if defined(__GLIBC__)
    // A fixed bound also stops the allocator from moving it.
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
#endif
}

} // namespace Alocador
