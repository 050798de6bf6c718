/*
 * Checks how the text of a contact list becomes table rows, at two levels. The first tests go
 * through CLNegGrid with files on disk, covering the parsing rules, refusals, progress, cancelling
 * and the opening of several files in a row. The later ones drive LeitorCSV directly, cutting a
 * text or its raw bytes into pieces and comparing the table with the one read in a single piece.
 * Row 0 of the table holds column names, so what is read lands from row 1 on. The random texts
 * come from fixed seeds, so a failing case comes back on every run.
 */
#include "core/AreaTransferencia.h"
#include "core/ArquivoTexto.h"
#include "core/Texto.h"
#include "lists/CLNegGrid.h"
#include "lists/LeitorCSV.h"
#include "lists/TabelaContatos.h"
#include "support/ImpressaoQt.h"
#include "support/MensagensFalsas.h"
#include "support/PastasTemporarias.h"
#include "support/ProgressoFalso.h"
#include "support/SeletoresFalsos.h"
#include "support/UsuarioComum.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <random>
#include <unistd.h>

namespace {
// One reading rule: the bytes of a file and the table they must give. The name becomes part of the
// test's name, so it must be unique and hold only letters, digits and underscores.
struct CasoLeitura
{
    const char *nome;
    QByteArray conteudo;
    int colunas;
    QList<QStringList> linhas; // data rows 1.. as read, the final blank row included
};

// GoogleTest finds this through the argument's namespace and prints the case's name in place of a
// dump of its bytes.
void PrintTo(const CasoLeitura &c, std::ostream *os) { *os << c.nome; }

// Takes the rows below the header and trims empty cells at their end, so expected rows can be
// written short: a blank row becomes {}, while {"5511", "", "z"} keeps its inner gap. Comparisons
// made through it cannot tell a trailing empty cell from a missing one.
QList<QStringList> linhasDados(const TabelaContatos &t)
{
    QList<QStringList> saida;
    for (int r = 1; r < t.RowCount(); ++r) {
        QStringList l = t.linha(r);
        while (!l.isEmpty() && l.last().isEmpty())
            l.removeLast();
        saida.append(l);
    }
    return saida;
}

class Leitura : public ::testing::Test
{
protected:
    QString gravar(const QString &nome, const QByteArray &conteudo)
    {
        const QString caminho = pastas.noAtual(nome);
        escreverArquivo(caminho, conteudo);
        return caminho;
    }

    PastasTemporarias pastas;
    MensagensFalsas mensagens;
    SeletoresFalsos seletores;
    ProgressoFalso progresso;
    AreaTransferenciaMemoria area;
    // Built from the members above, so it must stay declared after them.
    CLNegGrid neg{mensagens, seletores, progresso, area, pastas.pastas()};
    TabelaContatos t;
};

// Joins the fixture to the parameter, so each rule runs with a fresh CLNegGrid and table of its
// own.
class LeituraDeArquivos : public Leitura, public ::testing::WithParamInterface<CasoLeitura>
{
};
} // namespace

TEST_P(LeituraDeArquivos, leComoAsRegrasDizem)
{
    const CasoLeitura &caso = GetParam();
    neg.zerarGrid(t);
    const QString arquivo = gravar(QStringLiteral("lista.txt"), caso.conteudo);
    EXPECT_EQ(neg.abrirCSV(t, arquivo, QString()), CLNegGrid::ResultadoAbrir::Lido);
    EXPECT_EQ(t.ColCount(), caso.colunas);
    EXPECT_EQ(linhasDados(t), caso.linhas);
    // The file's own header is read as data row 1. Row 0 keeps the default name, because
    // abrirCSV() alone does not promote the first line.
    EXPECT_EQ(t.celula(0, 0), QStringLiteral("whatsapp"));
    EXPECT_TRUE(mensagens.caixas.isEmpty()) << mensagens.ultimo().toStdString();
    EXPECT_TRUE(t.visivel());
}

