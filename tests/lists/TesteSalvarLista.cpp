#include "core/AreaTransferencia.h"
#include "lists/CLExportacao.h"
#include "lists/CLNegGrid.h"
#include "lists/EscritaCSV.h"
#include "lists/TabelaContatos.h"
#include "support/ImpressaoQt.h"
#include "support/MensagensFalsas.h"
#include "support/PastasTemporarias.h"
#include "support/ProgressoFalso.h"
#include "support/SeletoresFalsos.h"

#include "core/Texto.h"

#include <QDir>
#include <QFile>
#include <csignal>
#include <gtest/gtest.h>
#include <random>

namespace {
// Gives each test fresh temporary folders, fakes and an empty table. No file exists at the target
// path until a test writes one.
class Salvar : public ::testing::Test
{
protected:
    PastasTemporarias pastas;
    MensagensFalsas mensagens;
    SeletoresFalsos seletores;
    ProgressoFalso progresso;
    AreaTransferenciaMemoria area;
    CLNegGrid neg{mensagens, seletores, progresso, area, pastas.pastas()};
    TabelaContatos t;
    // Initialized from pastas, which therefore has to be declared earlier.
    QString arquivo = pastas.noAtual(QStringLiteral("lista.txt"));
};
} // namespace

TEST_F(Salvar, formatoDoArquivo)
{
    // Two of the four data rows are blank, one with no cells and one with just a space, and
    // neither reaches the file.
    t.substituirTudo(3, {{"nome", "whatsapp", "status"}, {"Ana", "5511", ""}, {}, {"Bia; Jr.", "", "ok"}, {" ", "", ""}});
    ASSERT_TRUE(neg.salvarComo(t, arquivo, false, QStringLiteral(";")));
    // The file starts with the UTF-8 byte order mark and ends its lines with CR LF. Filled cells
    // are quoted while empty ones are written bare, so "Bia; Jr." keeps its semicolon and the
    // empty number after it shows as ";;".
    EXPECT_EQ(lerArquivo(arquivo), QByteArray("\xEF\xBB\xBF\"nome\";\"whatsapp\";\"status\"\r\n"
                                             "\"Ana\";\"5511\";\r\n"
                                             "\"Bia; Jr.\";;\"ok\"\r\n"));
    EXPECT_TRUE(QDir(pastas.noAtual(QStringLiteral("dados"))).exists());
    EXPECT_EQ(progresso.operacao, QStringLiteral("Preparando dados..."));
    EXPECT_EQ(progresso.legenda1, QStringLiteral("Total de registros: 4"));
    // The header counts as copied: one header and two filled rows make 3, whereas the total of 4
    // counts data rows, blank ones included.
    EXPECT_EQ(progresso.legenda3, QStringLiteral("Copiados: 3"));
    EXPECT_FALSE(progresso.visivel);
    EXPECT_TRUE(t.visivel());
}

TEST_F(Salvar, soLinhasEmBrancoGravaOCabecalho)
{
    t.substituirTudo(2, {{"a", "b"}, {}, {"", " "}});
    ASSERT_TRUE(neg.salvarComo(t, arquivo, true, QStringLiteral(";")));
    // Blank rows alone are still a successful save; the header line is what remains.
    EXPECT_EQ(lerArquivo(arquivo), QByteArray("\xEF\xBB\xBF\"a\";\"b\"\r\n"));
}

TEST_F(Salvar, idaEVoltaPelaLeitura)
{
    // The first name holds two quote characters on each side, and they must not collapse into one
    // when read back.
    t.substituirTudo(3, {{"nome", "whatsapp", "obs"},
                         {"José \"\"Zé\"\" Araújo", "5511", "linha 1[enter]linha 2"},
                         {"Ênio; Jr.", "", "50% à vista"},
                         {"Zoë", "5521", ""}});
    ASSERT_TRUE(neg.salvarComo(t, arquivo, false, QStringLiteral(";")));
    TabelaContatos lida;
    mensagens.respostas.enqueue(ResultadoModal::Sim);
    ASSERT_EQ(neg.abrirListas(lida, {arquivo}), CLNegGrid::ResultadoAbrir::Lido);
    ASSERT_EQ(lida.ColCount(), 3);
    for (int r = 0; r < t.RowCount(); ++r)
        EXPECT_EQ(lida.linha(r), t.linha(r)) << r;
    // Reading a list leaves a blank row after the last one, which is why the loop above follows
    // the rows of t.
    EXPECT_TRUE(lida.linhaEmBranco(lida.RowCount() - 1));
}

