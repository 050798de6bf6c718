/*
 * Puts hard texts through the row storage and takes them out again cell by cell, as joined text
 * and through a saved file, expecting the same characters each time. TabelaContatos is the way in
 * and is addressed column first, then row; LinhaCompacta holds one row in a block that copies
 * share, and one test works on it directly. CLNegGrid writes and reads the file of the million-row
 * test. The substring search is tested apart, against QString::contains, with seeded random input
 * so that each run sees the same texts.
 */
#include "core/AreaTransferencia.h"
#include "core/Paralelo.h"
#include "lists/BuscaSubstrings.h"
#include "lists/CLNegGrid.h"
#include "lists/TabelaContatos.h"
#include "support/ImpressaoQt.h"
#include "support/MensagensFalsas.h"
#include "support/PastasTemporarias.h"
#include "support/ProgressoFalso.h"
#include "support/SeletoresFalsos.h"

#include <gtest/gtest.h>
#include <memory>
#include <random>

namespace {
// nome becomes the end of the test's name, so googletest needs it unique and made only of letters,
// digits or underscores.
struct CasoCelula
{
    const char *nome;
    QString texto;
};

// The view is given its length of 3 because a search for the end would stop at the first NUL. With
// the one appended, the text has four characters: a, NUL, b, NUL.
QString comNul()
{
    return QStringView(u"a\0b", 3).toString() + QChar(0);
}

// A row holding each case between plain cells, read back cell by cell, whole and joined.
class CelulaVoltaIgual : public ::testing::TestWithParam<CasoCelula>
{
};
} // namespace

TEST_P(CelulaVoltaIgual, lidaComoFoiGravada)
{
    const QString texto = GetParam().texto;
    TabelaContatos t;
    t.setColCount(4);
    t.setRowCount(3);
    t.setLinha(1, {QStringLiteral("Ana"), texto, QStringLiteral("João")});
    EXPECT_EQ(t.celula(1, 1), texto);
    EXPECT_EQ(t.celula(0, 1), QStringLiteral("Ana"));
    EXPECT_EQ(t.celula(2, 1), QStringLiteral("João"));
    EXPECT_EQ(t.celula(3, 1), QString()); // shorter than the column count
    EXPECT_EQ(t.textoLinha(1), QStringLiteral("Ana\r\n") + texto + QStringLiteral("\r\nJoão\r\n"));
    // Rewriting another cell of the row keeps this one.
    t.setCelula(0, 1, QStringLiteral("Bia"));
    // Row 1 goes from Bia, texto, João, empty to Bia, João, empty, texto; without column 0 the
    // case is then in column 2.
    t.moverColuna(1, 3);
    EXPECT_EQ(t.linha(1), (QStringList{QStringLiteral("Bia"), QStringLiteral("João"), QString(), texto}));
    t.excluirColuna(0);
    EXPECT_EQ(t.celula(2, 1), texto);
    t.setCelula(3 - 1, 2, texto);
    EXPECT_EQ(t.coluna(2), (QStringList{QString(), texto, texto}));
}

// The long cases pass what 16 bits can count: 70,003 characters in one, and 40,002 UTF-16 units,
// or 80,004 bytes, in the other. Lone surrogates are here because a trip through UTF-8 would
// replace them; ÿ is U+00FF, the last character of Latin-1.
INSTANTIATE_TEST_SUITE_P(
    Armazenamento, CelulaVoltaIgual,
    ::testing::Values(CasoCelula{"nul", comNul()}, CasoCelula{"acentosLatin1", QStringLiteral("ÁÉÍÓÚ çãõ ÿ")},
                      CasoCelula{"paresSubstitutos", QStringLiteral("Zoë 😀 ok 𝄞")},
                      CasoCelula{"substitutoSozinho", QString(QChar(0xD83D)) + QStringLiteral("x") + QChar(0xDC00)},
                      CasoCelula{"foraDoLatin1", QStringLiteral("Łódź € “aspas”")},
                      CasoCelula{"longaDemaisParaFimCurto", QString(70000, QLatin1Char('x')) + QStringLiteral("fim")},
                      CasoCelula{"longaComUtf16", QString(40000, QChar(0x4E2D)) + QStringLiteral("😀")}),
    [](const ::testing::TestParamInfo<CasoCelula> &i) { return std::string(i.param.nome); });

TEST(Armazenamento, linhasCurtasCrescemAoGravarAlemDoFim)
{
    TabelaContatos t;
    t.setColCount(5);
    t.setRowCount(3);
    t.setCelula(4, 2, QStringLiteral("ultima"));
    EXPECT_EQ(t.linha(2), (QStringList{"", "", "", "", "ultima"}));
    EXPECT_TRUE(t.linhaEmBranco(1));
    EXPECT_FALSE(t.linhaEmBranco(2));
    t.setCelula(4, 2, QString());
    EXPECT_TRUE(t.linhaEmBranco(2));
    t.setColCount(2);
    t.setColCount(5);
    t.setCelula(1, 2, QStringLiteral(" \t"));
    EXPECT_TRUE(t.linhaEmBranco(2));
    EXPECT_TRUE(t.colunaEmBranco(4));
}