// The first record settles the separator and the column count. A tab wins over the others
// ("a,b;c\td" gives "a,b;c" and "d"), then the semicolon, then the comma, and a separator at the
// end adds no column. The closing {} is the blank row left after the last line. It is absent from
// aspaQueNaoFechaSeguePelaLinha: there the quote after b is followed by a space, so it does not
// close the cell, which runs on to the end of the text and is lost.
INSTANTIATE_TEST_SUITE_P(
    Regras, LeituraDeArquivos,
    ::testing::Values(
        CasoLeitura{"cabecalhoEUmaLinha", "nome;whatsapp\r\nAna;5511\r\n", 2, {{"nome", "whatsapp"}, {"Ana", "5511"}, {}}},
        CasoLeitura{"virgula", "a,b\nc,d", 2, {{"a", "b"}, {"c", "d"}, {}}},
        CasoLeitura{"pontoEVirgulaAntesDaVirgula", "a;b,c\n", 2, {{"a", "b,c"}, {}}},
        CasoLeitura{"tabulacaoEmQualquerLugar", "a,b;c\td\n", 2, {{"a,b;c", "d"}, {}}},
        CasoLeitura{"separadorNoFimNaoContaColuna", "x;\ny;z\n", 1, {{"x"}, {"y"}, {}}},
        CasoLeitura{"primeiraLinhaVaziaDaUmaColuna", "\na;b\n", 1, {{}, {"a;b"}, {}}},
        CasoLeitura{"aspasAtravessamLinhas", "a;b\r\n\"linha 1\r\nlinha 2\";x\r\n", 2, {{"a", "b"}, {"linha 1[enter]linha 2", "x"}, {}}},
        CasoLeitura{"delimitadorEColunasVemDoPrimeiroRegistro", "\"linha 1\r\nlinha 2\";x\r\n", 2,
                    {{"linha 1[enter]linha 2", "x"}, {}}},
        CasoLeitura{"quebraSoLFDentroDeAspas", "a;b\n\"l1\nl2\";c\n", 2, {{"a", "b"}, {"l1[enter]l2", "c"}, {}}},
        CasoLeitura{"camposAlemDasColunasSePerdem", "a;b\n1;2;3\n", 2, {{"a", "b"}, {"1", "2"}, {}}},
        CasoLeitura{"textoAntesDaAspaSePerde", "x;y\nab\"cd\";ef\n", 2, {{"x", "y"}, {"cd", "ef"}, {}}},
        CasoLeitura{"linhaDeEspacosAdicionaLinhaVazia", "a\n   \r\nb\n", 1, {{"a"}, {}, {"b"}, {}}},
        CasoLeitura{"aspasDobradasViramUma", "\"a \"\"b\"\" c\";d\n", 2, {{"a \"b\" c", "d"}, {}}},
        CasoLeitura{"aspasDobradasNoFimDoCampo", "\"diz \"\"oi\"\"\";\"\"\"\"\n", 2, {{"diz \"oi\"", "\""}, {}}},
        CasoLeitura{"aspaSoltaDentroDeAspasFica", "\"Jos\xC3\xA9 \"Z\xC3\xA9\" Ara\xC3\xBAjo\";x\n", 2,
                    {{QString::fromUtf8("Jos\xC3\xA9 \"Z\xC3\xA9\" Ara\xC3\xBAjo"), "x"}, {}}},
        CasoLeitura{"campoVazioEntreAspas", "a;\"\";c\nd;\"e\";f\n", 3, {{"a", "", "c"}, {"d", "e", "f"}, {}}},
        CasoLeitura{"separadorEntreAspasNoCabecalho", "\"a;b\";c\nx;y\n", 2, {{"a;b", "c"}, {"x", "y"}, {}}},
        CasoLeitura{"cabecalhoVazioNoFimEntreAspas", "\"whatsapp\";\"\";\"\"\n\"5511\";;\"z\"\n", 3,
                    {{"whatsapp"}, {"5511", "", "z"}, {}}},
        CasoLeitura{"valoresAparados", "  a  ;\" b \"\n", 2, {{"a", "b"}, {}}},
        CasoLeitura{"aspaQueNaoFechaSeguePelaLinha", "a;\" b \" \nc;d\n", 2, {{"a"}}},
        CasoLeitura{"ultimaLinhaSemQuebra", "a;b\r\nc;d", 2, {{"a", "b"}, {"c", "d"}, {}}},
        CasoLeitura{"quebrasSoCR", "a\rb\r", 1, {{"a"}, {"b"}, {}}},
        CasoLeitura{"bomUtf8", "\xEF\xBB\xBFnome;cidade\nJo\xC3\xA3o;S\xC3\xA3o Paulo\n", 2,
                    {{"nome", "cidade"}, {QString::fromUtf8("Jo\xC3\xA3o"), QString::fromUtf8("S\xC3\xA3o Paulo")}, {}}},
        CasoLeitura{"windows1252", "nome;cidade\nJo\xE3o;Goi\xE2nia \x80\n", 2,
                    {{"nome", "cidade"}, {QString::fromUtf8("Jo\xC3\xA3o"), QString::fromUtf8("Goi\xC3\xA2nia \xE2\x82\xAC")}, {}}}),
    [](const ::testing::TestParamInfo<CasoLeitura> &info) { return std::string(info.param.nome); });

