#include "core/ArquivoTexto.h"
#include "support/ImpressaoQt.h"
#include "support/PastasTemporarias.h"

#include <QFile>
#include <gtest/gtest.h>
#include <random>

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

// Only what is plainly not text is refused: a short list with stray control characters opens,
// and so does anything that declares itself text with a byte-order mark.
TEST(ArquivoTexto, pareceTexto)
{
    const QByteArray linhas = QByteArray("nome;whatsapp\r\n").repeated(400); // 6 KB of list
    QByteArray controlesDemais = linhas;
    for (qsizetype i = 0; i < controlesDemais.size(); i += 8)
        controlesDemais[i] = '\x01';
    QByteArray poucosControles = linhas;
    for (qsizetype i = 0; i < poucosControles.size(); i += 40)
        poucosControles[i] = '\x1B';
    const struct
    {
        const char *nome;
        QByteArray bytes;
        bool texto;
    } casos[] = {
        {"lista curta com dois controles", QByteArray("nome;whatsapp\r\nAna\x0B;5511\r\nBia\x1F;5521\r\n"), true},
        {"lista curta só de controles", QByteArray("\x01\x02\x03\x04\x05;\x06\r\n"), true},
        {"um controle em cada oito", controlesDemais, false},
        {"um controle em cada quarenta", poucosControles, true},
        {"controles demais com marca UTF-8", QByteArray("\xEF\xBB\xBF") + controlesDemais, true},
        {"NUL no primeiro bloco", QByteArray("nome;whatsapp\r\nAna\0;5511\r\n", 26), false},
        {"NUL depois do primeiro bloco", linhas + QByteArray("Ana\0;5511\r\n", 11), true},
        {"NUL com marca UTF-8", QByteArray("\xEF\xBB\xBFnome\0", 8), false},
        {"UTF-16 com marca", QByteArray("\xFF\xFEn\0o\0m\0e\0", 10), true},
        {"planilha xlsx", QByteArray("PK\x03\x04\x14\x00\x06\x00", 8), false},
        {"planilha antiga", QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"), false},
        {"PDF", QByteArray("%PDF-1.7\n%\xE2\xE3\xCF\xD3\n"), false},
        {"PNG", QByteArray("\x89PNG\r\n\x1A\n"), false},
        {"JPEG", QByteArray("\xFF\xD8\xFF\xE0"), false},
        {"lista Windows-1252", QByteArray("nome;cidade\r\nJo\xE3o;Goi\xE2nia \x80\r\n"), true},
        {"arquivo vazio", QByteArray(), true},
    };
    for (const auto &c : casos)
        EXPECT_EQ(ArquivoTexto::pareceTexto(c.bytes), c.texto) << c.nome;
}

// A big file is decoded in blocks on every core: characters of two, three and four bytes and
// U+FEFF fall across the block edges and come out as one decoding gives them; a file that is
// not UTF-8 past the first blocks is still read as Windows-1252.
TEST(ArquivoTexto, decodificarEmBlocosDaOMesmoTexto)
{
    const QByteArray trechos[] = {"a", "\xC3\xA7", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xEF\xBB\xBF", "\n"};
    std::mt19937 aleatorio(7);
    QByteArray utf8 = "a";
    while (utf8.size() < (20 << 20))
        utf8 += trechos[aleatorio() % std::size(trechos)];
    int pulsos = 0;
    const auto pulso = [&pulsos]() { ++pulsos; };
    const QString texto = ArquivoTexto::decodificar(utf8, pulso);
    EXPECT_EQ(texto, QString::fromUtf8(utf8));
    QByteArray cp1252 = utf8;
    cp1252[cp1252.size() - 5] = '\xE7';
    cp1252[cp1252.size() - 4] = 'a';
    EXPECT_EQ(ArquivoTexto::decodificar(cp1252, pulso), ArquivoTexto::decodificarCp1252(cp1252));
    EXPECT_EQ(ArquivoTexto::decodificarCp1252(cp1252, pulso), ArquivoTexto::decodificarCp1252(cp1252));
    // Encoding on every core: the same bytes, and no bytes when one character does not fit.
    QString ansi = ArquivoTexto::decodificarCp1252(cp1252);
    EXPECT_EQ(ArquivoTexto::codificarCp1252(ansi, pulso), ArquivoTexto::codificarCp1252(ansi));
    EXPECT_EQ(ArquivoTexto::codificarCp1252(ansi, pulso).value_or(QByteArray()), cp1252);
    ansi[ansi.size() - 3] = QChar(0x4E2D);
    EXPECT_FALSE(ArquivoTexto::codificarCp1252(ansi, pulso).has_value());
}

// A big file is read in pieces at their places on every core: the same bytes as one read, for
// sizes around the pieces' bounds; a file partly read already is read on from where it stands.
TEST(ArquivoTexto, lerTudoEmPedacosDaOsMesmosBytes)
{
    PastasTemporarias pastas;
    std::mt19937 aleatorio(11);
    const qint64 pedaco = qint64(4) << 20;
    for (const qint64 tamanho : {qint64(100), ArquivoTexto::bytesDeTextoGrande - 1, ArquivoTexto::bytesDeTextoGrande,
                                 3 * pedaco + 1, 4 * pedaco - 1}) {
        SCOPED_TRACE(tamanho);
        QByteArray bytes(tamanho, Qt::Uninitialized);
        for (char &b : bytes)
            b = char(aleatorio());
        const QString caminho = pastas.noAtual(QStringLiteral("lista.csv"));
        QFile escrito(caminho);
        ASSERT_TRUE(escrito.open(QIODevice::WriteOnly));
        ASSERT_EQ(escrito.write(bytes), tamanho);
        escrito.close();
        int pulsos = 0;
        QFile arquivo(caminho);
        ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
        const std::optional<QByteArray> lido = ArquivoTexto::lerTudo(arquivo, [&pulsos]() { ++pulsos; });
        ASSERT_TRUE(lido.has_value());
        EXPECT_TRUE(*lido == bytes);
        QFile depois(caminho);
        ASSERT_TRUE(depois.open(QIODevice::ReadOnly));
        ASSERT_EQ(depois.read(10).size(), 10);
        const std::optional<QByteArray> resto = ArquivoTexto::lerTudo(depois, [&pulsos]() { ++pulsos; });
        ASSERT_TRUE(resto.has_value());
        EXPECT_TRUE(*resto == bytes.mid(10));
    }
}