// Cells that a separator, a quote or a line break would break apart, and a list whose last
// names are blank, come back whole from the list file and from the export's text file.
TEST_F(Salvar, celulasDificeisVoltamIguaisPelasDuasGravacoes)
{
    // Covers a lone quote, a pair of quotes, a quote at the start or the end, and separators
    // inside quoted text. The two blank names at the end must not cost the list its last two
    // columns.
    const QList<QStringList> linhas{
        {"whatsapp", "nome; completo", "", ""},
        {"5511", "Ênio Gonçalves; Jr.", "José \"Zé\" Araújo", "linha 1[enter]linha 2"},
        {"5521", "\"", "\"\"", "fim\""},
        {"5531", "\"começo", "a;\"b\";c", "vírgula, tab\tdentro"},
        {"5541", "", "", "último"},
    };
    t.substituirTudo(4, linhas);
    CLExportacao exportacao(mensagens, progresso, pastas.pastas());
    const QString texto = pastas.noAtual(QStringLiteral("exportado.txt"));
    ASSERT_TRUE(neg.salvarComo(t, arquivo, true, QStringLiteral(";")));
    ASSERT_TRUE(exportacao.saveToText(t, texto, true));
    // Both writers must satisfy the same reader, although they store the line break differently.
    for (const QString &gravado : {arquivo, texto}) {
        TabelaContatos lida;
        mensagens.respostas.enqueue(ResultadoModal::Sim);
        ASSERT_EQ(neg.abrirListas(lida, {gravado}), CLNegGrid::ResultadoAbrir::Lido) << gravado.toStdString();
        ASSERT_EQ(lida.ColCount(), 4) << gravado.toStdString();
        EXPECT_EQ(lida.celula(0, 0), QStringLiteral("whatsapp"));
        EXPECT_EQ(lida.celula(1, 0), QStringLiteral("nome; completo"));
        for (int r = 1; r < linhas.size(); ++r)
            EXPECT_EQ(lida.linha(r), t.linha(r)) << gravado.toStdString() << " linha " << r;
        // The five rows written come back as six, the extra one being the blank row at the end.
        EXPECT_EQ(lida.RowCount(), linhas.size() + 1) << gravado.toStdString();
    }
    // The export's file is for other programs: its line break is a real one, inside quotes.
    EXPECT_TRUE(lerArquivo(texto).contains("\"linha 1\r\nlinha 2\""));
}