TEST_F(Leitura, arquivoQueNaoSeAbreAvisaENaoMexeNaTabela)
{
    // A known table of two rows; every refusal below must leave it as it is.
    t.substituirTudo(2, {{"nome", "whatsapp"}, {"Ana", "5511"}});
    const QString vazio = gravar(QStringLiteral("vazio.txt"), QByteArray());
    // The length is given because the bytes end in two NULs, at which a plain literal would be
    // cut: 2 + 2 + 2 + 2 = 8.
    const QString brancos = gravar(QStringLiteral("brancos.txt"), QByteArray("\r\n  \r\n\0\0", 8));
    static const char png[] = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\x01\x02\x03\x04\x05\x06\x07\x08\x0b\x0c\x0e\x0f";
    // sizeof counts the literal's closing zero, hence the minus one; the NULs inside the image
    // bytes are kept.
    const QString binario = gravar(QStringLiteral("foto.png"), QByteArray(png, sizeof(png) - 1));
    const QString sumiu = pastas.noAtual(QStringLiteral("sumiu.txt"));
    // The process's own memory file opens but fails on the first read.
    const QString falhaAoLer = QStringLiteral("/proc/self/mem");
    const QString trancado = gravar(QStringLiteral("trancado.txt"), QByteArray("nome\nAna\n"));
    // A refusal means the Falhou result, exactly one message that names the file, and an untouched
    // table. The ASSERT leaves only this lambda, so the remaining files are still tried.
    auto recusado = [&](const QString &arquivo) {
        mensagens.caixas.clear();
        EXPECT_EQ(neg.abrirCSV(t, arquivo, QString()), CLNegGrid::ResultadoAbrir::Falhou) << arquivo.toStdString();
        ASSERT_EQ(mensagens.caixas.size(), 1) << arquivo.toStdString();
        EXPECT_TRUE(mensagens.ultimo().contains(arquivo)) << mensagens.ultimo().toStdString();
        EXPECT_EQ(t.RowCount(), 2);
        EXPECT_EQ(t.linha(1), (QStringList{"Ana", "5511"}));
    };
    for (const QString &arquivo : {vazio, brancos, binario, sumiu, pastas.noAtual(QString()), falhaAoLer})
        recusado(arquivo);
    // A file the system will not let its user read.
    comoUsuarioComum({pastas.executavel.path(), pastas.atual.path()}, [&]() {
        // Takes away every permission bit. The superuser can read a file regardless of its bits,
        // so this case has to run as an ordinary user.
        QFile::setPermissions(trancado, QFileDevice::Permissions());
        recusado(trancado);
    });
    // Cleared so that first() below is the box about the missing file and not one from the
    // refusals above.
    mensagens.caixas.clear();
    neg.abrirCSV(t, sumiu, QString());
    EXPECT_EQ(mensagens.ultimo(), QStringLiteral("Não foi possível abrir o arquivo: ") + sumiu);
    EXPECT_EQ(mensagens.caixas.first().tipo, TipoMensagem::Erro);
    neg.abrirCSV(t, vazio, QString());
    EXPECT_TRUE(mensagens.ultimo().contains(QStringLiteral("está vazio")));
}

TEST_F(Leitura, progressoACada100CaracteresECancelamentoGuardaOQueFoiLido)
{
    QByteArray conteudo;
    for (int i = 0; i < 100; ++i)
        conteudo += "nome " + QByteArray::number(i) + ";55119" + QByteArray::number(10000000 + i) + "\n";
    const QString arquivo = gravar(QStringLiteral("grande.txt"), conteudo);
    // Ten lines of 21 bytes and ninety of 22 make 2,190, and one more character per line gives
    // 2,290.
    const qsizetype total = conteudo.size() + 100; // every LF read as CR LF

    neg.zerarGrid(t);
    ASSERT_EQ(neg.abrirCSV(t, arquivo, QString()), CLNegGrid::ResultadoAbrir::Lido);
    EXPECT_EQ(progresso.operacao, QStringLiteral("Carregando dados..."));
    EXPECT_EQ(progresso.maximo, total / 100);
    EXPECT_EQ(progresso.legenda1, QStringLiteral("Total de caracteres: ") + Texto::formatarContador(total));
    // One step per hundred characters, provided more text follows: (2290 - 1) / 100 = 22, the same
    // as the maximum. The two would differ for an exact multiple of 100, where 2,300 characters
    // give a maximum of 23 but 22 steps.
    EXPECT_EQ(progresso.passos, (total - 1) / 100);
    EXPECT_EQ(progresso.historicoLegenda2.first(), QStringLiteral("Processados: 100"));
    // Index 9 is the tenth step, at 1,000 characters, shown with a dot between the thousands.
    EXPECT_EQ(progresso.historicoLegenda2.at(9), QStringLiteral("Processados: 1.000"));
    EXPECT_FALSE(progresso.visivel);
    // The header, the hundred lines and the blank row after the last line break.
    EXPECT_EQ(t.RowCount(), 102);

    neg.zerarGrid(t);
    // The tenth step falls at character 1,000. Lines count 22 or 23 characters with their CR LF,
    // so some 43 rows have been read by then, which is where the bounds 30 and 50 come from.
    progresso.cancelarNoPasso = 10;
    EXPECT_EQ(neg.abrirCSV(t, arquivo, QString()), CLNegGrid::ResultadoAbrir::Cancelado);
    EXPECT_EQ(mensagens.ultimo(), QStringLiteral("Processamento parado por solicitação"));
    // About 1,000 characters of lines of about 25: the rows read so far stay, the rest never came.
    EXPECT_GT(t.RowCount(), 30);
    EXPECT_LT(t.RowCount(), 50);
    EXPECT_EQ(t.linha(1), (QStringList{"nome 0", "5511910000000"}));
    EXPECT_TRUE(t.visivel());
}

