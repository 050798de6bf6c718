/*
 * The tests run CLNegGrid's operations on a real TabelaContatos held in memory and then read the
 * table back: its cells, sizes, cursor, selection and column widths. Row 0 is the header, data
 * starts at row 1, and cells are addressed as column first, then row. Dialogs are replaced by
 * fakes, so a test queues the user's answer before it makes the call that asks for it.
 */
#include "lists/CLNegGrid.h"
#include "lists/TabelaContatos.h"
#include "support/ImpressaoQt.h"
#include "support/MensagensFalsas.h"
#include "support/SeletoresFalsos.h"

#include <gtest/gtest.h>

namespace {
class CLNegGridTeste : public ::testing::Test
{
protected:
    // Builds a table from rows of cells; the first row is the header.
    void montar(const QList<QStringList> &linhas)
    {
        // Starting at 1 keeps one column even when every row is empty. The widest row decides the
        // count, so rows of 3, 1, 1 and 1 cells give 3 columns.
        int colunas = 1;
        for (const QStringList &l : linhas)
            colunas = std::max(colunas, static_cast<int>(l.size()));
        t.substituirTudo(colunas, linhas);
    }

    MensagensFalsas mensagens;
    SeletoresFalsos seletores;
    // The fakes are declared above this member because members are built in declaration order and
    // it takes them in its initializer.
    CLNegGrid neg{mensagens, seletores};
    TabelaContatos t;
};
} // namespace

TEST_F(CLNegGridTeste, zerarGridENewLine)
{
    montar({{"a", "b"}, {"1", "2"}, {"3", "4"}});
    // What remains is a header cell and one blank row, hence 1 column and 2 rows.
    neg.zerarGrid(t);
    EXPECT_EQ(t.ColCount(), 1);
    EXPECT_EQ(t.RowCount(), 2);
    EXPECT_EQ(t.celula(0, 0), QStringLiteral("whatsapp"));
    // The last row is still blank, so its index comes back and nothing is appended. Once it holds
    // "5511", the next call has to add row 2.
    EXPECT_EQ(neg.newLine(t), 1);
    EXPECT_EQ(t.RowCount(), 2);
    t.setCelula(0, 1, QStringLiteral("5511"));
    EXPECT_EQ(neg.newLine(t), 2);
    EXPECT_EQ(t.RowCount(), 3);
}

TEST_F(CLNegGridTeste, buscaDeColunaAparaEPegaAMaisAEsquerda)
{
    montar({{"Nome", "nome", "whatsapp"}, {"a", "b", "c"}});
    // The name searched for is trimmed and compared without regard to case. "nome" fits both
    // columns 0 and 1, and the leftmost wins.
    EXPECT_EQ(neg.colunabyNameGetIndice(t, QStringLiteral(" WhatsApp ")), 2);
    EXPECT_EQ(neg.colunabyNameGetIndice(t, QStringLiteral("nome")), 0);
    EXPECT_EQ(neg.colunabyNameGetIndice(t, QStringLiteral("status")), -1);
    EXPECT_EQ(neg.colunaByNameGetValue(t, QStringLiteral("NOME"), 1), QStringLiteral("a"));
    EXPECT_EQ(neg.colunaByNameGetValue(t, QStringLiteral("status"), 1), QString());
    EXPECT_EQ(neg.colunaByInciceGetValue(t, 7, 1), QString());
}

TEST_F(CLNegGridTeste, criarColunaNaoAparaONome)
{
    montar({{"whatsapp", " status"}, {"1", "x"}});
    // Unlike the lookup by name, the header " status" with its leading space does not count as
    // "status", so a new column is added at index 2. Case is still ignored, which is why "STATUS"
    // then finds that column.
    EXPECT_EQ(neg.ColunaCriarSeNaoExistir(t, QStringLiteral("status"), 100), 2);
    EXPECT_EQ(t.celula(2, 0), QStringLiteral("status"));
    EXPECT_EQ(t.larguraColuna(2), 100);
    EXPECT_EQ(neg.ColunaCriarSeNaoExistir(t, QStringLiteral("STATUS"), 100), 2);
}

TEST_F(CLNegGridTeste, criarColunaNumaTabelaDeUmaColunaEmBrancoReaproveitaEla)
{
    t.substituirTudo(1, {{}, {}});
    // A table whose only column is blank has that column named instead of gaining a second one.
    EXPECT_EQ(neg.ColunaCriarSeNaoExistir(t, QStringLiteral("nome"), 80), 0);
    EXPECT_EQ(t.ColCount(), 1);
    EXPECT_EQ(t.celula(0, 0), QStringLiteral("nome"));
}

