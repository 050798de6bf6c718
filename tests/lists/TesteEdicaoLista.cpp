/*
 * Checks what pasting, copying, deleting, swapping and duplicating do to a contact table whose row
 * 0 is the header. Each test loads the table, sets a selection or queues a column answer where the
 * operation needs one, calls the grid logic once or more, then reads back the table. The
 * clipboard, messages, column pickers and progress are in-memory fakes shared through the fixture,
 * so their texts and step counts can be compared too. Selections are given as left column, top
 * row, right column, bottom row, and cells as column before row.
 */
#include "core/AreaTransferencia.h"
#include "lists/CLNegGrid.h"
#include "lists/TabelaContatos.h"
#include "support/ImpressaoQt.h"
#include "support/MensagensFalsas.h"
#include "support/PastasTemporarias.h"
#include "support/ProgressoFalso.h"
#include "support/SeletoresFalsos.h"

#include <gtest/gtest.h>

namespace {
class Edicao : public ::testing::Test
{
protected:
    // Starts at row 1, so the header is left out. Whole rows are compared, which means a change in
    // the number of columns fails a test as well.
    QList<QStringList> dados() const
    {
        QList<QStringList> saida;
        for (int r = 1; r < t.RowCount(); ++r)
            saida.append(t.linha(r));
        return saida;
    }

    PastasTemporarias pastas;
    MensagensFalsas mensagens;
    SeletoresFalsos seletores;
    ProgressoFalso progresso;
    AreaTransferenciaMemoria area;
    // Members are built in declaration order, so the fakes and the temporary folders handed over
    // here must stay declared above this one.
    CLNegGrid neg{mensagens, seletores, progresso, area, pastas.pastas()};
    TabelaContatos t;
};

struct CasoColar
{
    // Becomes part of the test name, so it must be unique within the suite and hold just letters
    // and digits.
    const char *nome;
    QList<QStringList> antes; // header first
    QString texto;
    QList<QStringList> depois; // header first
};
// GoogleTest finds this by argument lookup and prints the case name in a failure instead of the
// raw bytes of the struct.
void PrintTo(const CasoColar &c, std::ostream *os) { *os << c.nome; }

class Colar : public Edicao, public ::testing::WithParamInterface<CasoColar>
{
};
} // namespace

TEST_P(Colar, colaNoFimDaTabela)
{
    const CasoColar &caso = GetParam();
    // The table is loaded with the width of its widest row. An empty list stands for a blank row
    // and adds nothing, so the count starts at 1: {{"whatsapp"}, {}} loads one column and two
    // rows.
    int colunas = 1;
    for (const QStringList &l : caso.antes)
        colunas = std::max(colunas, static_cast<int>(l.size()));
    t.substituirTudo(colunas, caso.antes);
    neg.executarColar(t, caso.texto, false, QString());
    // The header is compared here as well, because a wide paste also stretches row 0: four pasted
    // fields turn a two-column header into a, b and two empty cells.
    QList<QStringList> tudo{t.linha(0)};
    tudo += dados();
    EXPECT_EQ(tudo, caso.depois);
    EXPECT_TRUE(t.visivel());
}

