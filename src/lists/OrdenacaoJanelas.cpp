#include "lists/OrdenacaoJanelas.h"

#include "core/BlocoGrande.h"
#include "core/Paralelo.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <random>

namespace OrdenacaoJanelas {
namespace {

// A place with twelve bytes of its window, as numbers whose order is the bytes' order.
struct Registro
{
    std::uint64_t a;
    std::uint32_t b;
    int lugar;
};

// Buckets per core: more than one, so a core that ends early takes another.
constexpr int baldesPorNucleo = 4;
// Sampled windows per bucket bound.
constexpr int amostrasPorBalde = 32;
// Fewer places than this per bucket are sorted as one bucket.
constexpr qsizetype minimoPorBalde = 4096;
// About the places of a bucket of a big sort: 256 KiB of records.
constexpr qsizetype lugaresPorBalde = 16384;

// Two windows of `largura` bytes (a multiple of 8) in the order of their bytes, eight at a time:
// bounds are compared millions of times, and a library call for each costs more than the bytes.
inline int comparar(const std::uint8_t *a, const std::uint8_t *b, qsizetype largura)
{
    for (qsizetype i = 0; i < largura; i += 8) {
        std::uint64_t x, y;
        std::memcpy(&x, a + i, sizeof x);
        std::memcpy(&y, b + i, sizeof y);
        if (x != y)
            return __builtin_bswap64(x) < __builtin_bswap64(y) ? -1 : 1;
    }
    return 0;
}

// Word k of a window, as a number whose order is its eight bytes' order.
inline std::uint64_t palavra(const std::uint8_t *janela, qsizetype k)
{
    std::uint64_t x;
    std::memcpy(&x, janela + k * 8, sizeof x);
    return __builtin_bswap64(x);
}

class Ordem
{
public:
    Ordem(const Janelas &janelas, qsizetype base, const int *desempate)
        : m_dados(janelas.dados), m_largura(janelas.largura), m_base(base), m_desempate(desempate)
    {
    }

    const std::uint8_t *janela(int lugar) const { return m_dados + size_t(lugar) * size_t(m_largura); }
    qsizetype largura() const { return m_largura; }
    int desempate(int lugar) const { return m_desempate[lugar - m_base]; }

    // The order of two places with the window `w` of the second given (a bound copied aside).
    bool menor(int x, const std::uint8_t *w, int desempateY) const
    {
        const int c = comparar(janela(x), w, m_largura);
        return c != 0 ? c < 0 : desempate(x) < desempateY;
    }
    bool menor(int x, int y) const { return menor(x, janela(y), desempate(y)); }
    // How many bytes the windows of n places share at their beginning.
    qsizetype prefixoComum(const int *lugares, qsizetype n) const
    {
        if (n < 2)
            return 0;
        const std::uint8_t *primeira = janela(lugares[0]);
        qsizetype comum = m_largura;
        for (qsizetype k = 1; k < n && comum > 0; ++k) {
            const std::uint8_t *w = janela(lugares[k]);
            qsizetype i = 0;
            while (i < comum) {
                if (i + 8 <= comum) {
                    std::uint64_t x, y;
                    std::memcpy(&x, primeira + i, sizeof x);
                    std::memcpy(&y, w + i, sizeof y);
                    if (x != y) {
                        // Little-endian loads: the lowest differing bit is in the first differing byte.
                        i += __builtin_ctzll(x ^ y) / 8;
                        break;
                    }
                    i += 8;
                } else if (primeira[i] == w[i]) {
                    ++i;
                } else {
                    break;
                }
            }
            comum = i;
        }
        return comum;
    }

    // Sorts the n places of `entrada` into `saida` (which may be `entrada`), with `igual` for each
    // but the first; `registros` holds n.
    void ordenarBalde(const int *entrada, qsizetype n, int *saida, std::uint8_t *igual, Registro *registros) const
    {
        if (n <= 0)
            return;
        std::fill(igual, igual + n, std::uint8_t(0));
        const qsizetype d = prefixoComum(entrada, n);
        for (qsizetype k = 0; k < n; ++k) {
            registros[k].lugar = entrada[k];
            carregar(registros[k], d);
        }
        ordenarDesde(registros, n, d, igual);
        for (qsizetype k = 0; k < n; ++k)
            saida[k] = registros[k].lugar;
    }

private:
    // The twelve bytes of the record's window from `desde` on (zeros past its end).
    void carregar(Registro &r, qsizetype desde) const
    {
        const std::uint8_t *w = janela(r.lugar) + desde;
        std::uint8_t bytes[12] = {};
        std::memcpy(bytes, w, size_t(std::min<qsizetype>(12, m_largura - desde)));
        std::uint64_t a;
        std::uint32_t b;
        std::memcpy(&a, bytes, sizeof a);
        std::memcpy(&b, bytes + 8, sizeof b);
        r.a = __builtin_bswap64(a);
        r.b = __builtin_bswap32(b);
    }