// The separator and the column count come from the first record, so names holding a line
// break (between quotes) do not cut the list at their first line.
TEST_F(Salvar, nomesComQuebraDeLinhaNaoCortamAsColunas)
{
    struct Caso
    {
        const char *nome;
        QByteArray arquivo;
        QStringList nomes;
    };
    const QList<Caso> casos{
        {"quebra no primeiro nome", "\xEF\xBB\xBF\"nome\r\ncompleto\";\"whatsapp\";\"status\"\r\n\"Ana\";\"5511\";\r\n",
         {"nome[enter]completo", "whatsapp", "status"}},
        {"LF só, e tabulação", "\"a\nb\"\t\"whatsapp\"\n\"Ana\"\t\"5511\"\n", {"a[enter]b", "whatsapp"}},
        {"ponto e vírgula só depois da quebra", "\"x,\r\ny\";\"whatsapp\"\r\n\"Ana\";\"5511\"\r\n", {"x,[enter]y", "whatsapp"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        escreverArquivo(arquivo, c.arquivo);
        TabelaContatos lida;
        mensagens.respostas.enqueue(ResultadoModal::Sim);
        ASSERT_EQ(neg.abrirListas(lida, {arquivo}), CLNegGrid::ResultadoAbrir::Lido);
        EXPECT_EQ(lida.linha(0), c.nomes);
        if (c.nomes.contains(QStringLiteral("whatsapp"))) {
            EXPECT_EQ(neg.colunaByNameGetValue(lida, QStringLiteral("whatsapp"), 1), QStringLiteral("5511"));
        }
    }
}

TEST_F(Salvar, nulNaoVaiParaOArquivo)
{
    t.substituirTudo(2, {{"whatsapp", QStringLiteral("no") + QChar(0) + QStringLiteral("me")},
                         {QStringLiteral("55") + QChar(0) + QStringLiteral("11"), "Ana"},
                         {QString(QChar(0)), QStringLiteral("Bia") + QChar(0)}});
    ASSERT_TRUE(neg.salvarComo(t, arquivo, true, QStringLiteral(";")));
    EXPECT_EQ(neg.celulasComNul(), 4);
    const QByteArray gravado = lerArquivo(arquivo);
    EXPECT_FALSE(gravado.contains('\0'));
    TabelaContatos lida;
    mensagens.respostas.enqueue(ResultadoModal::Sim);
    ASSERT_EQ(neg.abrirListas(lida, {arquivo}), CLNegGrid::ResultadoAbrir::Lido) << mensagens.ultimo().toStdString();
    EXPECT_EQ(lida.linha(0), (QStringList{"whatsapp", "nome"}));
    EXPECT_EQ(lida.linha(1), (QStringList{"5511", "Ana"}));
    EXPECT_EQ(lida.linha(2), (QStringList{"", "Bia"}));
    ASSERT_TRUE(neg.salvarComo(lida, arquivo, true, QStringLiteral(";")));
    EXPECT_EQ(neg.celulasComNul(), 0);
}

namespace {
// What a cell is once it went through a list file: NUL left out, every line break the
// "[enter]" that the reader makes of it, blanks at its ends trimmed.
QString comoVoltaDoArquivo(QString celula)
{
    celula.remove(QChar(0));
    celula.replace(QLatin1String("\r\n"), Texto::marcaEnter);
    celula.replace(QLatin1Char('\r'), Texto::marcaEnter);
    celula.replace(QLatin1Char('\n'), Texto::marcaEnter);
    return Texto::aparar(celula);
}
} // namespace

// Random tables saved by "Salvar" and opened by "Abrir" come back the same. What a file cannot
// keep is the only change: NUL, a raw line break (becomes "[enter]"), blanks at a cell's ends,
// blank rows.
TEST_F(Salvar, tabelasAleatoriasVoltamIguais)
{
    const QStringList pedacos{"a", "Zé", "😀", "👍🏽", ";", ",", "\t", "\"", "\"\"", "[enter]", "\r\n", "\n", "\r", " ",
                              QString(QChar(0)), "x y", "55 11 9", "'", "\\", "ç"};
    std::mt19937 gerador(20260105);
    auto sorteio = [&](int n) { return int(gerador() % unsigned(n)); };
    auto celula = [&](bool nome) {
        if (sorteio(nome ? 3 : 4) == 0)
            return QString(); // blank names and empty cells
        QString c;
        for (int k = 1 + sorteio(4); k > 0; --k)
            c += pedacos.at(sorteio(int(pedacos.size())));
        return c;
    };
    for (int caso = 0; caso < 300; ++caso) {
        SCOPED_TRACE(caso);
        const int colunas = 1 + sorteio(6);
        const int linhas = sorteio(7);
        QList<QStringList> tabela;
        for (int r = 0; r <= linhas; ++r) {
            QStringList l;
            for (int c = 0; c < colunas; ++c)
                l << celula(r == 0);
            tabela << l;
        }
        t.substituirTudo(colunas, tabela);
        ASSERT_TRUE(neg.salvarComo(t, arquivo, true, QStringLiteral(";")));
        QList<QStringList> esperada;
        for (int r = 0; r < t.RowCount(); ++r) {
            if (r > 0 && t.linhaEmBranco(r))
                continue;
            QStringList l;
            for (const QString &c : t.linha(r))
                l << comoVoltaDoArquivo(c);
            esperada << l;
        }
        TabelaContatos lida;
        mensagens.respostas.enqueue(ResultadoModal::Sim);
        ASSERT_EQ(neg.abrirListas(lida, {arquivo}), CLNegGrid::ResultadoAbrir::Lido) << mensagens.ultimo().toStdString();
        ASSERT_EQ(lida.ColCount(), colunas) << lerArquivo(arquivo).toStdString();
        ASSERT_EQ(lida.RowCount(), std::max<int>(esperada.size() + 1, 2)) << lerArquivo(arquivo).toStdString();
        for (int r = 0; r < esperada.size(); ++r)
            ASSERT_EQ(lida.linha(r), esperada.at(r)) << "linha " << r << ": " << lerArquivo(arquivo).toStdString();
        EXPECT_TRUE(lida.linhaEmBranco(lida.RowCount() - 1));
    }
}

namespace {
// The file "Salvar" writes, row by row through the cell writer: the bytes every save must give.
QByteArray gravacaoEsperada(const TabelaContatos &t, const QString &separador, int &comNul, int &copiados)
{
    QByteArray esperado("\xEF\xBB\xBF");
    const QChar sep = separador.isEmpty() ? QChar(u';') : separador.at(0);
    for (int r = 0; r < t.RowCount(); ++r) {
        if (r > 0 && t.linhaEmBranco(r))
            continue;
        QString linha;
        for (int c = 0; c < t.ColCount(); ++c) {
            QString cel = t.celula(c, r);
            if (cel.contains(QChar(0))) {
                cel.remove(QChar(0));
                ++comNul;
            }
            if (!cel.isEmpty() || r == 0)
                EscritaCSV::acrescentarCelula(linha, cel, sep, true);
            if (c + 1 < t.ColCount())
                linha.append(separador);
        }
        esperado += (linha + QStringLiteral("\r\n")).toUtf8();
        ++copiados;
    }
    return esperado;
}
} // namespace

// Rows are formatted in blocks on every core and written in order: whatever the block size, the
// file is the one row-by-row writing gives, byte for byte, rows of one byte per character and
// rows of any character alike.
TEST_F(Salvar, blocosGravamOsMesmosBytes)
{
    const QStringList pedacos{"a", "Zé", "ÿ", "ç", "😀", QString(QChar(0xD800)), "\"", ";", "\t", "\r\n", " ",
                              QString(QChar(0)), "55 11 9", "||", "[enter]", "\x7f", "\xa0"};
    std::mt19937 gerador(20270102);
    auto sorteio = [&](int n) { return int(gerador() % unsigned(n)); };
    for (const QString &separador : {QStringLiteral(";"), QStringLiteral("\t"), QStringLiteral("||"), QString()}) {
        for (int caso = 0; caso < 12; ++caso) {
            const int colunas = 1 + sorteio(5);
            QList<QStringList> linhas;
            for (int r = 0, total = sorteio(60); r <= total; ++r) {
                QStringList l;
                for (int c = 0, n = sorteio(colunas + 1); c < n; ++c) {
                    QString cel;
                    for (int k = sorteio(4); k > 0; --k)
                        cel += pedacos.at(sorteio(int(pedacos.size())));
                    l << cel;
                }
                linhas << l;
            }
            t.substituirTudo(colunas, linhas);
            int comNulEsperado = 0, copiados = 0;
            const QByteArray esperado = gravacaoEsperada(t, separador, comNulEsperado, copiados);
            for (const int porBloco : {1, 2, 7, 0}) {
                SCOPED_TRACE(testing::Message() << "separador " << separador.toStdString() << " caso " << caso << " bloco " << porBloco);
                neg.setLinhasPorBlocoGravacao(porBloco);
                ASSERT_TRUE(neg.salvarComo(t, arquivo, true, separador));
                ASSERT_EQ(lerArquivo(arquivo), esperado);
                EXPECT_EQ(neg.celulasComNul(), comNulEsperado);
                EXPECT_EQ(progresso.legenda3, QStringLiteral("Copiados: ") + Texto::formatarContador(copiados));
            }
        }
    }
}

TEST_F(Salvar, sobreporPerguntaSalvoQuandoSilencioso)
{
    escreverArquivo(arquivo, "anterior");
    t.substituirTudo(1, {{"whatsapp"}, {"5511"}});
    // Answering Nao makes the save return false with the file untouched, yet falhaGravacao stays
    // empty: declining is not a write failure.
    mensagens.respostas.enqueue(ResultadoModal::Nao);
    EXPECT_FALSE(neg.salvarComo(t, arquivo, false, QStringLiteral(";")));
    EXPECT_EQ(mensagens.ultimo(), QStringLiteral("O arquivo já existe. Deseja sobrepor?"));
    EXPECT_EQ(lerArquivo(arquivo), QByteArray("anterior"));
    EXPECT_TRUE(neg.falhaGravacao().isEmpty());

    mensagens.respostas.enqueue(ResultadoModal::Sim);
    EXPECT_TRUE(neg.salvarComo(t, arquivo, false, QStringLiteral(";")));
    EXPECT_EQ(lerArquivo(arquivo), QByteArray("\xEF\xBB\xBF\"whatsapp\"\r\n\"5511\"\r\n"));

    // Forgets the earlier questions so that the check for an empty list speaks of the silent save
    // alone.
    mensagens.caixas.clear();
    t.setCelula(0, 1, QStringLiteral("5521"));
    EXPECT_TRUE(neg.salvarComo(t, arquivo, true, QStringLiteral(";")));
    EXPECT_TRUE(mensagens.caixas.isEmpty());
    EXPECT_TRUE(lerArquivo(arquivo).contains("5521"));
}

TEST_F(Salvar, cancelarOuPastaInvalidaNaoTocaNoArquivoAnterior)
{
    escreverArquivo(arquivo, "anterior");
    QList<QStringList> linhas{{"whatsapp"}};
    // Enough rows for the save to reach the fifth progress step, where the cancel is set.
    for (int i = 0; i < 1000; ++i)
        linhas.append({QString::number(5511900000000 + i)});
    t.substituirTudo(1, linhas);
    progresso.cancelarNoPasso = 5;
    EXPECT_FALSE(neg.salvarComo(t, arquivo, true, QStringLiteral(";")));
    // The cancel notice appears even in silent mode.
    EXPECT_EQ(mensagens.ultimo(), QStringLiteral("Procedimento cancelado"));
    EXPECT_EQ(lerArquivo(arquivo), QByteArray("anterior"));
    // The folder listing must show the earlier file alone, with no half-written one beside it.
    EXPECT_EQ(QDir(pastas.noAtual(QString())).entryList(QDir::Files), QStringList{"lista.txt"});
    EXPECT_TRUE(t.visivel());

    // A folder that cannot exist (its parent is a file): nothing written, and the reason is kept.
    progresso.cancelarNoPasso = 0;
    // Drops the cancel notice, so that the later check proves the silent failure opened no box.
    mensagens.caixas.clear();
    // Uses the existing lista.txt as if it were a folder, so the target folder can't be created.
    EXPECT_FALSE(neg.salvarComo(t, arquivo + QStringLiteral("/dentro/lista.txt"), true, QStringLiteral(";")));
    EXPECT_FALSE(neg.falhaGravacao().isEmpty());
    EXPECT_TRUE(mensagens.caixas.isEmpty());
    EXPECT_EQ(lerArquivo(arquivo), QByteArray("anterior"));
}

namespace {
// The process dies in the middle of a save, after megabytes of the new list were written.
class ProgressoQueMata : public ProgressoFalso
{
public:
    // Calls the base first so that passos already includes the current step when it is compared.
    // SIGKILL cannot be caught, so no destructor or cleanup code gets to run after it.
    void stepProgress(const QString &a, const QString &b, const QString &c) override
    {
        ProgressoFalso::stepProgress(a, b, c);
        if (passos == 1500)
            std::raise(SIGKILL);
    }
};
} // namespace

TEST_F(Salvar, processoMortoNoMeioDaGravacaoDeixaOArquivoAnterior)
{
    // This style runs the death test in a newly started process instead of continuing in a forked
    // copy.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    escreverArquivo(arquivo, "anterior");
    QList<QStringList> linhas{{"nome", "whatsapp"}};
    // The list has to be long enough for the save to reach progress step 1500.
    for (int i = 0; i < 200000; ++i)
        linhas.append({QStringLiteral("Contato número %1").arg(i), QString::number(5511900000000 + i)});
    t.substituirTudo(2, linhas);
    // Passes when the child dies by SIGKILL. If the save finished before step 1500, std::exit(0)
    // would end the child normally and the expectation would fail.
    EXPECT_EXIT(
        {
            ProgressoQueMata mata;
            CLNegGrid outro(mensagens, seletores, mata, area, pastas.pastas());
            outro.salvarComo(t, arquivo, true, QStringLiteral(";"));
            std::exit(0);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    EXPECT_EQ(lerArquivo(arquivo), QByteArray("anterior"));
}

// Adds a slash when the folder lacks one and the extension when the name does not already end in
// it. That comparison is case-sensitive, so "LISTA.TXT" becomes "LISTA.TXT.txt". An empty name
// gives an empty path.
TEST(CaminhoSalvar, extensaoSoQuandoFalta)
{
    EXPECT_EQ(Seletores::caminhoSalvar(QStringLiteral("/l"), QStringLiteral("lista"), QStringLiteral(".txt")), QStringLiteral("/l/lista.txt"));
    EXPECT_EQ(Seletores::caminhoSalvar(QStringLiteral("/l/"), QStringLiteral("lista.txt"), QStringLiteral(".txt")), QStringLiteral("/l/lista.txt"));
    EXPECT_EQ(Seletores::caminhoSalvar(QStringLiteral("/l/"), QStringLiteral("LISTA.TXT"), QStringLiteral(".txt")), QStringLiteral("/l/LISTA.TXT.txt"));
    EXPECT_EQ(Seletores::caminhoSalvar(QStringLiteral("/l/"), QString(), QStringLiteral(".txt")), QString());
}
