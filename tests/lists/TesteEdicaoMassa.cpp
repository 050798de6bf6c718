/*
 * Checks the bulk edits of one column: adding a prefix or suffix, replacing, changing case,
 * removing repeated or blank rows, and merging two columns. A test loads values under a one-cell
 * header, runs an edit, then compares the values, the edited mark and the progress legends.
 * Removal works in two stages, first deciding which rows stay and then rewriting the table, and
 * several tests cancel in one or the other. Plain rules and merge modes run as parameter tables,
 * while cancelling and stepping in blocks use progress fakes of their own.
 */
#include "lists/CLEdicaoMassa.h"
#include "lists/TabelaContatos.h"
#include "support/ImpressaoQt.h"
#include "support/MensagensFalsas.h"
#include "support/ProgressoFalso.h"

#include <gtest/gtest.h>

namespace {
using Caso = CLEdicaoMassa::Caso;

// Each value becomes a one-cell row below the header, so the value at list index i sits in table
// row i + 1.
QList<QStringList> comCabecalho(const QStringList &valores)
{
    QList<QStringList> linhas{{QStringLiteral("nome")}};
    for (const QString &v : valores)
        linhas.append(QStringList{v});
    return linhas;
}

// Returns one column without its header, so results can be compared directly with the list that
// was loaded.
QStringList dados(const TabelaContatos &t, int coluna = 0)
{
    QStringList saida;
    for (int r = 1; r < t.RowCount(); ++r)
        saida.append(t.celula(coluna, r));
    return saida;
}

// Cancels the first time the given stage steps.
class ProgressoCancelaEm : public ProgressoFalso
{
public:
    explicit ProgressoCancelaEm(QString etapa) : etapa(std::move(etapa)) {}
    void stepProgress(const QString &a, const QString &b, const QString &c) override
    {
        // The fake does its own bookkeeping first; the flag is raised afterwards, for the caller
        // to find once this step returns.
        ProgressoFalso::stepProgress(a, b, c);
        // The stage is recognised by its exact title, so the text given to the constructor must
        // match the one the operation sets.
        if (operacao == etapa)
            gCancelou = true;
    }
    QString etapa;
};

class EdicaoMassa : public ::testing::Test
{
protected:
    // A fresh load must leave the table unmarked as edited: tests of edits that change nothing
    // check for that right after loading.
    void carregar(const QStringList &valores) { t.substituirTudo(1, comCabecalho(valores)); }

    MensagensFalsas mensagens;
    ProgressoFalso progresso;
    // Uses the two fakes above it, which therefore have to be declared, and so built, first.
    CLEdicaoMassa edicao{mensagens, progresso};
    TabelaContatos t;
};

struct CasoRegra
{
    const char *nome;
    // The case table is built before any fixture exists, so a case cannot capture the editor or
    // the table. It gets both as arguments when the test runs.
    std::function<void(CLEdicaoMassa &, TabelaContatos &)> aplicar;
    QStringList antes;
    QStringList depois;
};
void PrintTo(const CasoRegra &c, std::ostream *os) { *os << c.nome; }

class RegrasEdicao : public EdicaoMassa, public ::testing::WithParamInterface<CasoRegra>
{
};
} // namespace

// Runs one rule on column 0 of a new fixture, so an option switched on by one case does not carry
// over to the next.
TEST_P(RegrasEdicao, aplicaARegraEmCadaCelula)
{
    carregar(GetParam().antes);
    GetParam().aplicar(edicao, t);
    EXPECT_EQ(dados(t), GetParam().depois);
    EXPECT_TRUE(t.visivel());
    // Any cell changed marks the list edited; a rule that changed nothing leaves it as it was.
    EXPECT_EQ(t.editado(), GetParam().antes != GetParam().depois);
}

