#include "core/LocaleNumericoC.h"

#include <clocale>
#include <cstdio>
#include <string>
#include <thread>
#include <gtest/gtest.h>

namespace {
std::string meio()
{
    char texto[16];
    std::snprintf(texto, sizeof texto, "%.1f", 0.5);
    return texto;
}
} // namespace

// The C library writes numbers the C way while the guard lives, on its thread only, and the
// thread's own locale comes back afterwards (nested guards included).
TEST(LocaleNumericoC, soNaThreadEEnquantoVive)
{
    const locale_t brasil = newlocale(LC_ALL_MASK, "pt_BR.UTF-8", static_cast<locale_t>(nullptr));
    ASSERT_NE(brasil, static_cast<locale_t>(nullptr)) << "the locale pt_BR.UTF-8 is not generated here: run scripts/install-deps.sh";
    const locale_t antes = uselocale(brasil);
    EXPECT_EQ(meio(), "0,5");
    {
        const LocaleNumericoC c;
        EXPECT_EQ(meio(), "0.5");
        EXPECT_EQ(std::stod("2.5"), 2.5);
        {
            const LocaleNumericoC outra;
            EXPECT_EQ(meio(), "0.5");
        }
        EXPECT_EQ(meio(), "0.5");
        // Under the Brazilian process locale (the pt_BR run of the suite), other threads keep it.
        if (std::string(std::setlocale(LC_NUMERIC, nullptr)).rfind("pt_BR", 0) == 0) {
            std::string deOutraThread;
            std::thread([&deOutraThread]() { deOutraThread = meio(); }).join();
            EXPECT_EQ(deOutraThread, "0,5");
        }
    }
    EXPECT_EQ(meio(), "0,5");
    uselocale(antes);
    freelocale(brasil);
}
