#include "core/ArquivoTexto.h"
#include "support/ImpressaoQt.h"
#include "support/PastasTemporarias.h"

#include <gtest/gtest.h>

TEST(ArquivoTexto, cp1252IdaEVolta)
{
    const QString texto = QStringLiteral("João – “ótimo” € ção");
    const auto bytes = ArquivoTexto::codificarCp1252(texto);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(bytes->at(5), '\x96'); // en dash
    EXPECT_EQ(ArquivoTexto::decodificarCp1252(*bytes), texto);
    EXPECT_FALSE(ArquivoTexto::codificarCp1252(QStringLiteral("emoji 😀")).has_value());
}

TEST(ArquivoTexto, decodificarPelaMarcaOuPeloConteudo)
{
    EXPECT_EQ(ArquivoTexto::decodificar(QByteArray("\xEF\xBB\xBF" "ação")), QStringLiteral("ação"));
    EXPECT_EQ(ArquivoTexto::decodificar(QByteArray("a\xE7\xE3o")), QStringLiteral("ação"));
    EXPECT_EQ(ArquivoTexto::decodificar(QByteArray("ação")), QStringLiteral("ação"));
    EXPECT_EQ(ArquivoTexto::decodificar(QByteArray("\xFF\xFE" "a\0\xE7\0", 6)), QStringLiteral("aç"));
    // Past the mark, a U+FEFF is the text's own character.
    EXPECT_EQ(ArquivoTexto::decodificar(QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF" "a")), QStringLiteral("\uFEFFa"));
    EXPECT_EQ(ArquivoTexto::decodificar(QByteArray("\xFF\xFE\xFF\xFE" "a\0", 6)), QStringLiteral("\uFEFFa"));
    EXPECT_EQ(ArquivoTexto::decodificar(QByteArray("\xFE\xFF\xFE\xFF\0a", 6)), QStringLiteral("\uFEFFa"));
}

TEST(ArquivoTexto, gravarAnsiCaiParaUtf8QuandoPreciso)
{
    PastasTemporarias p;
    const QString a = p.noAtual(QStringLiteral("a.txt"));
    ASSERT_TRUE(ArquivoTexto::gravarAnsi(a, QStringLiteral("ação")));
    EXPECT_EQ(lerArquivo(a), QByteArray("a\xE7\xE3o"));
    ASSERT_TRUE(ArquivoTexto::gravarAnsi(a, QStringLiteral("ação 😀")));
    EXPECT_TRUE(lerArquivo(a).startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(ArquivoTexto::ler(a).value(), QStringLiteral("ação 😀"));
}

TEST(ArquivoTexto, gravarAnsiLeDeVoltaOMesmoTexto)
{
    // Windows-1252 bytes that are also valid UTF-8, or that begin like a byte-order mark.
    PastasTemporarias p;
    const QString a = p.noAtual(QStringLiteral("a.txt"));
    for (const QString &texto : {QStringLiteral("pausa=Ã©"), QStringLiteral("ï»¿abc"), QStringLiteral("ÿþx"),
                                 QStringLiteral("x=\u00ef\u00bb\u00bf"), QStringLiteral("\uFEFF;;")}) {
        ASSERT_TRUE(ArquivoTexto::gravarAnsi(a, texto));
        EXPECT_EQ(ArquivoTexto::ler(a).value(), texto);
    }
}
