#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/mman.h>
#include <utility>

// Working memory of tens of megabytes for one operation (sort keys, records): asked from the
// system in 2 MiB pages where it gives them, so its first touch costs one fault per 2 MiB
// instead of one per 4 KiB (on a virtual machine each fault is costly). Not cleared.
// The same for memory already asked for (a vector reserved, not yet filled): the 2 MiB pages
// inside [dados, dados + bytes) come whole when first touched.
inline void pedirPaginasGrandes(void *dados, std::size_t bytes)
{
    constexpr std::size_t pagina = std::size_t(2) << 20;
    const auto inicio = (reinterpret_cast<std::uintptr_t>(dados) + pagina - 1) / pagina * pagina;
    const auto fim = (reinterpret_cast<std::uintptr_t>(dados) + bytes) / pagina * pagina;
    if (fim > inicio)
        madvise(reinterpret_cast<void *>(inicio), fim - inicio, MADV_HUGEPAGE);
}

template<typename T>
class BlocoGrande
{
public:
    BlocoGrande() = default;
    explicit BlocoGrande(std::size_t n)
    {
        if (n == 0)
            return;
        constexpr std::size_t pagina = std::size_t(2) << 20;
        const std::size_t bytes = n * sizeof(T);
        if (bytes >= pagina * 4) {
            const std::size_t arredondado = (bytes + pagina - 1) / pagina * pagina;
            m_dados = static_cast<T *>(std::aligned_alloc(pagina, arredondado));
            if (m_dados)
                madvise(m_dados, arredondado, MADV_HUGEPAGE);
        } else {
            m_dados = static_cast<T *>(std::malloc(bytes));
        }
        if (!m_dados)
            throw std::bad_alloc();
    }
    ~BlocoGrande() { std::free(m_dados); }
    BlocoGrande(BlocoGrande &&outro) noexcept : m_dados(std::exchange(outro.m_dados, nullptr)) {}
    BlocoGrande &operator=(BlocoGrande &&outro) noexcept
    {
        std::swap(m_dados, outro.m_dados);
        return *this;
    }
    BlocoGrande(const BlocoGrande &) = delete;
    BlocoGrande &operator=(const BlocoGrande &) = delete;

    T *get() const { return m_dados; }
    void reset() { *this = BlocoGrande(); }

private:
    T *m_dados = nullptr;
};
