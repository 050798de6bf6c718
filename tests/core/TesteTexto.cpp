#include "core/Texto.h"
#include "support/ImpressaoQt.h"

#include <gtest/gtest.h>

TEST(Texto, apararRemoveSoCaracteresAte32)
{
    EXPECT_EQ(Texto::aparar(QStringLiteral("\t \r\n ana \x01")), QStringLiteral("ana"));
    // A no-break space (160) is a character, not a blank.
    EXPECT_EQ(Texto::aparar(QString(QChar(0xA0)) + QStringLiteral("x ")), QString(QChar(0xA0)) + QStringLiteral("x"));
    EXPECT_EQ(Texto::aparar(QStringLiteral("   ")), QString());
}

TEST(Texto, contadorAgrupaMilharesComPontoEZeroVazio)
{
    const struct { qint64 valor; const char *esperado; } casos[] = {
        {0, ""}, {7, "7"}, {999, "999"}, {1000, "1.000"}, {1234567, "1.234.567"}, {-4500, "-4.500"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(Texto::formatarContador(c.valor), QString::fromUtf8(c.esperado)) << c.valor;
}

TEST(Texto, quebrasDeMensagemEmQualquerCaixa)
{
    EXPECT_EQ(Texto::converterQuebras(QStringLiteral("a\\n\\nb\\Nc")), QStringLiteral("a\r\n\r\nb\r\nc"));
}

TEST(Texto, minusculasComAcentos)
{
    EXPECT_EQ(Texto::minusculas(QStringLiteral("ÉDITO ÇÃO")), QStringLiteral("édito ção"));
    EXPECT_TRUE(Texto::mesmoNome(QStringLiteral(" WhatsApp "), QStringLiteral("whatsapp")));
}