    // Sorts n records whose windows agree before `desde` and that hold the bytes from `desde` on:
    // by those bytes, then the records that still agree by the next twelve, loaded then (one read
    // of each window per twelve bytes, not one per comparison), and so on to the window's end,
    // where the records still equal are ordered by their tie-break and marked in `igual`.
    void ordenarDesde(Registro *registros, qsizetype n, qsizetype desde, std::uint8_t *igual) const
    {
        auto menor = [](const Registro &x, const Registro &y) { return x.a != y.a ? x.a < y.a : x.b < y.b; };
        std::sort(registros, registros + n, menor);
        const bool fim = desde + 12 >= m_largura;
        for (qsizetype i = 0; i < n;) {
            qsizetype j = i + 1;
            while (j < n && registros[j].a == registros[i].a && registros[j].b == registros[i].b)
                ++j;
            if (j - i > 1) {
                if (fim) {
                    std::fill(igual + i + 1, igual + j, std::uint8_t(1));
                    std::sort(registros + i, registros + j,
                              [this](const Registro &x, const Registro &y) { return desempate(x.lugar) < desempate(y.lugar); });
                } else {
                    for (qsizetype k = i; k < j; ++k)
                        carregar(registros[k], desde + 12);
                    ordenarDesde(registros + i, j - i, desde + 12, igual + i);
                }
            }
            i = j;
        }
    }