TEST_F(CLNegGridTeste, criarColunaComColunaZeroEmBrancoEntreOutrasAcrescentaNova)
{
    montar({{"", "nome"}, {"", "Ana"}});
    // The blank column 0 is not reused here because the table has another column, so the new one
    // goes to the end.
    EXPECT_EQ(neg.ColunaCriarSeNaoExistir(t, QStringLiteral("status"), 100), 2);
    EXPECT_EQ(t.celula(1, 0), QStringLiteral("nome"));
}

TEST_F(CLNegGridTeste, colunaSetValueForaDaTabelaNaoFazNada)
{
    montar({{"whatsapp"}, {"1"}});
    // RowCount() is one past the last valid row. The column count is checked afterwards because
    // the missing "status" column must not be created for a write that cannot happen.
    neg.colunaSetValue(t, t.RowCount(), QStringLiteral("status"), QStringLiteral("x"));
    EXPECT_EQ(t.ColCount(), 1);
    neg.colunaSetValue(t, 1, QStringLiteral("status"), QStringLiteral("ok"));
    EXPECT_EQ(neg.colunaByNameGetValue(t, QStringLiteral("status"), 1), QStringLiteral("ok"));
}

TEST_F(CLNegGridTeste, registroAdicionarPulaRepetidos)
{
    neg.zerarGrid(t);
    const QList<CLNegGrid::Par> ana{{"nome", "Ana"}, {"whatsapp", "5511999990000"}, {"origem", "Grupo"}};
    // The record fills the blank row left by zerarGrid, so the table stays at 2 rows. "whatsapp"
    // stays first because that column already existed, although the pairs name "nome" before it.
    EXPECT_TRUE(neg.registroAdicionar(t, ana, QStringLiteral("whatsapp")));
    EXPECT_EQ(t.RowCount(), 2);
    // Columns appear in the order the pairs first name them.
    EXPECT_EQ(t.linha(0), QStringList({"whatsapp", "nome", "origem"}));
    EXPECT_EQ(t.linha(1), QStringList({"5511999990000", "Ana", "Grupo"}));
    EXPECT_FALSE(neg.registroAdicionar(t, ana, QStringLiteral("whatsapp")));
    EXPECT_EQ(t.RowCount(), 2);
    // A key equal to the column's own name matches the header, which is no repeat.
    EXPECT_TRUE(neg.registroAdicionar(t, {{"whatsapp", "WHATSAPP"}}, QStringLiteral("whatsapp")));
    EXPECT_EQ(t.RowCount(), 3);
    EXPECT_FALSE(neg.registroAdicionar(t, {}, QString()));
}

TEST_F(CLNegGridTeste, novalinhaEColunas)
{
    neg.zerarGrid(t);
    // With a blank last row this returns 0, where newLine would return that row's index. After the
    // row is filled, it returns the new index 2 and moves the cursor to the start of that row.
    EXPECT_EQ(neg.novalinha(t, true), 0);
    t.setCelula(0, 1, QStringLiteral("1"));
    EXPECT_EQ(neg.novalinha(t, true), 2);
    EXPECT_EQ(t.Row(), 2);
    EXPECT_EQ(t.Col(), 0);
    neg.novaColuna(t);
    EXPECT_EQ(t.ColCount(), 2);
    EXPECT_EQ(t.Col(), 1);
    EXPECT_EQ(t.celula(1, 0), QString());
}

TEST_F(CLNegGridTeste, renomearSoComNomeNaoVazio)
{
    montar({{"a", "b"}, {"1", "2"}});
    // An empty answer and no answer at all both leave the header as it was.
    mensagens.valores.enqueue(QString());
    neg.colunaRenomear(t, 1);
    EXPECT_EQ(t.celula(1, 0), QStringLiteral("b"));
    mensagens.valores.enqueue(std::nullopt);
    neg.colunaRenomear(t, 1);
    EXPECT_EQ(t.celula(1, 0), QStringLiteral("b"));
    // The surrounding spaces are kept in the header as typed.
    mensagens.valores.enqueue(QStringLiteral(" celular "));
    neg.colunaRenomear(t, 1);
    EXPECT_EQ(t.celula(1, 0), QStringLiteral(" celular "));
    EXPECT_EQ(mensagens.caixas.last().texto, QStringLiteral("Renomear coluna"));
}

TEST_F(CLNegGridTeste, povoaColunasESelecionar)
{
    montar({{"nome", " ", "whatsapp"}, {"a", "b", "c"}});
    // A header of only spaces counts as blank in this list and is shown by its position counted
    // from 1, so index 1 becomes "Coluna 2".
    EXPECT_EQ(neg.povoaColunas(t), QStringList({"nome", "Coluna 2", "whatsapp"}));
    seletores.colunas.enqueue(2);
    EXPECT_EQ(neg.colunaSelecionar(t, QStringLiteral("Qual coluna?"), 1), 2);
    EXPECT_EQ(seletores.ultimoDefault, 1);
    EXPECT_EQ(seletores.ultimoTitulo, QStringLiteral("Qual coluna?"));
    EXPECT_EQ(neg.colunaSelecionar(t, QStringLiteral("x"), -1), -1);
}