// A wholly blank row 1 is replaced by the first pasted line, but one with a value in any column
// stays, as {"", "x"} does. Tab and semicolon both divide fields, and quotes are dropped without
// protecting a separator, so "x";"y;z" fills three cells. Text of nothing but white space adds no
// row, and the empty second column is gone from the expected table.
INSTANTIATE_TEST_SUITE_P(
    Regras, Colar,
    ::testing::Values(
        CasoColar{"tresLinhasNaTabelaZerada", {{"whatsapp"}, {}}, "nome\tfone\r\nAna\t5511\r\nBia\t5521\r\n",
                  {{"whatsapp", ""}, {"nome", "fone"}, {"Ana", "5511"}, {"Bia", "5521"}}},
        CasoColar{"linhaUmComDadosFica", {{"a", "b"}, {"", "x"}}, "1\t2", {{"a", "b"}, {"", "x"}, {"1", "2"}}},
        CasoColar{"alargaATabela", {{"a", "b"}, {"1", "2"}}, "p;q;r;s\n", {{"a", "b", "", ""}, {"1", "2", "", ""}, {"p", "q", "r", "s"}}},
        CasoColar{"aspasSaemESeparadorDentroDelasDivide", {{"a", "b", "c"}, {"1", "2", "3"}}, "\"x\";\"y;z\"",
                  {{"a", "b", "c"}, {"1", "2", "3"}, {"x", "y", "z"}}},
        CasoColar{"semSeparadorCadaLinhaNaColunaZero", {{"whatsapp"}, {}}, "5511\n5521 \n", {{"whatsapp"}, {"5511"}, {"5521"}}},
        CasoColar{"textoEmBrancoNaoAdiciona", {{"whatsapp", ""}, {"1", ""}}, " \r\n\t", {{"whatsapp"}, {"1"}}}),
    [](const ::testing::TestParamInfo<CasoColar> &info) { return std::string(info.param.nome); });

TEST_F(Edicao, colarMostraProgressoECancelarGuardaOColado)
{
    t.substituirTudo(1, {{"whatsapp"}, {}});
    QStringList linhas;
    for (int i = 0; i < 100; ++i)
        linhas << QString::number(5511900000000 + i);
    // Progress steps once per ten lines, starting with the first, so the third step falls at 20
    // lines done. The line in hand is still added, which makes 21 pasted rows.
    progresso.cancelarNoPasso = 3;
    neg.executarColar(t, linhas.join(QLatin1Char('\n')), false, QString());
    EXPECT_EQ(progresso.historicoLegenda2, (QStringList{"Processados: ", "Processados: 10", "Processados: 20"}));
    EXPECT_EQ(mensagens.ultimo(), QStringLiteral("Operação cancelada"));
    // The flag must be down again once the operation ends, or the next one would start out
    // cancelled.
    EXPECT_FALSE(progresso.cancelou());
    // Header, the blank row the table began with, and 21 pasted rows make 23. A cancelled paste
    // does not remove that blank row.
    EXPECT_EQ(t.RowCount(), 2 + 21);
}

TEST_F(Edicao, copiarSelecaoComCelulaVazia)
{
    t.substituirTudo(4, {{"a", "b", "c", "d"}, {"1", "", "3", "x"}, {"4", "5", "6", "y"}});
    // Columns 0 to 2 of rows 1 and 2, so column d stays out. The empty cell still gets its tab,
    // which keeps later values in their columns, and the last line ends in a line break too.
    t.setSelecao(Selecao{0, 1, 2, 2});
    EXPECT_EQ(neg.copiarSelecionados(t, true), QStringLiteral("1\t\t3\r\n4\t5\t6\r\n"));
    neg.copiarSelecionados(t, false);
    EXPECT_EQ(area.texto(), QStringLiteral("1\t\t3\r\n4\t5\t6\r\n"));
}

TEST_F(Edicao, apagarLinhasInteirasOuConteudo)
{
    t.substituirTudo(2, {{"a", "b"}, {"1", "x"}, {"2", "x"}, {"3", "x"}, {"4", "x"}, {"5", "x"}});
    // The selection spans both columns, so rows 2 to 4 are removed whole instead of being emptied.
    t.setSelecao(Selecao{0, 2, 1, 4});
    neg.deletarConteudoSelecionado(t);
    EXPECT_EQ(dados(), (QList<QStringList>{{"1", "x"}, {"5", "x"}}));
    EXPECT_EQ(t.Row(), 1);

    // With just one of the two columns selected, the same call empties the cells and keeps the
    // rows.
    t.setSelecao(Selecao{1, 1, 1, 2});
    neg.deletarConteudoSelecionado(t);
    EXPECT_EQ(dados(), (QList<QStringList>{{"1", ""}, {"5", ""}}));

    // Deleting rows needs no full-width selection: one selected cell is enough to take its whole
    // row away.
    t.setSelecao(Selecao{0, 2, 0, 2});
    neg.deletarLinhasSelecionados(t);
    EXPECT_EQ(dados(), (QList<QStringList>{{"1", ""}}));
    // This is the last data row, selected across its full width. It is emptied and kept, since the
    // table holds on to a header and one row below it.
    t.setSelecao(Selecao{0, 1, 1, 1});
    neg.deletarConteudoSelecionado(t);
    EXPECT_EQ(t.RowCount(), 2);
    EXPECT_TRUE(t.linhaEmBranco(1));
}

