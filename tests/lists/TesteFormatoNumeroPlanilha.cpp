#include "lists/FormatoNumeroPlanilha.h"

#include <gtest/gtest.h>

// A value and its cell's code shown as the spreadsheet shows it under Brazilian Portuguese (each
// text as LibreOffice Calc 7.4 shows it; planilhas/ holds the workbooks that prove it).
TEST(FormatoNumeroPlanilha, textoMostrado)
{
    const struct
    {
        double valor;
        const char *formato;
        const char *esperado;
    } casos[] = {
        // phone, CEP, CPF and CNPJ masks: no digit gained or lost
        {11987654321, "(00) 00000-0000", "(11) 98765-4321"},
        {5511987654321, "+00 (00) 00000-0000", "+55 (11) 98765-4321"},
        {5511987654321, "\"+\"00\" (\"00\") \"00000\"-\"0000", "+55 (11) 98765-4321"},
        {987654321, "(00) 00000-0000", "(00) 98765-4321"},
        {119876543210, "(00) 00000-0000", "(119) 87654-3210"},
        {11987654321, "#####-####", "1198765-4321"},
        {1310100, "00000-000", "01310-100"},
        {1234567, "000\\.000\\.000\\-00", "000.012.345-67"},
        {1234567, "000.000.000-00", "1234567,000.000-00"}, // the first "." is the decimal separator
        {12345678000195, "00\\.000\\.000\\/0000\\-00", "12.345.678/0001-95"},
        {12345678000195, "00\".\"000\".\"000\"/\"0000\"-\"00", "12.345.678/0001-95"},
        // sections, conditions, signs
        {-3.25, "0.00;[Red]-0.00", "-3,25"},
        {-3.25, "0.00;[Red]0.00", "3,25"},
        {-7.5, "0.00;(0.00)", "(7,50)"},
        {0, "0.00;-0.00;\"zero\"", "zero"},
        {-0.004, "0", "0"},
        {-0.004, "0;-0", "-0"},
        {50, "[<100]\"pequeno\";\"grande\"", "pequeno"},
        {150, "[<100]\"pequeno\";\"grande\"", "grande"},
        {-5, "[<100]0;0.0", "-5"},
        {-5, "[>0]0;0.0", "5,0"},
        {-5, "\"Total: \"0", "-Total: 5"},
        // elapsed times, rounding of dates and times
        {1.5, "[h]:mm", "36:00"},
        {0.0625, "[m]", "90"},
        {0.01, "[s]", "864"},
        {-0.5, "[h]:mm", "-12:00"},
        {45292.999999, "dd/mm/yyyy", "01/01/2024"},
        {45292.999999, "hh:mm:ss", "23:59:59"},
        {45292.999999, "dd/mm/yyyy hh:mm", "02/01/2024 00:00"},
        {45292.9993, "dd/mm/yyyy hh:mm", "01/01/2024 23:58"},
        {45519.5854166667, "dd/mm/yyyy hh:mm", "15/08/2024 14:03"},
        {0.5854166667, "h:mm AM/PM", "2:03 PM"},
        {45292.5, "dddd, d \"de\" mmmm \"de\" yyyy", "segunda-feira, 1 de janeiro de 2024"},
        {45292.5, "[$-409]mmmm", "January"},
        {45337.5, "mmm/yy", "fev/24"},
        {45519, "[$-416]dd/mm/yyyy;@", "15/08/2024"},
        // currency
        {-1, "\"R$ \"#,##0.00", "-R$ 1,00"},
        {-1, "[$R$-416] #,##0.00", "-R$ 1,00"},
        {-1234.5, "#,##0.00 [$€-407]", "-1.234,50 €"},
        // fractions
        {1.25, "# ?/?", "1 1/4"},
        {0.3333, "# ?\?/?\?", "  1/3 "},
        {3.14159, "# ?\?/?\?", "3 14/99"},
        {2, "# ?/?", "2    "},
        {2.5, "?/?", "5/2"},
        {0.5, "# ?/4", " 2/4"},
        // General in a wide enough column
        {5528920335179, "General", "5528920335179"},
        {1234567890123456, "General", "1234567890123456"},
        {2482.22, "General", "2482,22"},
        {0.30000000000000004, "General", "0,3"},
        {2.0 / 3, "General", "0,666666666666667"},
        {1e-7, "General", "0,0000001"},
        {2.5e-10, "General", "2,5E-10"},
        {1e20, "General", "1E+020"},
        {-0.004, "General", "-0,004"},
        {42, "@", "42"},
        // separators of the locale
        {12345.678, "#,##0.00", "12.345,68"},
        {1234567, "#,##0,", "1.235"},
        {0.1234, "0.0%", "12,3%"},
        {12345.678, "0.00E+00", "1,23E+04"},
        {12345.678, "##0.0E+0", "12,3E+3"},
        {1, "#.##", "1"},
        {1.2, "0.0??", "1,2  "},
        {81942749269, "000000000000", "081942749269"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(FormatoNumeroPlanilha::textoMostrado(c.valor, QString::fromUtf8(c.formato)), QString::fromUtf8(c.esperado))
            << c.formato << " " << c.valor;
}

// A workbook that counts days from 1904 shows day 0 as 1 January 1904.
TEST(FormatoNumeroPlanilha, datasDe1904)
{
    EXPECT_EQ(FormatoNumeroPlanilha::textoMostrado(0, QStringLiteral("dd/mm/yyyy"), true), QStringLiteral("01/01/1904"));
    EXPECT_EQ(FormatoNumeroPlanilha::textoMostrado(0, QStringLiteral("dd/mm/yyyy"), false), QStringLiteral("30/12/1899"));
}

// The built-in formats of .xlsx that depend on the locale are the Brazilian ones.
TEST(FormatoNumeroPlanilha, formatosEmbutidos)
{
    const struct
    {
        int id;
        double valor;
        const char *esperado;
    } casos[] = {
        {14, 45337.5854166667, "15/2/2024"}, {22, 45337.5854166667, "15/2/2024 14:03"}, {15, 45337.5, "15/fev/24"},
        {7, -1234.5, "(R$ 1.234,50)"}, {5, 45337.5, "R$ 45.338 "}, {42, -1234.5, " R$ (1.235)"}, {49, 42, "42"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(FormatoNumeroPlanilha::textoMostrado(c.valor, FormatoNumeroPlanilha::codigoEmbutido(c.id)), QString::fromUtf8(c.esperado))
            << c.id;
}
