#include "core/MemoriaDisponivel.h"

#include <gtest/gtest.h>
#include <limits>

// The free memory is "MemAvailable" of /proc/meminfo, in kB; anything else there is no figure.
TEST(MemoriaDisponivel, lidaDoMeminfo)
{
    const struct
    {
        const char *texto;
        std::optional<qint64> bytes;
    } casos[] = {
        {"MemTotal:       24000000 kB\nMemFree:         1000 kB\nMemAvailable:    2097152 kB\nBuffers: 5 kB\n", qint64(2) << 30},
        {"MemAvailable: 0 kB\n", 0},
        {"MemTotal:       24000000 kB\nMemFree:         1000 kB\n", std::nullopt},
        {"MemAvailable:    muito kB\n", std::nullopt},
        {"MemAvailable:    -5 kB\n", std::nullopt},
        {"MemAvailable:    99999999999999999999 kB\n", std::nullopt},
        {"MemAvailable:    5 MB\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &c : casos)
        EXPECT_EQ(MemoriaDisponivel::deMeminfo(c.texto), c.bytes) << c.texto;
    // This machine says it.
    const std::optional<qint64> sistema = MemoriaDisponivel::doSistema();
    ASSERT_TRUE(sistema);
    EXPECT_GT(*sistema, 0);
}

// A file is refused when its size times its reader's factor passes the free memory, with its
// size and the machine's figure; an unknown figure refuses nothing.
TEST(MemoriaDisponivel, recusaComOsTamanhos)
{
    const qint64 mega = qint64(1) << 20;
    const MemoriaDisponivel::Fonte cem = []() { return std::optional<qint64>(100 * mega); };
    EXPECT_TRUE(MemoriaDisponivel::recusa(QStringLiteral("lista.csv"), 20 * mega, 5, cem).isEmpty());
    const QString recusa = MemoriaDisponivel::recusa(QStringLiteral("lista.csv"), 21 * mega, 5, cem);
    EXPECT_EQ(recusa, QStringLiteral("O arquivo lista.csv tem 21,0 MB e abri-lo pede cerca de 105,0 MB de memória, mas o computador "
                                     "tem só 100,0 MB livres. A lista atual não foi alterada."));
    const MemoriaDisponivel::Fonte desconhecida = []() { return std::optional<qint64>(); };
    EXPECT_TRUE(MemoriaDisponivel::recusa(QStringLiteral("lista.csv"), qint64(1) << 40, 5, desconhecida).isEmpty());
    EXPECT_EQ(MemoriaDisponivel::estimativa(std::numeric_limits<qint64>::max() / 2, 5), std::numeric_limits<qint64>::max());
    EXPECT_EQ(MemoriaDisponivel::legivel(2 * (qint64(1) << 30)), QStringLiteral("2,0 GB"));
}