TEST_F(Leitura, linhaDeVariosMegabytesViraUmaCelula)
{
    // Four megabytes inside one quoted cell: its length must survive whole, and the field after it
    // must still land in the next column.
    const QByteArray enorme(4 * 1024 * 1024, 'x');
    neg.zerarGrid(t);
    neg.abrirCSV(t, gravar(QStringLiteral("enorme.txt"), "a;b\n\"" + enorme + "\";fim\n"), QString());
    EXPECT_EQ(t.celula(0, 2).size(), enorme.size());
    EXPECT_EQ(t.celula(1, 2), QStringLiteral("fim"));
}

TEST_F(Leitura, variosArquivosSeguemUmAoOutroEPerguntaPeloCabecalho)
{
    const QString a = gravar(QStringLiteral("a.txt"), "nome;whatsapp\nAna;5511\n");
    // The first record here has three fields, so the table grows to three columns and "extra" is
    // kept. Within a single file, by contrast, fields beyond the first record's count are dropped.
    const QString b = gravar(QStringLiteral("b.txt"), "Bia;5521;extra\nCaio;5531\n");
    // A single answer is queued for the two files, and it has to be there before abrirListas()
    // asks.
    mensagens.respostas.enqueue(ResultadoModal::Sim);
    EXPECT_EQ(neg.abrirListas(t, {a, b}), CLNegGrid::ResultadoAbrir::Lido);
    EXPECT_EQ(mensagens.ultimo(), QStringLiteral("A primeira linha tem o nome das colunas?"));
    // The names given to empty headers are replaced by the promoted row, which has none for the third.
    EXPECT_EQ(t.linha(0), (QStringList{"nome", "whatsapp", ""}));
    // The blank row that ends a.txt does not stay between Ana and Bia; only the one after the last
    // file remains.
    EXPECT_EQ(linhasDados(t), (QList<QStringList>{{"Ana", "5511"}, {"Bia", "5521", "extra"}, {"Caio", "5531"}, {}}));
    EXPECT_EQ(t.Row(), 1);
}

TEST_F(Leitura, abrirSemCabecalhoDeixaAPrimeiraLinhaComoDadoEApagaLinhasVaziasDoInicio)
{
    // The empty first line settles the width at one column. Both blank rows are then removed from
    // the top, and since the answer is no, 5511 stays as data under the default name.
    const QString a = gravar(QStringLiteral("a.txt"), "\n\n5511\n5521\n");
    mensagens.respostas.enqueue(ResultadoModal::Nao);
    neg.abrirListas(t, {a});
    EXPECT_EQ(t.ColCount(), 1);
    EXPECT_EQ(t.celula(0, 0), QStringLiteral("whatsapp"));
    EXPECT_EQ(linhasDados(t), (QList<QStringList>{{"5511"}, {"5521"}, {}}));
}