// Several rules also trim: " a " with an empty search text becomes "a", and "- 5 -" without
// hyphens becomes "5". For proper names, short words such as DA, de, di and do keep the case they
// were typed in, and double spaces survive. The first-name rule leaves a cell with a single word
// alone, so "ana" stays while "ana maria" becomes "Ana".
INSTANTIATE_TEST_SUITE_P(
    Casos, RegrasEdicao,
    ::testing::Values(
        CasoRegra{"comecoSeNaoExistir",
                  [](CLEdicaoMassa &e, TabelaContatos &t) {
                      // With the option on, a cell that already starts with the prefix is left
                      // alone, and an empty cell becomes the prefix itself. With it off, as in
                      // comecoSempre, 5511 turns into 555511.
                      e.ckbComecoExistir = true;
                      e.utilAdicionarComeco(t, 0, QStringLiteral("55"));
                  },
                  {"11999990000", "5511999990000", "", " 21988887777 "},
                  {"5511999990000", "5511999990000", "55", "5521988887777"}},
        CasoRegra{"comecoJaExisteEmTodas",
                  [](CLEdicaoMassa &e, TabelaContatos &t) {
                      // Here both values already have the prefix, one of them being nothing else,
                      // so the table must not be marked edited.
                      e.ckbComecoExistir = true;
                      e.utilAdicionarComeco(t, 0, QStringLiteral("55"));
                  },
                  {"5511999990000", "55"}, {"5511999990000", "55"}},
        CasoRegra{"comecoSempre", [](CLEdicaoMassa &e, TabelaContatos &t) { e.utilAdicionarComeco(t, 0, QStringLiteral("55")); },
                  {"5511"}, {"555511"}},
        CasoRegra{"fimSeNaoExistirIgnoraCaixa",
                  [](CLEdicaoMassa &e, TabelaContatos &t) {
                      // The ending is compared without regard to case, so loja.COM does not get a
                      // second ending.
                      e.ckbFimExistir = true;
                      e.utilAdicionarFim(t, 0, QStringLiteral(".com"));
                  },
                  {"loja.COM", "loja", ""}, {"loja.COM", "loja.com", ".com"}},
        CasoRegra{"substituirSemCaixa",
                  [](CLEdicaoMassa &e, TabelaContatos &t) { e.utilSubstituirColuna(t, 0, QStringLiteral("SILVA"), QStringLiteral("Souza")); },
                  {"Ana silva", "", "  Silva  "}, {"Ana Souza", "", "Souza"}},
        CasoRegra{"substituirHifenPorNada",
                  [](CLEdicaoMassa &e, TabelaContatos &t) { e.utilSubstituirColuna(t, 0, QStringLiteral("-"), QString()); },
                  {"11-9999-0000", "- 5 -"}, {"1199990000", "5"}},
        CasoRegra{"substituirVazioSoApara",
                  [](CLEdicaoMassa &e, TabelaContatos &t) { e.utilSubstituirColuna(t, 0, QString(), QStringLiteral("x")); },
                  {" a "}, {"a"}},
        CasoRegra{"definirInclusiveVazio", [](CLEdicaoMassa &e, TabelaContatos &t) { e.utilDefinirColuna(t, 0, QString()); },
                  {"a", "b"}, {"", ""}},
        CasoRegra{"minusculasComAcentos", [](CLEdicaoMassa &e, TabelaContatos &t) { e.utilAlterarCase(t, 0, Caso::Minusculas); },
                  {"JOÃO ÂNGELO", "ÉRICA"}, {"joão ângelo", "érica"}},
        CasoRegra{"maiusculasComAcentos", [](CLEdicaoMassa &e, TabelaContatos &t) { e.utilAlterarCase(t, 0, Caso::Maiusculas); },
                  {"joão ç", ""}, {"JOÃO Ç", ""}},
        CasoRegra{"nomeProprio", [](CLEdicaoMassa &e, TabelaContatos &t) { e.utilAlterarCase(t, 0, Caso::NomeProprio); },
                  {"MARIA DA SILVA", "joão  pedro", "ana de souza di tal do céu", "ÉRICA ÂNGELA"},
                  {"Maria DA Silva", "João  Pedro", "Ana de Souza di Tal do Céu", "Érica Ângela"}},
        CasoRegra{"primeiroNome", [](CLEdicaoMassa &e, TabelaContatos &t) { e.utilPrimeiroNome(t, 0); },
                  {"ana maria", "ana", "  joão silva", "ÉRICA", "   "}, {"Ana", "ana", "João", "ÉRICA", "   "}}),
    [](const auto &info) { return std::string(info.param.nome); });

