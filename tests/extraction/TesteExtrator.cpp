#include "support/NavegadorNulo.h"
#include "messaging/numeros/RegrasTelefone.h"

#include <random>
#include "extraction/TdtmExtrator.h"
#include "lists/CLNegGrid.h"
#include "lists/OperacaoNaTabela.h"
#include "lists/TabelaContatos.h"
#include "support/ImpressaoQt.h"
#include "support/MensagensFalsas.h"
#include "support/ProgressoFalso.h"
#include "support/SeletoresFalsos.h"

#include <gtest/gtest.h>

namespace {
// Stands in for the number rules: the digits of a run with 10 or 11 of them become "+55 <digits>";
// 12 digits starting with 55 become "<digits>" (no "+"), anything else is no number.
QString verificarDeTeste(const QString &valor)
{
    QString digitos;
    for (QChar c : valor) {
        if (c.isDigit())
            digitos += c;
    }
    if (digitos.size() == 10 || digitos.size() == 11)
        return QStringLiteral("+55 ") + digitos;
    // The missing "+" matters to the scan: such a number is refused in the middle of a page and
    // accepted at its very end if nothing else was found. The scan cases below cover both outcomes
    // with 551198765432, which has 12 digits.
    if (digitos.size() == 12 && digitos.startsWith(QLatin1String("55")))
        return digitos;
    return QString();
}

// Gives each test a fresh extractor wired to fakes. Members are built in declaration order, so
// progresso and mensagens must stay above extrator, whose constructor takes them. The number rule
// is replaced before any test body runs.
class ExtratorTeste : public ::testing::Test
{
protected:
    ExtratorTeste() { extrator.setVerificarTelefone(verificarDeTeste); }
    ProgressoFalso progresso;
    MensagensFalsas mensagens;
    SeletoresFalsos seletores;
    TdtmExtrator extrator{progresso, mensagens};
};
} // namespace