TEST_F(Leitura, cancelarUmArquivoParaOsSeguintes)
{
    QByteArray conteudo;
    for (int i = 0; i < 200; ++i)
        conteudo += "5511" + QByteArray::number(900000000 + i) + "\n";
    const QString a = gravar(QStringLiteral("a.txt"), conteudo);
    const QString b = gravar(QStringLiteral("b.txt"), "outro\n");
    // Each line counts 15 characters with its CR LF, so the third step, at character 300, falls
    // near row 20 of 200, well inside a.txt.
    progresso.cancelarNoPasso = 3;
    EXPECT_EQ(neg.abrirListas(t, {a, b}), CLNegGrid::ResultadoAbrir::Cancelado);
    // Both messages are expected in this order: the one abrirCSV() gives on a cancel, then the one
    // that ends the whole batch.
    EXPECT_EQ(mensagens.textos().mid(mensagens.textos().size() - 2),
              (QStringList{"Processamento parado por solicitação", "Processamento cancelado"}));
    EXPECT_FALSE(t.textoLinha(1).isEmpty());
    // This word is all that b.txt holds, so its absence shows that the second file was never read.
    for (int r = 1; r < t.RowCount(); ++r)
        EXPECT_NE(t.celula(0, r), QStringLiteral("outro"));
}

TEST_F(Leitura, listasDaPlanilhaEmQuatroFormatosDaoAMesmaTabela)
{
    const QDir dir(QStringLiteral(POMBALESTRO_FIXTURES "/lists-from-libreoffice"));
    // Without the sample lists the test is skipped, not failed.
    if (!dir.exists())
        GTEST_SKIP() << "sem as listas de exemplo em " << POMBALESTRO_FIXTURES;
    TabelaContatos referencia;
    neg.zerarGrid(referencia);
    // The fully quoted semicolon file is the reference. Its cells are checked against literal text
    // first, since the comparisons further down only prove that the four files agree.
    ASSERT_EQ(neg.abrirCSV(referencia, dir.filePath(QStringLiteral("contatos_semicolon_utf8_quoteall.csv")), QString()),
              CLNegGrid::ResultadoAbrir::Lido);
    EXPECT_EQ(referencia.ColCount(), 6);
    EXPECT_EQ(referencia.linha(1).value(3), QString::fromUtf8("Observa\xC3\xA7\xC3\xA3o"));
    EXPECT_EQ(referencia.linha(2), (QStringList{QString::fromUtf8("Ana Concei\xC3\xA7\xC3\xA3o"), "5528920335179",
                                                 "São Paulo - SP", "cliente desde 2019", "2482.22", "15/08/2024"}));
    EXPECT_EQ(referencia.celula(3, 3), QStringLiteral("linha 1[enter]linha 2"));
    EXPECT_EQ(referencia.celula(0, 5), QStringLiteral("José \"Zé\" Araújo"));
    EXPECT_EQ(referencia.celula(0, 6), QStringLiteral("Ênio Gonçalves; Jr."));
    // A blank row in the middle of the list is kept, with data still following it at row 10.
    EXPECT_TRUE(referencia.linhaEmBranco(8));
    // Only the ends of a value are trimmed; the two spaces inside the name stay.
    EXPECT_EQ(referencia.celula(0, 10), QStringLiteral("Luís  Souza"));
    for (const char *nome : {"contatos_semicolon_cp1252.csv", "contatos_comma_utf8.csv", "contatos_tab_utf8.csv"}) {
        TabelaContatos outra;
        neg.zerarGrid(outra);
        ASSERT_EQ(neg.abrirCSV(outra, dir.filePath(QString::fromLatin1(nome)), QString()), CLNegGrid::ResultadoAbrir::Lido);
        // Stops here on a different row count, before the loop walks both tables by the
        // reference's rows.
        ASSERT_EQ(outra.RowCount(), referencia.RowCount()) << nome;
        for (int r = 0; r < referencia.RowCount(); ++r)
            EXPECT_EQ(outra.linha(r), referencia.linha(r)) << nome << " linha " << r;
    }
}