TEST_F(EdicaoMassa, repetidosIgnoramCaixaEVaziosContamComoValor)
{
    // Cells are compared trimmed and without case, and the first of each group stays. Row 2
    // repeats Ana, the single space repeats the empty cell, and "ANA " repeats Ana again, which
    // makes three.
    carregar({"Ana", "ana", "", "Bia", " ", "ANA "});
    edicao.utilDeletarColunaRepetida(t, 0);
    EXPECT_EQ(dados(t), (QStringList{"Ana", "", "Bia"}));
    EXPECT_EQ(progresso.legenda3, QStringLiteral("Repetidos: 3"));
    EXPECT_TRUE(progresso.concluido);
    EXPECT_TRUE(t.editado());
    EXPECT_EQ(t.celula(0, 0), QStringLiteral("nome"));
}

TEST_F(EdicaoMassa, repetidosDeNumeroComparamOsDigitos)
{
    // A phone number matches with or without punctuation, the country code 55 or a leading 0, so
    // rows 3, 4, 5 and 7 are repeats, and ANA is the fifth. The ten-digit 1187000013 lacks a 9 and
    // counts as another number. 10.00 and 1000 stay apart, so punctuation is not ignored in just
    // any cell with digits.
    carregar({"+55 (11) 98700-0013", "Ana", "5511987000013", "11 98700-0013", "(011) 98700-0013", "2134567890",
              "+55 21 3456-7890", "1187000013", "ANA", "10.00", "1000"});
    edicao.utilDeletarColunaRepetida(t, 0);
    EXPECT_EQ(dados(t), (QStringList{"+55 (11) 98700-0013", "Ana", "2134567890", "1187000013", "10.00", "1000"}));
    EXPECT_EQ(progresso.legenda3, QStringLiteral("Repetidos: 5"));
}

TEST_F(EdicaoMassa, selecionadosSoTocamAFaixa)
{
    QStringList valores;
    for (int i = 1; i <= 12; ++i)
        valores.append(QStringLiteral("v%1").arg(i % 3));
    carregar(valores);
    // Limits the edit to the selected rows. Rows outside are neither removed nor counted as seen:
    // v2 in row 5 stays although row 2 holds it too.
    edicao.emTudo = false;
    t.setSelecao(Selecao{0, 5, 0, 10});
    edicao.utilDeletarColunaRepetida(t, 0);
    // Rows 5..10 hold v2 v0 v1 v2 v0 v1: the last three go; rows 1..4 and 11.. stay in place.
    EXPECT_EQ(dados(t), (QStringList{"v1", "v2", "v0", "v1", "v2", "v0", "v1", "v2", "v0"}));
}

TEST_F(EdicaoMassa, vaziasRemovidasDeixamCabecalhoEUmaLinha)
{
    carregar({"a", "b"});
    edicao.utilDeletarColunaVazia(t, 0);
    EXPECT_FALSE(t.editado()) << "nothing to remove";
    // A cell with just a space counts as blank, so two of the four rows go, and the final legend
    // gives the number left.
    carregar({"a", "", " ", "b"});
    edicao.utilDeletarColunaVazia(t, 0);
    EXPECT_EQ(dados(t), (QStringList{"a", "b"}));
    EXPECT_TRUE(t.editado());
    EXPECT_EQ(progresso.legenda3, QStringLiteral("Lista final: 2"));
    // With each row blank, one is still kept, so the table does not shrink to its header alone.
    carregar({"", " "});
    edicao.utilDeletarColunaVazia(t, 0);
    EXPECT_EQ(t.RowCount(), 2);
    EXPECT_EQ(t.celula(0, 0), QStringLiteral("nome"));
    EXPECT_TRUE(t.linhaEmBranco(1));
}

TEST_F(EdicaoMassa, cancelarAoDecidirNaoMudaNada)
{
    carregar({"a", "a", "", "a"});
    // By the third step row 2 is already known to be a repeat, but rows are not touched until the
    // deciding stage is through, so the cancel leaves all four.
    progresso.cancelarNoPasso = 3;
    edicao.utilDeletarColunaRepetida(t, 0);
    EXPECT_EQ(dados(t), (QStringList{"a", "a", "", "a"}));
    EXPECT_FALSE(progresso.concluido);
    EXPECT_FALSE(t.editado());
}