    const std::uint8_t *m_dados;
    qsizetype m_largura;
    qsizetype m_base;
    const int *m_desempate;
};

} // namespace

void ordenar(const Janelas &janelas, qsizetype base, qsizetype m, const int *desempate, bool nosNucleos,
             const std::function<void()> &pulso, int *lugares, std::uint8_t *igual)
{
    if (m <= 0)
        return;
    igual[0] = 0;
    const Ordem ordem(janelas, base, desempate);
    const qsizetype largura = janelas.largura;
    const int nucleos = nosNucleos ? Paralelo::nucleos() : 1;
    // Enough buckets for every core to take several, and for each one's records to stay in its
    // core's cache (a bucket of tens of thousands of places is sorted level after level).
    const qsizetype baldes =
        nosNucleos ? std::min({std::max<qsizetype>(qsizetype(nucleos) * baldesPorNucleo, m / lugaresPorBalde), m / minimoPorBalde,
                               qsizetype(std::numeric_limits<std::uint16_t>::max())})
                   : 1;
    const BlocoGrande<Registro> registros(static_cast<size_t>(m));
    if (baldes <= 1) {
        for (qsizetype j = 0; j < m; ++j)
            lugares[j] = int(base + j);
        ordem.ordenarBalde(lugares, m, lugares, igual, registros.get());
        return;
    }

    // The bounds: a sample of the places (the same on every run), sorted; bucket b holds the
    // places above bound b - 1 and up to bound b.
    std::mt19937 sorteio(20260101);
    std::uniform_int_distribution<qsizetype> qualquer(0, m - 1);
    std::vector<int> amostra(size_t(baldes * amostrasPorBalde));
    for (int &lugar : amostra)
        lugar = int(base + qualquer(sorteio));
    std::sort(amostra.begin(), amostra.end());
    amostra.erase(std::unique(amostra.begin(), amostra.end()), amostra.end());
    std::sort(amostra.begin(), amostra.end(), [&](int x, int y) { return ordem.menor(x, y); });
    const qsizetype limites = baldes - 1;
    // Their windows side by side as numbers of eight bytes each (in the bytes' order), so finding
    // a bucket reads memory that stays in the cache and compares whole words.
    const qsizetype palavras = largura / 8;
    std::vector<std::uint64_t> palavrasLimite(size_t(limites * palavras));
    std::vector<int> desempateLimite(static_cast<size_t>(limites));
    for (qsizetype i = 0; i < limites; ++i) {
        const int lugar = amostra[size_t((i + 1) * qsizetype(amostra.size()) / baldes)];
        for (qsizetype k = 0; k < palavras; ++k)
            palavrasLimite[size_t(i * palavras + k)] = palavra(ordem.janela(lugar), k);
        desempateLimite[size_t(i)] = ordem.desempate(lugar);
    }

    // Each place's bucket, counted by slice of the places. The bounds between the two found so
    // far agree with the place on as many words as the nearer of those two does (they are
    // sorted), so each comparison starts past those words: it is mostly one word.
    const qsizetype fatias = qsizetype(nucleos) * baldesPorNucleo;
    const qsizetype porFatia = (m + fatias - 1) / fatias;
    const BlocoGrande<std::uint16_t> balde(static_cast<size_t>(m));
    std::vector<qsizetype> contagem(size_t(fatias * baldes), 0);
    Paralelo::paraCada(
        fatias,
        [&](qsizetype a, qsizetype b) {
            std::vector<std::uint64_t> minhas(static_cast<size_t>(palavras));
            for (qsizetype f = a; f < b; ++f) {
                qsizetype *conta = contagem.data() + f * baldes;
                for (qsizetype j = f * porFatia; j < std::min(m, (f + 1) * porFatia); ++j) {
                    const int lugar = int(base + j);
                    const std::uint8_t *w = ordem.janela(lugar);
                    for (qsizetype k = 0; k < palavras; ++k)
                        minhas[size_t(k)] = palavra(w, k);
                    const int desempateLugar = ordem.desempate(lugar);
                    // The first bound the place comes before or is.
                    qsizetype baixo = 0, alto = limites;
                    qsizetype comumBaixo = 0, comumAlto = 0;
                    while (baixo < alto) {
                        const qsizetype meio = (baixo + alto) / 2;
                        const std::uint64_t *limite = palavrasLimite.data() + meio * palavras;
                        qsizetype k = std::min(comumBaixo, comumAlto);
                        while (k < palavras && minhas[size_t(k)] == limite[k])
                            ++k;
                        const bool antes =
                            k < palavras ? minhas[size_t(k)] < limite[k] : desempateLugar <= desempateLimite[size_t(meio)];
                        if (antes) {
                            alto = meio;
                            comumAlto = k;
                        } else {
                            baixo = meio + 1;
                            comumBaixo = k;
                        }
                    }
                    balde.get()[j] = std::uint16_t(baixo);
                    ++conta[baixo];
                }
            }
        },
        pulso, 1);

    // Where each slice's places of each bucket go, then the places put there (in their order).
    std::vector<qsizetype> inicioBalde(size_t(baldes) + 1, 0);
    std::vector<qsizetype> destino(size_t(fatias * baldes));
    qsizetype total = 0;
    for (qsizetype b = 0; b < baldes; ++b) {
        inicioBalde[size_t(b)] = total;
        for (qsizetype f = 0; f < fatias; ++f) {
            destino[size_t(f * baldes + b)] = total;
            total += contagem[size_t(f * baldes + b)];
        }
    }
    inicioBalde[size_t(baldes)] = total;
    const BlocoGrande<int> espalhados(static_cast<size_t>(m));
    Paralelo::paraCada(
        fatias,
        [&](qsizetype a, qsizetype b) {
            for (qsizetype f = a; f < b; ++f) {
                qsizetype *para = destino.data() + f * baldes;
                for (qsizetype j = f * porFatia; j < std::min(m, (f + 1) * porFatia); ++j)
                    espalhados.get()[para[balde.get()[j]]++] = int(base + j);
            }
        },
        pulso, 1);

    Paralelo::paraCada(
        baldes,
        [&](qsizetype a, qsizetype b) {
            for (qsizetype k = a; k < b; ++k) {
                const qsizetype inicio = inicioBalde[size_t(k)];
                ordem.ordenarBalde(espalhados.get() + inicio, inicioBalde[size_t(k) + 1] - inicio, lugares + inicio,
                                   igual + inicio, registros.get() + inicio);
            }
        },
        pulso, 1);
    // Equal windows may lie on both sides of a bound.
    for (qsizetype k = 1; k < baldes; ++k) {
        const qsizetype inicio = inicioBalde[size_t(k)];
        if (inicio > 0 && inicio < m)
            igual[inicio] = std::memcmp(ordem.janela(lugares[inicio - 1]), ordem.janela(lugares[inicio]), size_t(largura)) == 0;
    }
}

} // namespace OrdenacaoJanelas