// A big text is read in pieces on every core, each piece guessing that it starts a row outside
// quotes; random texts full of quoted line breaks, doubled and stray quotes, CR, NUL and
// characters beyond Latin-1, cut into pieces of every small size, give the table one walk gives.
TEST(LeituraEmPedacos, daAMesmaTabelaQueUmaLeituraSo)
{
    // The emoji takes two UTF-16 units and CR LF two characters, so a piece of one character cuts
    // through both.
    const QStringList pedacosDeTexto = {QStringLiteral("a"), QStringLiteral("Jo\u00e3o"), QStringLiteral("\U0001F600"),
                                        QStringLiteral(" "), QStringLiteral(";"), QStringLiteral("\""),
                                        QStringLiteral("\"\""), QStringLiteral("\n"), QStringLiteral("\r\n"),
                                        QStringLiteral("\r"), QString(QChar(0)), QStringLiteral("5511")};
    // The table and the reader are given the same column count. Row 0 is returned too, so a reader
    // that wrote over it would show up as a difference.
    auto ler = [](const QString &texto, qsizetype pedaco, ProgressoFalso *progresso) {
        TabelaContatos t;
        t.setColCount(3);
        LeitorCSV leitor(u';', 3);
        leitor.setTamanhoPedaco(pedaco);
        const LeitorCSV::Resultado r = leitor.ler(t, texto, 1, progresso);
        QList<QStringList> linhas;
        for (int i = 0; i < t.RowCount(); ++i)
            linhas.append(t.linha(i));
        return std::make_pair(r, linhas);
    };
    std::mt19937 aleatorio(19);
    for (int caso = 0; caso < 300; ++caso) {
        QString texto;
        const int tamanho = 1 + int(aleatorio() % 400);
        while (texto.size() < tamanho)
            texto += pedacosDeTexto.at(int(aleatorio() % pedacosDeTexto.size()));
        ProgressoFalso umaSo;
        // A piece longer than the text means a single walk, and that gives the table the others
        // are held to.
        const auto esperado = ler(texto, texto.size() + 1, &umaSo);
        for (const qsizetype pedaco : {1, 2, 3, 5, 8, 13, 40}) {
            ProgressoFalso emPedacos;
            const auto lido = ler(texto, pedaco, &emPedacos);
            ASSERT_EQ(lido.first, LeitorCSV::Resultado::Lido);
            ASSERT_EQ(lido.second, esperado.second) << "caso " << caso << ", pedaços de " << pedaco << ": "
                                                    << texto.toStdString();
            // One walk passes over the step a NUL stands on; the pieces step as often as there are
            // hundreds of characters.
            if (!texto.contains(QChar(0))) {
                EXPECT_EQ(emPedacos.passos, umaSo.passos);
            }
        }
    }
}

// A big file is kept as its bytes and each piece decodes its own bytes: in UTF-8, UTF-8 with its
// mark and Windows-1252 (the fallback for what is not UTF-8), random texts cut into pieces of
// every small size give the table, the length and the first line that the decoded text gives.
TEST(LeituraEmPedacos, bytesDecodificadosPorPedacoDaoOMesmoQueOTextoInteiro)
{
    // These characters take from one to four bytes in UTF-8, so small pieces end in the middle of
    // a character. In Windows-1252 the euro sign and the accented letter take one byte each.
    const QStringList pedacosDeTexto = {QStringLiteral("a"), QStringLiteral("Jo\u00e3o"), QStringLiteral("\u20ac"),
                                        QStringLiteral("\U0001F600"), QStringLiteral("\ufeff"), QStringLiteral(" "),
                                        QStringLiteral(";"), QStringLiteral("\""), QStringLiteral("\n"),
                                        QStringLiteral("\r\n"), QStringLiteral("\r"), QString(QChar(0))};
    auto ler = [](const TextoDaLista &texto, qsizetype pedaco) {
        TabelaContatos t;
        t.setColCount(3);
        LeitorCSV leitor(u';', 3);
        leitor.setTamanhoPedaco(pedaco);
        EXPECT_EQ(leitor.ler(t, texto, 1, nullptr), LeitorCSV::Resultado::Lido);
        QList<QStringList> linhas;
        for (int i = 0; i < t.RowCount(); ++i)
            linhas.append(t.linha(i));
        return linhas;
    };
    std::mt19937 aleatorio(21);
    int emCp1252 = 0;
    for (int caso = 0; caso < 150; ++caso) {
        QString original;
        const int tamanho = 1 + int(aleatorio() % 300);
        while (original.size() < tamanho)
            original += pedacosDeTexto.at(int(aleatorio() % pedacosDeTexto.size()));
        // Index 0 is plain UTF-8 and index 1 the same bytes behind the mark; a Windows-1252 form
        // may follow at index 2.
        QList<QByteArray> arquivos = {original.toUtf8(), "\xEF\xBB\xBF" + original.toUtf8()};
        // The same text without what Windows-1252 cannot hold, when its bytes are not UTF-8 too.
        QString ocidental = original;
        ocidental.remove(QStringLiteral("\U0001F600")).remove(QChar(0xFEFF));
        // Bytes that are not valid UTF-8 change when decoded and encoded again. In "Jo\xE3o" the
        // byte E3 lacks the bytes that should follow it, becomes a replacement character and comes
        // back different. A text of plain ASCII survives the trip and is left out, because it
        // would be read as UTF-8.
        if (const auto ansi = ArquivoTexto::codificarCp1252(ocidental); ansi && QString::fromUtf8(*ansi).toUtf8() != *ansi)
            arquivos.append(*ansi);
        for (const QByteArray &bytes : arquivos) {
            const TextoDaLista decodificado(ArquivoTexto::decodificar(bytes));
            const TextoDaLista guardado = TextoDaLista::deBytes(bytes, nullptr, 0);
            // Without this the test could compare decoded text with decoded text and prove nothing
            // about reading from bytes.
            ASSERT_TRUE(guardado.guardaBytes());
            const std::string onde = "caso " + std::to_string(caso) + ": " + bytes.toHex().toStdString();
            ASSERT_EQ(guardado.unidades(), decodificado.unidades()) << onde;
            EXPECT_EQ(guardado.tamanhoNormalizado(), decodificado.tamanhoNormalizado()) << onde;
            EXPECT_EQ(guardado.primeiraLinha(), decodificado.primeiraLinha()) << onde;
            EXPECT_EQ(guardado.emBranco(), decodificado.emBranco()) << onde;
            // No UTF-16 unit comes from less than one byte here, so a piece one larger than the
            // byte count covers the whole text in one walk.
            const QList<QStringList> esperado = ler(decodificado, bytes.size() + 1);
            for (const qsizetype pedaco : {qsizetype(1), qsizetype(3), qsizetype(8), qsizetype(40), bytes.size() + 1})
                ASSERT_EQ(ler(guardado, pedaco), esperado) << onde << ", pedaços de " << pedaco;
            // value(2) gives an empty array when there is no Windows-1252 form, and no file here
            // is empty, so just those forms are counted, once each.
            emCp1252 += bytes == arquivos.value(2);
        }
    }
    EXPECT_GT(emCp1252, 100); // the Windows-1252 fallback was read often enough to count
}