// The window shows legends only now and then; between, the steps go in blocks: every row is
// still stepped once, the count shown is the count so far, and a cancel still changes nothing.
TEST_F(EdicaoMassa, passosEmBlocosEntreAsPinturas)
{
    // Legends again 700 steps after the last ones shown.
    class ProgressoQuePintaAsVezes : public ProgressoFalso
    {
    public:
        // The operation asks this to choose between a single step with legends and a block of
        // steps without them.
        bool mostraLegendasAgora() const override { return passos >= proxima; }
        void stepProgress(const QString &a, const QString &b, const QString &c) override
        {
            ProgressoFalso::stepProgress(a, b, c);
            // Steps inside a block come with an empty third legend. Just a step that shows legends
            // moves the next showing 700 steps on.
            if (!c.isEmpty()) {
                proxima = passos + 700;
                ultimaLegenda3 = c;
            }
        }
        void setProgress(const QString &o, qint64 m, const QString &a, const QString &b, const QString &c) override
        {
            // Has to be read before the base call, because the fake counts from zero after each
            // start. Each entry is thus the number of steps taken in the stage that just ended.
            passosPorEtapa.append(passos);
            ProgressoFalso::setProgress(o, m, a, b, c);
        }
        // Zero makes the very first row show its legends. It is not reset between stages: after
        // row 2,051 it stands at 2,751, which the 1,000 steps of the rewriting stage do not reach.
        qint64 proxima = 0;
        QString ultimaLegenda3;
        QList<qint64> passosPorEtapa;
    };
    QStringList valores;
    // The numbers 0 to 999 three times over, so the first 1,000 rows stay and the other 2,000 are
    // repeats.
    for (int i = 0; i < 3000; ++i)
        valores.append(QString::number(i % 1000));
    const QStringList primeiros = valores.mid(0, 1000);
    // Zero means the run is not cancelled; 1,500 falls inside a block.
    for (const qint64 cancelarEm : {0, 1500}) {
        ProgressoQuePintaAsVezes p;
        p.cancelarNoPasso = cancelarEm;
        CLEdicaoMassa e(mensagens, p);
        carregar(valores);
        e.utilDeletarColunaRepetida(t, 0);
        if (cancelarEm > 0) {
            EXPECT_EQ(dados(t), valores);
            // A cancel is noticed when the running block ends, so it may come up to 1,024 steps
            // late.
            EXPECT_LE(p.passos, cancelarEm + 1024);
            continue;
        }
        EXPECT_EQ(dados(t), primeiros);
        // Each row walked once, then each row kept once (the fake counts from its last start).
        EXPECT_EQ(p.passosPorEtapa.last(), 3000);
        EXPECT_EQ(p.passos, 1000);
        // Legends at rows 1, 1,026 and 2,051 (one block of 1,024 after each); at row 2,051 the
        // repeats so far are rows 1,001 to 2,051.
        EXPECT_EQ(p.historicoLegenda2, (QStringList{"Processadas: 1", "Processadas: 1.026", "Processadas: 2.051"}));
        // The last legend shown by a step stops at 1,051, while the total left in legenda3 at the
        // end is the full 2,000.
        EXPECT_EQ(p.ultimaLegenda3, QStringLiteral("Repetidos: 1.051"));
        EXPECT_EQ(p.legenda3, QStringLiteral("Repetidos: 2.000"));
    }
}

TEST_F(EdicaoMassa, cancelarAoReescreverNaoPerdeLinhas)
{
    // Lets the deciding stage finish and raises the cancel during the rewriting. By then the
    // choice of rows is made, so the removal is completed and a, b and c all survive.
    ProgressoCancelaEm cancela(QStringLiteral("Atualizando tabela de dados.."));
    CLEdicaoMassa e(mensagens, cancela);
    carregar({"a", "", "b", "", "c"});
    e.utilDeletarColunaVazia(t, 0);
    EXPECT_EQ(dados(t), (QStringList{"a", "b", "c"}));
    EXPECT_FALSE(cancela.cancelou());
}

TEST_F(EdicaoMassa, semColunaBaseMostraErro)
{
    carregar({"a"});
    // A column of -1 means none is chosen: the edit stops with a message before touching a cell.
    edicao.utilAlterarCase(t, -1, Caso::Maiusculas);
    EXPECT_EQ(mensagens.ultimo(), QStringLiteral("Houve uma inconsistência no processamento. Você precisa definir a coluna que servirá "
                                                 "de base para essa operação"));
    EXPECT_EQ(dados(t), QStringList{"a"});
}

