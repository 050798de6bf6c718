/*
 * Checks how the choice to stop showing a tip is stored in a text file and read back. Each test
 * points ArquivoDicas at a tipfile.txt path in its own temporary folder, so no stored choice leaks
 * between tests. Queries made after an update must agree with what was written.
 */
#include "core/AbortoSilencioso.h"
#include "dialogs/ArquivoDicas.h"
#include "support/PastasTemporarias.h"

#include <gtest/gtest.h>

TEST(ArquivoDicas, semArquivoTudoAparece)
{
    PastasTemporarias p;
    ArquivoDicas dicas(p.noExecutavel(QStringLiteral("tipfile.txt")));
    // A missing file hides nothing and is no failure, unlike an unreadable one.
    EXPECT_FALSE(dicas.oculta(QStringLiteral("dicaColar")));
}

TEST(ArquivoDicas, soTrueExatoOculta)
{
    PastasTemporarias p;
    const QString arquivo = p.noExecutavel(QStringLiteral("tipfile.txt"));
    // Hiding needs the exact lowercase value: TRUE and sim leave the tip visible, as does having
    // no line at all (e).
    escreverArquivo(arquivo, "a=true\r\nb=false\r\nc=TRUE\r\nd=sim\r\n");
    ArquivoDicas dicas(arquivo);
    EXPECT_TRUE(dicas.oculta(QStringLiteral("a")));
    EXPECT_FALSE(dicas.oculta(QStringLiteral("b")));
    EXPECT_FALSE(dicas.oculta(QStringLiteral("c")));
    EXPECT_FALSE(dicas.oculta(QStringLiteral("d")));
    EXPECT_FALSE(dicas.oculta(QStringLiteral("e")));
}

TEST(ArquivoDicas, updateTipAcrescentaOuTrocaALinha)
{
    PastasTemporarias p;
    const QString arquivo = p.noExecutavel(QStringLiteral("tipfile.txt"));
    ArquivoDicas dicas(arquivo);
    dicas.updateTip(QStringLiteral("dicaA"), false); // ticked: do not show again
    dicas.updateTip(QStringLiteral("dicaB"), false);
    EXPECT_TRUE(dicas.oculta(QStringLiteral("dicaA")));
    dicas.updateTip(QStringLiteral("dicaA"), true); // tick cleared
    EXPECT_FALSE(dicas.oculta(QStringLiteral("dicaA")));
    // The flag means "keep showing", so it is stored inverted: false writes true. Changing dicaA
    // replaces its line where it stands, still ahead of dicaB.
    EXPECT_EQ(lerArquivo(arquivo), QByteArray("dicaA=false\r\ndicaB=true\r\n"));
}

TEST(ArquivoDicas, arquivoIlegivelEhFalha)
{
    PastasTemporarias p;
    // A folder where the file should be cannot be read as a file.
    QDir(p.executavel.path()).mkdir(QStringLiteral("tipfile.txt"));
    ArquivoDicas dicas(p.noExecutavel(QStringLiteral("tipfile.txt")));
    EXPECT_THROW(dicas.oculta(QStringLiteral("x")), Falha);
    EXPECT_THROW(dicas.updateTip(QStringLiteral("x"), false), Falha);
}