// The length once every line ends with CR LF, in characters and in bytes alike.
TEST(LeituraEmPedacos, tamanhoNormalizado)
{
    // A last line without a break counts as if it had one, so "a" gives 1 + 2 = 3, while an empty
    // text stays 0. In "\r\r\n\n" the breaks are CR, CR LF and LF, three in all, so 6. The
    // accented letter is two bytes but one character, so its line gives 3 from bytes as well.
    const struct
    {
        const char *texto;
        qsizetype tamanho;
    } casos[] = {{"", 0}, {"a", 3}, {"a\n", 3}, {"a\r\n", 3}, {"a\r", 3}, {"\n\n", 4}, {"\r\r\n\n", 6},
                 {"ab\ncd", 8}, {"\xC3\xA3\r\n", 3}};
    for (const auto &c : casos) {
        const QByteArray bytes(c.texto);
        EXPECT_EQ(TextoDaLista(QString::fromUtf8(bytes)).tamanhoNormalizado(), c.tamanho) << c.texto;
        EXPECT_EQ(TextoDaLista::deBytes(bytes, nullptr, 0).tamanhoNormalizado(), c.tamanho) << c.texto;
    }
}

TEST(LeituraEmPedacos, cancelarGuardaOComecoDaLista)
{
    QString texto;
    // Every record has a line break inside quotes, so a piece may well begin in the middle of a
    // cell.
    for (int i = 0; i < 2000; ++i)
        texto += QStringLiteral("\"nome %1\nsegue\";5511%1\n").arg(i);
    TabelaContatos inteira, cancelada;
    for (TabelaContatos *t : {&inteira, &cancelada})
        t->setColCount(2);
    LeitorCSV leitor(u';', 2);
    // A record with a four-digit number is 27 characters long, so pieces of 997 end at shifting
    // places within the records, sometimes inside the quotes.
    leitor.setTamanhoPedaco(997);
    ASSERT_EQ(leitor.ler(inteira, texto, 1, nullptr), LeitorCSV::Resultado::Lido);
    // Row 0, the 2,000 records and the blank row after the last break.
    ASSERT_EQ(inteira.RowCount(), 2002);
    ProgressoFalso progresso;
    progresso.cancelarNoPasso = 5;
    EXPECT_EQ(leitor.ler(cancelada, texto, 1, &progresso), LeitorCSV::Resultado::Cancelado);
    // Every row kept but the one being read when the cancel came is a row of the whole list.
    ASSERT_GE(cancelada.RowCount(), 2);
    // The bound r + 1 leaves out the last row kept, which may have been cut short by the cancel.
    for (int r = 1; r + 1 < cancelada.RowCount(); ++r)
        ASSERT_EQ(cancelada.linha(r), inteira.linha(r)) << "linha " << r;
}