TEST_F(CLNegGridTeste, nomearColunasVaziasNaoApara)
{
    montar({{"", "nome", "", "  "}, {"1", "2", "3", "4"}});
    neg.NomearColunasVazias(t);
    // Only truly empty headers are named, so the two spaces at index 3 survive. The number is the
    // column's position and not a running count of blanks, hence "Coluna 3" for the second one.
    EXPECT_EQ(t.linha(0), QStringList({"Coluna 1", "nome", "Coluna 3", "  "}));
}

TEST_F(CLNegGridTeste, primeiraLinhaViraCabecalho)
{
    montar({{"", ""}, {"nome", "whatsapp"}, {"Ana", "5511"}});
    // The blank header is dropped and row 1 takes its place, so 3 rows become 2 and the cursor
    // lands on the first data row.
    neg.setColunaPrimeiraLinha(t);
    EXPECT_EQ(t.linha(0), QStringList({"nome", "whatsapp"}));
    EXPECT_EQ(t.linha(1), QStringList({"Ana", "5511"}));
    EXPECT_EQ(t.RowCount(), 2);
    EXPECT_EQ(t.Row(), 1);
}

TEST_F(CLNegGridTeste, eliminarColunasEmBranco)
{
    // A column goes only if its header and its data are both blank after trimming; spaces and tabs
    // count as blank.
    montar({{"", "nome", " ", ""}, {"", "Ana", "", "\t"}});
    neg.eliminarColunasEmBranco(t);
    EXPECT_EQ(t.linha(0), QStringList({"nome"}));
    // When every column is blank, one is kept so that the table never ends with zero columns.
    montar({{"", ""}, {" ", ""}});
    neg.eliminarColunasEmBranco(t);
    EXPECT_EQ(t.ColCount(), 1);
}

TEST_F(CLNegGridTeste, selecionarTudoSoDados)
{
    montar({{"a", "b", "c"}, {"1"}, {"2"}, {"3"}});
    neg.selecionarTudo(t);
    // The corners are column 0, row 1 and column 2, row 3: everything but the header.
    EXPECT_EQ(t.selecao(), (Selecao{0, 1, 2, 3}));
}

TEST_F(CLNegGridTeste, autoSizeGridLimitesETerceiraEQuartaColunas)
{
    // Ten units per character make the widths independent of installed fonts. The 30-character
    // cell gives 300 + 10 = 310, while 100 characters would give 1010 and are held at 410. Empty
    // columns get 70, except the third and fourth, which get 100.
    t.setMedidorTexto([](const QString &s) { return static_cast<int>(s.size()) * 10; });
    montar({{"", "nome", "", "", "x"}, {"", QString(30, QLatin1Char('a')), "", "", QString(100, QLatin1Char('b'))}});
    neg.AutoSizeGrid(t);
    EXPECT_EQ(t.larguraColuna(0), 70);
    EXPECT_EQ(t.larguraColuna(1), 310);
    EXPECT_EQ(t.larguraColuna(2), 100);
    EXPECT_EQ(t.larguraColuna(3), 100);
    EXPECT_EQ(t.larguraColuna(4), 410);
}

TEST_F(CLNegGridTeste, valorLocalizar)
{
    QList<QStringList> linhas{{"nome", "whatsapp"}};
    for (int i = 1; i <= 8; ++i)
        linhas.append({QStringLiteral("Pessoa %1").arg(i), QStringLiteral("55119%1").arg(i)});
    linhas[3][0] = QStringLiteral("Mariana Silva");
    montar(linhas);
    EXPECT_EQ(neg.valorLocalizar(t, QStringLiteral("551197"), QStringLiteral("whatsapp")), 7);
    EXPECT_EQ(neg.valorLocalizar(t, QStringLiteral("WhatsApp"), QStringLiteral("whatsapp")), 0);
    // With a column given, the whole cell must match, so a shared prefix finds nothing.
    EXPECT_EQ(neg.valorLocalizar(t, QStringLiteral("55119"), QStringLiteral("whatsapp")), -1);
    EXPECT_EQ(neg.valorLocalizar(t, QStringLiteral("x"), QStringLiteral("status")), -1);
    // Without a column name the search looks for a part of the row's text, ignoring case: "ANA" is
    // found inside "Mariana" in row 3.
    EXPECT_EQ(neg.valorLocalizar(t, QStringLiteral("ANA"), QString()), 3);
    // A match may span the line break between two cells.
    EXPECT_EQ(neg.valorLocalizar(t, QStringLiteral("silva\r\n55"), QString()), 3);
}
