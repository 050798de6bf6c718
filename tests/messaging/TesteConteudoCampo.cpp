#include "messaging/remetente/ConteudoCampo.h"

#include <gtest/gtest.h>

// What a field holds is compared with the text pasted the way clients draw it: line breaks as
// lines or stripped, spaces as no-break spaces, invisible marks between characters; every letter,
// accent, digit, sign and emoji still counts.
TEST(ConteudoCampo, oCampoTemOTextoComoOsClientesODesenham)
{
    const QString texto = QStringLiteral("Olá Ana!\nTemos novidades 😀 para você.");
    const struct
    {
        QString conteudo;
        bool mesmo;
    } casos[] = {
        {texto, true},
        {QStringLiteral("\nOlá Ana!\nTemos novidades 😀 para você.\n"), true},
        {QStringLiteral("Olá Ana!Temos novidades 😀 para você."), true},
        {QStringLiteral("Olá\u00a0Ana!\r\nTemos novidades\u200b 😀 para você."), true},
        {QStringLiteral("Ola\u0301 Ana!\nTemos novidades 😀 para você."), true}, // the accent as a mark of its own
        {QStringLiteral("Olá Ana!Olá Ana!\nTemos novidades 😀 para você.Temos novidades 😀 para você."), false},
        {QStringLiteral("Olá Ana!\nTemos novidades para você."), false},
        {QStringLiteral("Ola Ana!\nTemos novidades 😀 para você."), false},
        {QStringLiteral("Olá Ana!\nTemos novidades 😀 para você"), false},
        {QString(), false},
    };
    for (const auto &c : casos)
        EXPECT_EQ(ConteudoCampo::mesmoTexto(c.conteudo, texto), c.mesmo) << c.conteudo.toStdString();
    EXPECT_TRUE(ConteudoCampo::vazio(QStringLiteral(" \n\u00a0\u200b\ufeff")));
    EXPECT_FALSE(ConteudoCampo::vazio(QStringLiteral(" 😀 ")));
}

// A sent text is told in the conversation by its first line that holds a letter or a digit, in
// letters and digits only: emoji drawn as pictures, punctuation and wrapping do not hide it, and
// only whole occurrences count.
TEST(ConteudoCampo, oTextoEnviadoEContadoNaConversaPelaPrimeiraLinha)
{
    EXPECT_EQ(ConteudoCampo::assinatura(QStringLiteral("😀😀\n  Olá, Ana! 🎉\nsegunda linha")), QStringLiteral("oláana"));
    EXPECT_EQ(ConteudoCampo::assinatura(QStringLiteral("😀 !!! 🎉")), QString());
    EXPECT_EQ(ConteudoCampo::assinatura(QString(60, QLatin1Char('a'))).size(), ConteudoCampo::tamanhoAssinatura);
    const QString a = ConteudoCampo::assinatura(QStringLiteral("Olá, Ana! 😀"));
    const struct
    {
        QString pagina;
        int vezes;
    } casos[] = {
        {QStringLiteral("Conversas\nAna Lima\nDigite uma mensagem"), 0},
        {QStringLiteral("Ana\nOlá, Ana! \n12:01 ✓✓"), 1}, // the emoji drawn as a picture, not in the text
        {QStringLiteral("OLÁ ANA\nOlá,\nAna!"), 2},
        {QStringLiteral("Olá, Ana Paula!"), 1},
        {QStringLiteral("Ola Ana"), 0},
    };
    for (const auto &c : casos)
        EXPECT_EQ(ConteudoCampo::contar(c.pagina, a), c.vezes) << c.pagina.toStdString();
    EXPECT_EQ(ConteudoCampo::contar(QStringLiteral("qualquer coisa"), QString()), 0);
}
