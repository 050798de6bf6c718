#include "core/Texto.h"
#include "support/ImpressaoQt.h"

#include <QSet>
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

// The exclusion list keeps Latin-1 lines and looks UTF-16 keys up: one text, one hash, whichever
// form holds it; texts that differ only by order, length or a NUL differ in hash.
TEST(Texto, hash64IgualEmLatin1EUtf16)
{
    const QByteArray latin1[] = {QByteArray(), QByteArray("a"), QByteArray("ab"), QByteArray("ba"), QByteArray("\0", 1),
                                 QByteArray("a\0", 2), QByteArray("\xE9\xC7\xFF\x80 5511", 9), QByteArray(300, 'z')};
    QSet<quint64> vistos;
    for (const QByteArray &b : latin1) {
        const QString utf16 = QString::fromLatin1(b);
        const quint64 h = Texto::hash64(QLatin1StringView(b));
        EXPECT_EQ(h, Texto::hash64(QStringView(utf16))) << b.toHex().constData();
        vistos.insert(h);
    }
    EXPECT_EQ(vistos.size(), qsizetype(std::size(latin1)));
    EXPECT_NE(Texto::hash64(QStringView(u"\u00E9")), Texto::hash64(QStringView(u"\u01E9")));
}