TEST_F(EdicaoMassa, legendasDoProgresso)
{
    carregar({"a", "b"});
    edicao.utilAlterarCase(t, 0, Caso::Maiusculas);
    // This fake gets legends at each step, so both rows appear in the history.
    EXPECT_EQ(progresso.historicoLegenda2, (QStringList{"Processadas: 1", "Processadas: 2"}));
    EXPECT_EQ(progresso.legenda1, QStringLiteral("Total de linhas: 2"));
    EXPECT_EQ(progresso.operacao, QStringLiteral("Fim da operação"));
}

struct CasoFusao
{
    const char *nome;
    CLEdicaoMassa::Fusao modo;
    QStringList destino;
};
void PrintTo(const CasoFusao &c, std::ostream *os) { *os << c.nome; }
class Fusao : public EdicaoMassa, public ::testing::WithParamInterface<CasoFusao>
{
};

TEST_P(Fusao, copiaOuJuntaAOrigem)
{
    // Row by row, both columns are filled, then just the source, then just the destination, which
    // is where the three modes differ.
    t.substituirTudo(2, {{"nome", "sobrenome"}, {"Ana", "Silva"}, {"", "Souza"}, {"Bia", ""}});
    // The source column comes before the destination, and the last argument says whether the
    // source is deleted afterwards.
    EXPECT_TRUE(edicao.fundirColunas(t, 1, 0, GetParam().modo, false));
    EXPECT_EQ(dados(t, 0), GetParam().destino);
    EXPECT_TRUE(t.editado());
    EXPECT_EQ(mensagens.ultimo(), QStringLiteral("A fusão foi efetuada"));
    EXPECT_EQ(t.ColCount(), 2);
}

// NaoCopiar fills just empty destination cells. Copiar overwrites, but an empty source leaves the
// destination alone, so Bia stays. Juntar puts a space between the two values only when both are
// there.
INSTANTIATE_TEST_SUITE_P(Modos, Fusao,
                         ::testing::Values(CasoFusao{"naoCopiar", CLEdicaoMassa::Fusao::NaoCopiar, {"Ana", "Souza", "Bia"}},
                                           CasoFusao{"copiar", CLEdicaoMassa::Fusao::Copiar, {"Silva", "Souza", "Bia"}},
                                           CasoFusao{"juntar", CLEdicaoMassa::Fusao::Juntar, {"Ana Silva", "Souza", "Bia"}}),
                         [](const auto &info) { return std::string(info.param.nome); });

TEST_F(EdicaoMassa, fusaoApagaAOrigemEExigeAsDuasColunas)
{
    t.substituirTudo(2, {{"nome", "sobrenome"}, {"Ana", "Silva"}});
    // A missing source is refused before anything changes, so the valid call after it still finds
    // both columns.
    EXPECT_FALSE(edicao.fundirColunas(t, -1, 0, CLEdicaoMassa::Fusao::Juntar, true));
    EXPECT_EQ(mensagens.ultimo(), QStringLiteral("A coluna de origem e de destino precisam ser definidas"));
    EXPECT_TRUE(edicao.fundirColunas(t, 1, 0, CLEdicaoMassa::Fusao::Juntar, true));
    EXPECT_EQ(t.ColCount(), 1);
    EXPECT_EQ(t.celula(0, 1), QStringLiteral("Ana Silva"));
}

TEST_F(EdicaoMassa, fusaoCanceladaAvisa)
{
    t.substituirTudo(2, {{"a", "b"}, {"", "1"}, {"", "2"}, {"", "3"}});
    // A merge writes straight into the cells as it goes, unlike a removal, so the row done before
    // the cancel keeps its new value. The source column is not deleted although that was asked
    // for, as rows 2 and 3 have not been merged yet.
    progresso.cancelarNoPasso = 1;
    EXPECT_FALSE(edicao.fundirColunas(t, 1, 0, CLEdicaoMassa::Fusao::Copiar, true));
    EXPECT_EQ(mensagens.ultimo(), QStringLiteral("Processamento cancelado"));
    EXPECT_EQ(dados(t, 0), (QStringList{"1", "", ""}));
    EXPECT_TRUE(t.editado()) << "the row merged before the cancel stays merged";
    EXPECT_EQ(t.ColCount(), 2);
}
