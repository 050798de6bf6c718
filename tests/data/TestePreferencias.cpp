#include "data/Preferencias.h"
#include "support/PastasTemporarias.h"

#include <gtest/gtest.h>

// A folder's name with any character comes back as it was written, by another reader of the same
// file (the next start); other lines stay; a value never spans two lines.
TEST(Preferencias, guardaOValorInteiroETrocaSoASuaLinha)
{
    PastasTemporarias p;
    const QString arquivo = p.pastas().preferencias();
    EXPECT_TRUE(Preferencias(arquivo).valor(Preferencias::pastaExportacao).isEmpty());
    escreverArquivo(arquivo, "outra=1\r\n");
    const struct
    {
        QString dado, lido;
    } casos[] = {
        {QStringLiteral("/home/zé/Documentos/Exportações 😀"), QStringLiteral("/home/zé/Documentos/Exportações 😀")},
        {QStringLiteral("/tmp/a=b"), QStringLiteral("/tmp/a=b")},
        {QStringLiteral("/tmp/uma\nduas"), QStringLiteral("/tmp/umaduas")},
    };
    for (const auto &c : casos) {
        ASSERT_TRUE(Preferencias(arquivo).definir(Preferencias::pastaExportacao, c.dado));
        EXPECT_EQ(Preferencias(arquivo).valor(Preferencias::pastaExportacao), c.lido);
        EXPECT_EQ(Preferencias(arquivo).valor(QStringLiteral("OUTRA")), QStringLiteral("1"));
    }
    EXPECT_EQ(lerArquivo(arquivo), QByteArray("\xEF\xBB\xBFoutra=1\r\npasta_exportacao=/tmp/umaduas\r\n"));
}

TEST(Preferencias, semPastaNaoGrava)
{
    PastasTemporarias p;
    const QString arquivo = p.noExecutavel(QStringLiteral("nao/existe/preferencias.txt"));
    EXPECT_FALSE(Preferencias(arquivo).definir(Preferencias::pastaExportacao, QStringLiteral("/tmp")));
    EXPECT_TRUE(Preferencias(arquivo).valor(Preferencias::pastaExportacao).isEmpty());
}
