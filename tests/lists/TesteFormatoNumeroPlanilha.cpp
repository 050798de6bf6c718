#include "lists/FormatoNumeroPlanilha.h"

#include <gtest/gtest.h>

TEST(FormatoNumeroPlanilha, textoMostrado)
{
    const struct
    {
        double valor;
        const char *formato;
        const char *esperado;
    } casos[] = {
        {5528920335179, "General", "5528920335179"},
        {2482.22, "General", "2482.22"},
        {81942749269, "00000000000", "81942749269"},
        {81942749269, "000000000000", "081942749269"},
        {12345.678, "#,##0.00", "12,345.68"},
        {-7.5, "0.00", "-7.50"},
        {-7.5, "0.00;(0.00)", "(7.50)"},
        {0.5, "0%", "50%"},
        {0.1234, "0.0%", "12.3%"},
        {1234.5, "\"R$ \"#,##0.00", "R$ 1,234.50"},
        {45519, "dd/mm/yyyy", "15/08/2024"},
        {45519, "mm/dd/yy", "08/15/24"},
        {45519, "d/m/yy", "15/8/24"},
        {45519.5854166667, "dd/mm/yyyy hh:mm", "15/08/2024 14:03"},
        {0.5854166667, "hh:mm:ss", "14:03:00"},
        {0.5854166667, "h:mm AM/PM", "2:03 PM"},
        {45519, "[$-416]dd/mm/yyyy;@", "15/08/2024"},
        {42, "@", "42"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(FormatoNumeroPlanilha::textoMostrado(c.valor, QString::fromUtf8(c.formato)), QString::fromUtf8(c.esperado))
            << c.formato;
}