TEST_F(Edicao, apagarLinhasVoltaParaALinhaDeCima)
{
    t.substituirTudo(1, {{"a"}, {"1"}, {"2"}, {"3"}, {"4"}});
    t.setSelecao(Selecao{0, 3, 0, 4});
    neg.deletarLinhasSelecionados(t);
    EXPECT_EQ(dados(), (QList<QStringList>{{"1"}, {"2"}}));
    // Rows 3 and 4 are gone, so the current row moves to 2, the one just above the removed range.
    EXPECT_EQ(t.Row(), 2);
    // Every data row selected: the table keeps one blank row.
    t.setSelecao(Selecao{0, 1, 0, 2});
    neg.deletarLinhasSelecionados(t);
    EXPECT_EQ(t.RowCount(), 2);
    EXPECT_TRUE(t.linhaEmBranco(1));
    EXPECT_EQ(t.celula(0, 0), QStringLiteral("a"));
}

TEST_F(Edicao, trocarPosicaoExigeDuasColunasVizinhas)
{
    t.substituirTudo(3, {{"a", "b", "c"}, {"1", "2", "3"}, {"4", "5", "6"}});
    // Three columns are selected, so the swap is refused with a message and the data stays as it
    // was.
    t.setSelecao(Selecao{0, 1, 2, 2});
    neg.trocarPosicao(t);
    EXPECT_TRUE(mensagens.ultimo().startsWith(QStringLiteral("É necessário selecionar dados de apenas duas colunas")));
    EXPECT_EQ(dados(), (QList<QStringList>{{"1", "2", "3"}, {"4", "5", "6"}}));

    // Columns 1 and 2 of row 2 alone: 5 and 6 change places while row 1 keeps its order.
    t.setSelecao(Selecao{1, 2, 2, 2});
    neg.trocarPosicao(t);
    EXPECT_EQ(dados(), (QList<QStringList>{{"1", "2", "3"}, {"4", "6", "5"}}));
    EXPECT_EQ(progresso.operacao, QStringLiteral("Alterando posição dos dados..."));
    // One row was swapped, yet the legend reads 2, so its number is not a count of swapped rows.
    EXPECT_EQ(progresso.historicoLegenda2, QStringList{"Processados: 2"});
}