// Copies of a row share its block, which lives as long as any of them holds it, also while many
// threads take and drop copies at once; a changed row is a block of its own.
TEST(Armazenamento, copiasDeUmaLinhaDividemOBloco)
{
    const QStringList celulas{QStringLiteral("Conceição"), QStringLiteral("5511987654321"), QStringLiteral("😀")};
    auto original = std::make_unique<LinhaCompacta>(celulas);
    LinhaCompacta copia = *original;
    EXPECT_TRUE(copia.mesmoBloco(*original));
    const LinhaCompacta mudada = copia.comCelula(1, u"5521");
    EXPECT_FALSE(mudada.mesmoBloco(copia));
    original.reset();
    EXPECT_EQ(copia.celulas(3), celulas);
    std::vector<LinhaCompacta> muitas(200000);
    for (int volta = 0; volta < 3; ++volta) {
        Paralelo::paraCada(
            qsizetype(muitas.size()),
            [&](qsizetype a, qsizetype b) {
                // Each call writes only within the range it is given, so the threads share copia
                // and its block and nothing else. If a drop were counted twice, the block would be
                // gone while copia still needs it, and the read of movida below would meet that.
                for (qsizetype k = a; k < b; ++k)
                    muitas[size_t(k)] = copia;
                for (qsizetype k = a; k < b; ++k)
                    muitas[size_t(k)] = LinhaCompacta();
            },
            nullptr, 1000);
    }
    LinhaCompacta movida = std::move(copia);
    EXPECT_EQ(movida.celulas(3), celulas);
    EXPECT_EQ(mudada.celulas(3), (QStringList{celulas.at(0), QStringLiteral("5521"), celulas.at(2)}));
}

// The substring search gives what QString::contains gives, pattern by pattern, on cases made to
// share prefixes and suffixes (where the automaton's links matter) and on random ones.
TEST(BuscaSubstrings, mesmoResultadoQueContains)
{
    const QString texto = QStringLiteral("\"5511988887777\";\"Ana\"\r\nabcabd;ushers\r\n😀x;hers\n");
    // Answers go by position, so abd, listed twice, needs an answer in both places. The empty
    // pattern is expected as not found, though contains says true for it, and ana misses because
    // the text has only Ana.
    std::vector<QString> padroes{QStringLiteral("5511988887777"), QStringLiteral("\"5511988887777\""), QStringLiteral("abd"),
                                 QStringLiteral("abcabd"), QStringLiteral("bca"), QStringLiteral("abe"), QStringLiteral("he"),
                                 QStringLiteral("she"), QStringLiteral("hers"), QStringLiteral("his"), QStringLiteral("😀"),
                                 QStringLiteral("x;h"), QStringLiteral("\r\nabc"), QStringLiteral("ana"), QString(),
                                 QStringLiteral("abd"), QStringLiteral("ers\r\n😀")};
    std::mt19937 aleatorio(19);
    QString aleatorioTexto;
    for (int i = 0; i < 4000; ++i)
        aleatorioTexto.append(QChar(char16_t(u'a' + aleatorio() % 3)));
    // Patterns have one to nine letters out of three, so short ones nearly always occur and long
    // ones often do not: 4000 letters hold 3992 stretches of nine, against 19,683 possible ones.
    for (int i = 0; i < 300; ++i) {
        QString p;
        for (unsigned k = 0, n = 1 + aleatorio() % 9; k < n; ++k)
            p.append(QChar(char16_t(u'a' + aleatorio() % 3)));
        padroes.push_back(p);
    }
    for (const QString &t : {texto, aleatorioTexto}) {
        const std::vector<bool> achados = BuscaSubstrings(padroes).ocorrencias(t);
        ASSERT_EQ(achados.size(), padroes.size());
        for (size_t i = 0; i < padroes.size(); ++i)
            EXPECT_EQ(achados[i], !padroes[i].isEmpty() && t.contains(padroes[i])) << padroes[i].toStdString();
    }
}

// A million rows written and read back come back cell for cell.
TEST(Armazenamento, milhaoDeLinhasSalvaEAbreIgual)
{
    PastasTemporarias pastas;
    MensagensFalsas mensagens;
    SeletoresFalsos seletores;
    ProgressoFalso progresso;
    AreaTransferenciaMemoria area;
    CLNegGrid neg{mensagens, seletores, progresso, area, pastas.pastas()};
    constexpr int linhas = 1000000;
    std::vector<LinhaCompacta> dados;
    dados.reserve(linhas);
    for (int i = 0; i < linhas; ++i) {
        const QString nome = (i % 7 == 0 ? QStringLiteral("Zoë 😀 ") : QStringLiteral("Conceição ")) + QString::number(i);
        dados.emplace_back(QStringList{nome, QString::number(5511900000000LL + i), i % 3 ? QStringLiteral("x") : QString()});
    }
    TabelaContatos t;
    t.substituirTudo(3, {{"nome", "whatsapp", "obs"}});
    t.adicionarLinhas(std::move(dados));
    const QString arquivo = pastas.noAtual(QStringLiteral("milhao.txt"));
    ASSERT_TRUE(neg.salvarComo(t, arquivo, true, QStringLiteral(";")));
    TabelaContatos lida;
    neg.zerarGrid(lida);
    ASSERT_EQ(neg.abrirCSV(lida, arquivo, QString()), CLNegGrid::ResultadoAbrir::Lido);
    // The file's header lands in row 1, the blank row after the last line stays.
    ASSERT_EQ(lida.RowCount(), linhas + 3);
    // Row r of t is row r + 1 of lida, which has one row in front and one behind: 1 + 1,000,001 +
    // 1 gives the count above. FAIL leaves the test at the first difference, so a shifted file
    // gives one message and not millions.
    for (int r = 0; r <= linhas; ++r) {
        for (int c = 0; c < 3; ++c) {
            if (lida.celula(c, r + 1) != t.celula(c, r))
                FAIL() << "row " << r << " column " << c;
        }
    }
}
