#include "messaging/documento/VariacoesMensagem.h"
#include "support/ImpressaoQt.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {
// The list is taken by value to be lowercased, then copied into the returned function, which
// therefore does not depend on the caller's list. Case is ignored on both sides.
VariacoesMensagem::EhColuna colunas(QStringList nomes)
{
    for (QString &n : nomes)
        n = n.toLower();
    return [nomes](const QString &nome) { return nomes.contains(nome.toLower()); };
}
} // namespace

TEST(VariacoesMensagem, umaAlternativaPorContatoSempreAMesma)
{
    const QString texto = QStringLiteral("{Olá|Oi|Bom dia}, {nome}!");
    const auto ehColuna = colunas({QStringLiteral("nome")});
    QSet<QString> vistos;
    for (int i = 0; i < 40; ++i) {
        const QString contato = QStringLiteral("55119%1").arg(70000000 + i);
        const QString escolhido = VariacoesMensagem::escolher(texto, contato, ehColuna);
        EXPECT_TRUE(escolhido == QStringLiteral("Olá, {nome}!") || escolhido == QStringLiteral("Oi, {nome}!")
                    || escolhido == QStringLiteral("Bom dia, {nome}!"))
            << qPrintable(escolhido);
        EXPECT_EQ(VariacoesMensagem::escolher(texto, contato, ehColuna), escolhido) << "deterministic";
        vistos.insert(escolhido);
    }
    EXPECT_EQ(vistos.size(), 3) << "forty contacts meet every alternative";
    // Another text gives other choices for the same contacts.
    int iguais = 0;
    // The extra space makes a different text with the same four alternatives, and trimmed removes
    // it for the comparison. Unrelated choices would agree about 10 times in 40, while a choice
    // made from the contact alone would agree all 40 times.
    for (int i = 0; i < 40; ++i) {
        const QString contato = QStringLiteral("55119%1").arg(70000000 + i);
        const QString a = VariacoesMensagem::escolher(QStringLiteral("{a|b|c|d}"), contato, ehColuna);
        const QString b = VariacoesMensagem::escolher(QStringLiteral("{a|b|c|d} "), contato, ehColuna);
        iguais += a == b.trimmed();
    }
    EXPECT_LT(iguais, 25);
}

TEST(VariacoesMensagem, regrasDasChaves)
{
    const struct
    {
        const char *texto;
        QStringList colunas;
        QStringList possiveis; // every text the group may give
        // Alternatives add up and neighbouring groups multiply: {a|{b|c}} gives 1 + 2 = 3 and
        // {a|b}{c|d|e} gives 2 × 3 = 6.
        quint64 quantos;
    } casos[] = {
        // placeholders inside alternatives stay for processParam
        {"{Oi {nome}|Olá {nome}}", {"nome"}, {"Oi {nome}", "Olá {nome}"}, 2},
        // a column whose name holds "|" wins over a variation
        {"{a|b} e {a|c}", {"a|b"}, {"{a|b} e a", "{a|b} e c"}, 2},
        // unbalanced braces read as text
        {"{Olá|Oi", {}, {"{Olá|Oi"}, 1},
        {"Oi}|{", {}, {"Oi}|{"}, 1},
        {"{Olá {nome}", {"nome"}, {"{Olá {nome}"}, 1},
        {"{Oi|Olá {nome}", {"nome"}, {"{Oi|Olá {nome}"}, 1},
        // braces without "|" are no variation
        {"{ nome }", {"nome"}, {"{ nome }"}, 1},
        // nested groups and empty alternatives
        {"{a|{b|c}}", {}, {"a", "b", "c"}, 3},
        {"{|!}", {}, {"", "!"}, 2},
        {"{a|b}{c|d|e}", {}, {"ac", "ad", "ae", "bc", "bd", "be"}, 6},
    };
    for (const auto &c : casos) {
        const QString texto = QString::fromUtf8(c.texto);
        const auto ehColuna = colunas(c.colunas);
        EXPECT_EQ(VariacoesMensagem::contarTextos(texto, ehColuna), c.quantos) << c.texto;
        QSet<QString> vistos;
        for (int i = 0; i < 60; ++i)
            vistos.insert(VariacoesMensagem::escolher(texto, QString::number(i), ehColuna));
        const QStringList possiveis = [&c]() {
            QStringList l;
            for (const QString &p : c.possiveis)
                l << p;
            return l;
        }();
        // Comparing whole sets catches both an alternative that never comes up and a text that
        // should not exist.
        EXPECT_EQ(vistos, QSet<QString>(possiveis.begin(), possiveis.end())) << c.texto;
    }
}

// Forty groups of three would give 3^40 texts, about 1.2 × 10^19, so the count has to stop at its
// ceiling.
TEST(VariacoesMensagem, contagemParaEmUmBilhao)
{
    QString texto;
    for (int i = 0; i < 40; ++i)
        texto += QStringLiteral("{a|b|c}");
    EXPECT_EQ(VariacoesMensagem::contarTextos(texto, {}), VariacoesMensagem::maximoContado);
}

// Only message text counts: 2 greetings × 3 verbs = 6. The {a|b} in the image path is left out;
// with it the result would be 12.
TEST(VariacoesMensagem, contagemDoDocumentoMultiplicaOsBlocosDeTexto)
{
    const QString documento = QStringLiteral("#mensagem\n{Olá|Oi}, {nome}!\n#imagem\nc:\\{a|b}.png\n"
                                             "#imagem/mensagem\nfoto.png\n{Veja|Olhe|Confira} a oferta");
    EXPECT_EQ(VariacoesMensagem::contarTextosDoDocumento(documento, colunas({QStringLiteral("nome")})), 6u);
    EXPECT_EQ(VariacoesMensagem::textoContagem(6), QStringLiteral("Textos diferentes: 6"));
    EXPECT_EQ(VariacoesMensagem::textoContagem(VariacoesMensagem::maximoContado),
              QStringLiteral("Textos diferentes: mais de 1.000.000.000"));
}