TEST_F(ExtratorTeste, regrasDaVarredura)
{
    // Each row isolates one rule of the scan. Length is judged twice: the run "      123    " has
    // 13 characters, within 9 to 18, but trims to 3 and is dropped, while a run of 22 digits is
    // dropped whole instead of being cut to 18. What precedes a run also counts: after a blank or
    // ">" it is taken whole, but glued to a letter, as in "abc11987654321 fim", it gives nothing.
    // Accepted numbers come out in page order, each followed by a newline.
    const struct { const char *nome; const char *fonte; const char *esperado; } casos[] = {
        {"sem números", "<div class=\"x\">Olá</div>", ""},
        {"depois de espaço, inteiro", "<span> (11) 98765-4321</span>", "+55 11987654321\n"},
        {"depois de >", "<span>11987654321</span>", "+55 11987654321\n"},
        {"depois de +", "<b>+55 11 98765-4321<b>x</b>", ""}, // 13 digits: the stand-in rule refuses it
        {"colado numa letra não cresce", "<i>abc11987654321 fim</i>", ""},
        {"dois depois de dois-pontos", "tel:x11987654321;", "+55 11987654321\n"},
        {"mais de 18 caracteres cai inteiro", "> 1198765432111987654321 x", ""},
        {"de 9 a 18 mas menos de 8 aparado", "<a>      123    </a>", ""},
        {"sublinhado descarta", "<a>11_98765432</a>", ""},
        {"igual no começo descarta", "> =1198765432 x", ""},
        {"igual na terceira posição descarta", "> 11=98765432 x", ""},
        {"aspas no começo descarta", "=\"1198765432\"x", ""},
        {"sem + é recusado no meio", "> 551198765432 x", ""},
        {"número no fim sem + vale quando nada mais foi achado", "fim: 551198765432", "551198765432\n"},
        {"número no fim não entra quando já há outros", "<p> 11987654321</p> 551198765432", "+55 11987654321\n"},
        // A glued run skips its second character but may go on after a blank, quote or "(".
        {"parêntese colado pula um dígito", "a(011987654321)", "+55 11987654321\n"},
        {"vários em ordem", "<li>11987654321</li><li> 2134567890 </li>", "+55 11987654321\n+55 2134567890\n"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(extrator.getTelefones(QString::fromUtf8(c.fonte), false), QString::fromUtf8(c.esperado)) << c.nome;
}

TEST_F(ExtratorTeste, progressoACadaMilCaracteres)
{
    // The length is deliberately not a multiple of 1000. The last 500 characters bring no further
    // step, so the caption stops at 2.000 while the total says 2.500.
    const QString fonte = QString(2500, QLatin1Char('a'));
    extrator.getTelefones2(fonte, false);
    EXPECT_EQ(progresso.operacao, QStringLiteral("Identificando potenciais números de telefone..."));
    EXPECT_EQ(progresso.legenda1, QStringLiteral("Total de caracteres: 2.500"));
    EXPECT_EQ(progresso.passos, 3); // positions 0, 1000 and 2000
    EXPECT_EQ(progresso.legenda2, QStringLiteral("Processados: 2.000"));
    EXPECT_TRUE(progresso.visivel); // left open for the caller
}

TEST(Extrator, ehNumero)
{
    EXPECT_TRUE(TdtmExtrator::ehNumero(QStringLiteral("+55 (11) 98765-4321")));
    // Empty text passes because nothing in it is a disallowed character, so a true result does not
    // mean that there are digits.
    EXPECT_TRUE(TdtmExtrator::ehNumero(QString()));
    EXPECT_TRUE(TdtmExtrator::ehNumero(QStringLiteral("11.9876.5432")));
    EXPECT_FALSE(TdtmExtrator::ehNumero(QStringLiteral("55119876543a")));
    EXPECT_FALSE(TdtmExtrator::ehNumero(QStringLiteral("Maria")));
}

TEST_F(ExtratorTeste, adicionaUmaVezEContaRepetidos)
{
    CLNegGrid neg(mensagens, seletores);
    TabelaContatos tabela;
    // Leaves the header and one blank row, which is 2 rows. The first number added fills that
    // blank row and the second is appended, so two numbers bring the count to 3, not 4.
    neg.zerarGrid(tabela);
    const QStringList linhas{QStringLiteral("+55 11987654321"), QStringLiteral("+55 2134567890")};
    const QDate hoje(2026, 12, 21);
    auto primeira = extrator.adicionarTelefones(linhas, QStringLiteral("Grupo Vendas"), hoje, tabela, neg);
    EXPECT_EQ(primeira.encontrados, 2);
    EXPECT_EQ(primeira.adicionados, 2);
    EXPECT_EQ(tabela.RowCount(), 3);
    EXPECT_EQ(tabela.linha(0), QStringList({"whatsapp", "nome", "cadastro", "origem", "tipo"}));
    EXPECT_EQ(tabela.linha(1), QStringList({"+55 11987654321", "", "21/12/2026", "Grupo Vendas", "contato"}));
    EXPECT_TRUE(tabela.editado());

    // The same numbers again are still counted as found, but the table already holds them, so the
    // row count stays at 3.
    auto segunda = extrator.adicionarTelefones(linhas, QStringLiteral("Grupo Vendas"), hoje, tabela, neg);
    EXPECT_EQ(segunda.encontrados, 2);
    EXPECT_EQ(segunda.adicionados, 0);
    EXPECT_EQ(tabela.RowCount(), 3);
    // With nothing added the caption has no figure after the colon, not a zero.
    EXPECT_EQ(progresso.legenda3, QStringLiteral("Adicionados: "));
    EXPECT_EQ(progresso.legenda2, QStringLiteral("Encontrados: 2"));
}

TEST_F(ExtratorTeste, repetidoQueJaEstavaNaListaComOutraCaixa)
{
    CLNegGrid neg(mensagens, seletores);
    TabelaContatos tabela;
    // The header is spelled "WhatsApp" and sits in column 1, unlike the lower-case name in column
    // 0 of a reset grid. The column has to be found by name without regard to case, or Ana's
    // number would be added twice.
    tabela.substituirTudo(2, {{"nome", "WhatsApp"}, {"Ana", "+55 11987654321"}});
    auto c = extrator.adicionarTelefones({QStringLiteral("+55 11987654321"), QStringLiteral("+55 2134567890")},
                                         QStringLiteral("x"), QDate(2026, 1, 2), tabela, neg);
    EXPECT_EQ(c.adicionados, 1);
    EXPECT_EQ(tabela.RowCount(), 3);
    EXPECT_EQ(tabela.celula(1, 2), QStringLiteral("+55 2134567890"));
}

TEST_F(ExtratorTeste, numeroQueJaEstavaNaListaEscritoDeOutroJeito)
{
    CLNegGrid neg(mensagens, seletores);
    TabelaContatos tabela;
    // The stored numbers lack the "+55 " form that the scan produces: one has 55 without "+", the
    // other has no country code at all. Comparing the raw text would miss both matches.
    tabela.substituirTudo(2, {{"nome", "whatsapp"}, {"Ana", "5511987000013"}, {"Bia", "(21) 3456-7890"}});
    auto c = extrator.adicionarTelefones({QStringLiteral("+55 11987000013"), QStringLiteral("+55 2134567890"),
                                          QStringLiteral("+55 31987000013"), QStringLiteral("+55 31987000013")},
                                         QStringLiteral("x"), QDate(2026, 1, 2), tabela, neg);
    // Found counts every incoming line, repeats included. The first two match Ana and Bia, the
    // third is new and the fourth repeats the third within the same batch, so 4 found gives 1
    // added and 3 rows become 4.
    EXPECT_EQ(c.encontrados, 4);
    EXPECT_EQ(c.adicionados, 1);
    ASSERT_EQ(tabela.RowCount(), 4);
    EXPECT_EQ(tabela.celula(1, 3), QStringLiteral("+55 31987000013"));
}

TEST_F(ExtratorTeste, cancelarMantemOsJaAdicionados)
{
    CLNegGrid neg(mensagens, seletores);
    TabelaContatos tabela;
    neg.zerarGrid(tabela);
    // The counter is padded to two digits, so every line has 11 digits after the country code and
    // all ten differ. No line can be skipped as a repeat, which leaves the cancel as the sole
    // reason for a low count.
    QStringList linhas;
    for (int i = 0; i < 10; ++i)
        linhas << QStringLiteral("+55 119876543%1").arg(i, 2, 10, QLatin1Char('0'));
    // Step 1 belongs to the start, so steps 2, 3 and 4 go with the first three numbers. The number
    // in hand at the cancel is kept: 3 are added, and with the header the table has 4 rows.
    progresso.cancelarNoPasso = 4; // the first step is the start's own
    auto c = extrator.adicionarTelefones(linhas, QStringLiteral("x"), QDate(2026, 1, 2), tabela, neg);
    EXPECT_TRUE(c.cancelado);
    EXPECT_EQ(c.adicionados, 3);
    EXPECT_EQ(tabela.RowCount(), 4);
    EXPECT_EQ(mensagens.ultimo(), QStringLiteral("Extração cancelada"));
    EXPECT_FALSE(progresso.visivel);
}

TEST(ExtratorComRegrasReais, numerosBrasileirosDaPagina)
{
    ProgressoFalso progresso;
    MensagensFalsas mensagens;
    // No setVerificarTelefone call here, so the extractor works with its own number rules.
    TdtmExtrator extrator(progresso, mensagens);
    const QString fonte = QStringLiteral(
        "<div title=\"+55 11 98765-4321\"><span> (11) 98765-4321</span><span>abc119876543210</span>"
        "<script>var id = 123456789012345678901234;</script><span>+55 21 3456-7890</span></div>");
    // The result ends with a newline, so a plain split would leave an empty last part and fail the
    // check for "+" below.
    const QStringList achados = extrator.getTelefones2(fonte, false).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Without this the loop below would pass on an empty result and prove nothing.
    ASSERT_FALSE(achados.isEmpty());
    for (const QString &n : achados)
        EXPECT_TRUE(n.contains(QLatin1Char('+'))) << n.toStdString();
    EXPECT_FALSE(extrator.getTelefones2(QStringLiteral("<p>sem nada</p>"), false).contains(QLatin1Char('+')));
}

namespace {
// A browser that only hands over a fixed page source.
class NavegadorComFonte : public NavegadorNulo
{
public:
    QString fonte;
    // Shows whether the command got as far as reading the page, which is how the tests tell a
    // refusal before the read from a page without numbers.
    int leituras = 0;
    int alcancePedido = 0;
    QCoro::Task<QString> getFonte(int alcance, int) override
    {
        ++leituras;
        alcancePedido = alcance;
        co_return QString(fonte); // a copy: co_return of a member would move it away
    }
};
} // namespace

TEST_F(ExtratorTeste, comandoPedeONomeLeAFonteAltaEAdicionaUmaVez)
{
    CLNegGrid neg(mensagens, seletores);
    TabelaContatos tabela;
    neg.zerarGrid(tabela);
    NavegadorComFonte navegador;
    navegador.fonte = QStringLiteral("<div><span> 11987654321</span><span>>2134567890</span></div>");

    // Each run of the command takes one queued answer, so the name has to be queued again before
    // the second run.
    mensagens.valores.enqueue(QStringLiteral("Grupo Vendas"));
    auto primeira = QCoro::waitFor(extrator.extracaoBrutaTelefones(navegador, &tabela, neg, QDate(2026, 12, 21)));
    // The command must ask for a deep read; the fake returns its whole source whatever the reach.
    EXPECT_EQ(navegador.alcancePedido, 150000);
    EXPECT_EQ(primeira.adicionados, 2);
    EXPECT_EQ(tabela.RowCount(), 3);
    EXPECT_EQ(tabela.celula(3, 1), QStringLiteral("Grupo Vendas"));
    EXPECT_FALSE(progresso.visivel);

    mensagens.valores.enqueue(QStringLiteral("Grupo Vendas"));
    auto segunda = QCoro::waitFor(extrator.extracaoBrutaTelefones(navegador, &tabela, neg, QDate(2026, 12, 21)));
    EXPECT_EQ(segunda.encontrados, 2);
    EXPECT_EQ(segunda.adicionados, 0);
    EXPECT_EQ(tabela.RowCount(), 3);
}

// A command that began on the list while the page was being read (a sort from the list page, a
// mass edit from its window) ends before the numbers are added.
TEST_F(ExtratorTeste, numerosEsperamOComandoQueTrabalhaNaLista)
{
    CLNegGrid neg(mensagens, seletores);
    TabelaContatos tabela;
    neg.zerarGrid(tabela);
    NavegadorComFonte navegador;
    navegador.fonte = QStringLiteral("<div><span> 11987654321</span></div>");
    mensagens.valores.enqueue(QStringLiteral("Grupo Vendas"));
    // Held by pointer so that the test can end the operation at a chosen moment instead of at the
    // end of the scope.
    auto operacao = std::make_unique<OperacaoNaTabela>(tabela);
    QCoro::Task<TdtmExtrator::Contagem> extracao = extrator.extracaoBrutaTelefones(navegador, &tabela, neg, QDate(2026, 12, 21));
    // Gives the pending coroutine several turns of the event loop, enough to get past the prompt
    // and the page read. Checking sooner could pass just because the command had not yet come to
    // the table.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(navegador.leituras, 1);
    // The page has been read by now, so what holds the task back is the operation still open on
    // the table.
    EXPECT_FALSE(extracao.isReady());
    EXPECT_EQ(tabela.RowCount(), 2) << "nothing is added while the command works on the rows";
    // Ending the operation is what lets the extraction go on. It has to come before waitFor, which
    // would otherwise wait for a task that cannot finish.
    operacao.reset();
    const TdtmExtrator::Contagem contagem = QCoro::waitFor(std::move(extracao));
    EXPECT_EQ(contagem.adicionados, 1);
    EXPECT_TRUE(neg.colunaByNameGetValue(tabela, QStringLiteral("whatsapp"), 1).contains(QStringLiteral("987654321")));
}

TEST_F(ExtratorTeste, semNomeNaoLeNada)
{
    CLNegGrid neg(mensagens, seletores);
    TabelaContatos tabela;
    NavegadorComFonte navegador;
    mensagens.valores.enqueue(QString());
    QCoro::waitFor(extrator.extracaoBrutaTelefones(navegador, &tabela, neg, QDate(2026, 12, 21)));
    // The name is checked before the page is read, so a refusal costs no page fetch.
    EXPECT_EQ(navegador.leituras, 0);
    EXPECT_EQ(mensagens.ultimo(), QStringLiteral("Você não definiu um nome para a extração"));
}

TEST_F(ExtratorTeste, paginaSemNumerosNaoAdicionaNemAvisa)
{
    CLNegGrid neg(mensagens, seletores);
    TabelaContatos tabela;
    neg.zerarGrid(tabela);
    NavegadorComFonte navegador;
    navegador.fonte = QString(200000, QLatin1Char('x'));
    mensagens.valores.enqueue(QStringLiteral("nada"));
    const auto c = QCoro::waitFor(extrator.extracaoBrutaTelefones(navegador, &tabela, neg, QDate(2026, 12, 21)));
    EXPECT_EQ(c.encontrados, 0);
    // Still the header and the blank row of a reset grid.
    EXPECT_EQ(tabela.RowCount(), 2);
    EXPECT_EQ(mensagens.caixas.size(), 1); // only the name prompt
}

TEST(Extrator, nomeDaExtracao)
{
    // Blanks and line breaks at both ends are trimmed, and each inner break becomes one "[enter]".
    // "\r\n" counts as a single break, so "linha 1\r\nlinha 2" gets one marker, not two. An answer
    // made up of blanks and breaks ends up empty, which the command treats as no name.
    const struct { const char *resposta; const char *nome; } casos[] = {
        {"Grupo Vendas", "Grupo Vendas"},
        {"  Grupo Vendas\r\n", "Grupo Vendas"},
        {"linha 1\r\nlinha 2\nlinha 3\rfim", "linha 1[enter]linha 2[enter]linha 3[enter]fim"},
        {" \r\n\t \n", ""},
    };
    for (const auto &c : casos)
        EXPECT_EQ(TdtmExtrator::nomeDaExtracao(QString::fromUtf8(c.resposta)), QString::fromUtf8(c.nome)) << c.resposta;
}

// A name pasted from elsewhere: kilobytes long and over several lines.
TEST_F(ExtratorTeste, nomeLongoEmVariasLinhasViraUmaCelula)
{
    CLNegGrid neg(mensagens, seletores);
    TabelaContatos tabela;
    neg.zerarGrid(tabela);
    NavegadorComFonte navegador;
    navegador.fonte = QStringLiteral("<span> 11987654321</span><span> 2134567890</span>");
    const QString linha = QString(4000, QLatin1Char('g'));
    // The inner newline turns into "[enter]" and the last one is trimmed, so the cell holds 4000 +
    // 7 + 4000 = 8007 characters, uncut and on one line.
    mensagens.valores.enqueue(linha + QStringLiteral("\n") + linha + QStringLiteral("\n"));
    const auto c = QCoro::waitFor(extrator.extracaoBrutaTelefones(navegador, &tabela, neg, QDate(2026, 12, 21)));
    ASSERT_EQ(c.adicionados, 2);
    const int origem = neg.colunabyNameGetIndice(tabela, QStringLiteral("origem"));
    ASSERT_GE(origem, 0);
    for (int r = 1; r <= 2; ++r)
        EXPECT_EQ(tabela.celula(origem, r), linha + QStringLiteral("[enter]") + linha);

    mensagens.valores.enqueue(QStringLiteral(" \r\n "));
    // The first run has already read the page, so the refusal is shown by the counter standing
    // still, not by zero.
    const int leituras = navegador.leituras;
    QCoro::waitFor(extrator.extracaoBrutaTelefones(navegador, &tabela, neg, QDate(2026, 12, 21)));
    EXPECT_EQ(navegador.leituras, leituras);
    EXPECT_EQ(mensagens.ultimo(), QStringLiteral("Você não definiu um nome para a extração"));
}

// Sources no page should have but a broken or hostile one may: nothing but digits, nothing but
// letters, lone halves of UTF-16 pairs around and inside numbers.
TEST(ExtratorComRegrasReais, fontesEstranhas)
{
    const QChar alta(0xD800);
    const QChar baixa(0xDC00);
    // The sources are QString and not UTF-8 literals because a lone surrogate half has no valid
    // UTF-8 form. Around a number the halves act as ordinary surrounding text; between its digits
    // one breaks the run, and neither piece counts as a number.
    const struct { const char *nome; QString fonte; QString esperado; } casos[] = {
        {"só dígitos", QString(1000000, QLatin1Char('7')), QString()},
        {"nenhum dígito", QString(1000000, QLatin1Char('x')), QString()},
        {"metades soltas em volta", alta + QStringLiteral(" +55 11 98765-4321 ") + baixa,
         QStringLiteral("+55 (11) 98765-4321\n")},
        {"metade solta no meio", QStringLiteral("> 11 98765") + alta + QStringLiteral("-4321 x"), QString()},
        {"só metades soltas", QString(100000, baixa), QString()},
        {"pares válidos em volta", QString::fromUtf8("\xF0\x9F\x98\x80 +55 21 3456-7890 \xF0\x9F\x98\x80"),
         QStringLiteral("+55 (21) 3456-7890\n")},
    };
    for (const auto &c : casos) {
        // New fakes for each case, so a message box left by one source cannot be blamed on the
        // next.
        ProgressoFalso progresso;
        MensagensFalsas mensagens;
        TdtmExtrator extrator(progresso, mensagens);
        EXPECT_EQ(extrator.getTelefones2(c.fonte, false), c.esperado) << c.nome;
        EXPECT_TRUE(mensagens.caixas.isEmpty()) << c.nome;
    }
}

// The scan skips runs the number rules cannot give a "+": this must never hide a real one.
TEST(ExtratorComRegrasReais, atalhoNuncaEscondeUmNumeroComCodigo)
{
    // A fixed seed lets a failing run be reproduced.
    std::mt19937 sorte(2026);
    const QString alfabeto = QStringLiteral("0123456789 \"()-.=");
    int comCodigo = 0;
    for (int i = 0; i < 200000; ++i) {
        QString run;
        // Gives lengths from 8 to 18, since the remainder of 11 runs from 0 to 10.
        const int tamanho = 8 + static_cast<int>(sorte() % 11);
        // Three times in four the index stays below 10 and picks a digit, so the digits must
        // remain the first ten characters of alfabeto. Otherwise it ranges over all 17, which
        // makes about one character in ten a separator and keeps enough runs close to real
        // numbers.
        for (int k = 0; k < tamanho; ++k)
            run += alfabeto.at(static_cast<qsizetype>(sorte() % (sorte() % 4 == 0 ? alfabeto.size() : 10)));
        const QString numero = RegrasTelefone::verificarTelefone(run);
        // The check goes one way: a run that the rules give a "+" must pass the shortcut. The
        // shortcut may also let through runs that come to nothing, which costs time but loses no
        // number.
        if (numero.contains(QLatin1Char('+'))) {
            ++comCodigo;
            ASSERT_TRUE(TdtmExtrator::podeTerCodigoPaisPublico(run)) << run.toStdString();
        }
    }
    // Guards against a test that passes because hardly any random run became a number.
    EXPECT_GT(comCodigo, 100);
}