// Files cut into pieces of many sizes, kept as bytes and decoded: the table one walk gives, and
// the cells the file holds. A quoted cell of thousands of line breaks makes the walk that goes on
// into the next pieces cross many of them and read several parts of each; quoted breaks fall on
// the pieces' bounds; CR LF, a mark, a last line without its break, Windows-1252, nothing at all.
TEST(LeituraEmPedacos, arquivosCortadosEmPedacosDaoAsCelulasDoArquivo)
{
    // One quoted cell of 3,000 lines, with CR LF between them and none after the last. It comes to
    // about 34,900 bytes, so even pieces of 5,000 leave it spread over seven or more.
    // linhasDaLonga holds the same lines, to be joined with the mark that stands for a break
    // inside a cell.
    QByteArray longa = "\"";
    QStringList linhasDaLonga;
    for (int i = 0; i < 3000; ++i) {
        longa += "linha " + QByteArray::number(i) + (i + 1 < 3000 ? "\r\n" : "");
        linhasDaLonga << QStringLiteral("linha %1").arg(i);
    }
    longa += "\"";
    // Records of 9 to 11 bytes, each broken inside its quotes, so bounds of many piece sizes fall
    // in or beside a quoted break.
    QByteArray quebrasCurtas;
    for (int i = 0; i < 400; ++i)
        quebrasCurtas += "\"a" + QByteArray::number(i) + "\nb\";x\n";
    // Cells are given row first, the reverse of celula(), which takes the column first. The file's
    // first line is row 1, since nothing promotes it to header here, and a leading mark must not
    // show up in its first cell.
    const struct Caso
    {
        const char *nome;
        QByteArray bytes;
        int colunas;
        // A few cells: row, column, text (the rows counted as the table has them, the first at 1).
        QList<std::tuple<int, int, QString>> celulas;
    } casos[] = {
        {"célula longa entre linhas", "nome;obs\r\nAna;" + longa + "\r\nBia;curta\r\n" + "Caio;" + longa + "\r\nDora;fim\r\n", 2,
         {{2, 1, linhasDaLonga.join(Texto::marcaEnter)}, {3, 0, "Bia"}, {4, 1, linhasDaLonga.join(Texto::marcaEnter)}, {5, 1, "fim"}}},
        {"quebras entre aspas em toda parte", quebrasCurtas, 2, {{1, 0, "a0[enter]b"}, {400, 0, "a399[enter]b"}, {400, 1, "x"}}},
        {"marca, CR LF e última linha sem quebra", "\xEF\xBB\xBFnome;tel\r\n\"Zé\";5511\r\n\"S\xC3\xA3o\r\nPaulo\";5521", 2,
         {{1, 0, "nome"}, {2, 0, "Zé"}, {3, 0, "São[enter]Paulo"}, {3, 1, "5521"}}},
        {"Windows-1252", "nome;cidade\r\nJo\xE3o;\"S\xE3o\r\nPaulo\"\r\nAndr\xE9;Bel\xE9m\r\n", 2,
         {{2, 0, "João"}, {2, 1, "São[enter]Paulo"}, {3, 1, "Belém"}}},
        {"vazio", "", 2, {}},
        {"só a marca", "\xEF\xBB\xBF", 2, {}},
    };
    auto ler = [](const TextoDaLista &texto, int colunas, qsizetype pedaco) {
        TabelaContatos t;
        t.setColCount(colunas);
        LeitorCSV leitor(u';', colunas);
        leitor.setTamanhoPedaco(pedaco);
        EXPECT_EQ(leitor.ler(t, texto, 1, nullptr), LeitorCSV::Resultado::Lido);
        QList<QStringList> linhas;
        for (int i = 0; i < t.RowCount(); ++i)
            linhas.append(t.linha(i));
        return linhas;
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const TextoDaLista decodificado(ArquivoTexto::decodificar(c.bytes));
        const TextoDaLista guardado = TextoDaLista::deBytes(c.bytes, nullptr, 0);
        // The reference is the decoded text read in a single piece.
        const QList<QStringList> esperado = ler(decodificado, c.colunas, c.bytes.size() + 1);
        // Ties the reference to what the file really holds; the comparisons below would also pass
        // if every reading were wrong in the same way. value() gives an empty text for a row or
        // column that does not exist, so a short table fails the check without reading out of
        // range.
        for (const auto &[linha, coluna, texto] : c.celulas)
            EXPECT_EQ(esperado.value(linha).value(coluna), texto) << linha << "," << coluna;
        // From one unit, where every character is its own piece, up to sizes larger than most of
        // these files but still far below the long cell.
        for (const qsizetype pedaco : {qsizetype(1), qsizetype(7), qsizetype(64), qsizetype(1000), qsizetype(5000)}) {
            SCOPED_TRACE(pedaco);
            EXPECT_EQ(ler(decodificado, c.colunas, pedaco), esperado);
            EXPECT_EQ(ler(guardado, c.colunas, pedaco), esperado);
        }
    }
}