TEST_F(Edicao, duplicarECopiarColuna)
{
    t.substituirTudo(2, {{"nome", ""}, {"Ana", "5511"}, {"Bia", "5521"}});
    // The current column is what the picker must offer as its default, checked below through
    // ultimoDefault.
    t.setCelulaAtual(1, 1);
    seletores.colunas.enqueue(1);
    neg.duplicarColuna(t);
    EXPECT_EQ(seletores.ultimoTitulo, QStringLiteral("Coluna a ser duplicada:"));
    EXPECT_EQ(seletores.ultimoDefault, 1);
    // Column 1 has a blank header, so the copy is named after its position counted from 1, giving
    // 2 for index 1.
    EXPECT_EQ(t.coluna(2), (QStringList{"Coluna 2 (cópia)", "5511", "5521"}));
    EXPECT_TRUE(t.editado());
    seletores.colunas.enqueue(1);
    // Changing the source before duplicating again shows that the existing copy is refreshed with
    // new values.
    t.setCelula(1, 1, QStringLiteral("novo"));
    neg.duplicarColuna(t);
    EXPECT_EQ(t.ColCount(), 3); // the copy is overwritten, not made again
    EXPECT_EQ(t.celula(2, 1), QStringLiteral("novo"));

    seletores.colunas.enqueue(0);
    neg.copiarColuna(t);
    EXPECT_EQ(seletores.ultimoTitulo, QStringLiteral("Copiar coluna:"));
    // The header is copied along with the values, and each cell ends in a line break.
    EXPECT_EQ(area.texto(), QStringLiteral("nome\r\nAna\r\nBia\r\n"));
    EXPECT_TRUE(mensagens.ultimo().startsWith(QStringLiteral("Os dados da coluna foram copiados")));

    seletores.colunas.enqueue(0);
    neg.excluirColunaEscolhida(t);
    EXPECT_EQ(seletores.ultimoTitulo, QStringLiteral("Coluna a ser excluída:"));
    EXPECT_EQ(t.linha(0), (QStringList{"", "Coluna 2 (cópia)"}));
}

// A paste of a million rows is made rows on every core: the same rows, steps and legends as a
// small paste of the same lines gives, and a cancel keeps a beginning of them.
TEST_F(Edicao, colarGrandeDaOMesmoQueColarPequeno)
{
    // One unit holds five lines ended by CRLF, LF, CR, LF and LF. They cover quotes, a trailing
    // separator, blank fields, a four-field line, a character of two UTF-16 units and an empty
    // line, which counts as a row here.
    const QString unidade = QStringLiteral("Ana \"Zé\";5511;\r\n ; \njoão;;5521;extra\rsó \U0001F600\n\n");
    t.substituirTudo(1, {{"whatsapp"}, {}});
    neg.executarColar(t, unidade, true, QString());
    const QList<QStringList> pequena = dados();
    ASSERT_EQ(pequena.size(), 5);
    // Repeats the unit until the text just passes 2^20 UTF-16 units: at 44 units each that is
    // 23,832 copies, or 119,160 rows.
    const int vezes = (1 << 20) / int(unidade.size()) + 1;
    QList<QStringList> esperado;
    for (int i = 0; i < vezes; ++i)
        esperado += pequena;
    const qint64 linhas = 5LL * vezes;

    t.substituirTudo(1, {{"whatsapp"}, {}});
    neg.executarColar(t, unidade.repeated(vezes), false, QString());
    EXPECT_EQ(t.ColCount(), 4);
    EXPECT_EQ(dados(), esperado);
    // One step per ten lines, rounded up: 119,160 rows give 11,916 steps.
    EXPECT_EQ(progresso.passos, (linhas + 9) / 10);
    EXPECT_EQ(progresso.historicoLegenda2.mid(0, 3), (QStringList{"Processados: ", "Processados: 10", "Processados: 20"}));
    EXPECT_EQ(t.Row(), 1);

    t.substituirTudo(1, {{"whatsapp"}, {}});
    progresso.cancelarNoPasso = 3;
    neg.executarColar(t, unidade.repeated(vezes), false, QString());
    EXPECT_EQ(mensagens.ultimo(), QStringLiteral("Operação cancelada"));
    EXPECT_FALSE(progresso.cancelou());
    // As with a small paste, the blank row the table had stays first after a cancel.
    const QList<QStringList> coladas = dados();
    ASSERT_GE(coladas.size(), 1);
    // How many rows survive the cancel is not fixed, so just the bounds are checked. The extra one
    // is the blank row, which also shifts each pasted row by one against the expected list.
    ASSERT_LE(coladas.size(), esperado.size() + 1);
    EXPECT_TRUE(t.linhaEmBranco(1));
    for (int r = 1; r < coladas.size(); ++r)
        ASSERT_EQ(coladas.at(r), esperado.at(r - 1)) << "linha " << r;
}
