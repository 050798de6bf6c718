#include "lists/TabelaContatos.h"
#include "support/ImpressaoQt.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <random>

TEST(TabelaContatos, formaInicialEForaDaTabela)
{
    TabelaContatos t;
    EXPECT_EQ(t.ColCount(), 1);
    // A new table has its header row and one blank data row.
    EXPECT_EQ(t.RowCount(), 2);
    EXPECT_EQ(t.celula(5, 9), QString());
    t.setCelula(5, 9, QStringLiteral("x")); // ignored
    EXPECT_EQ(t.ColCount(), 1);
    // Zero and negative sizes are raised to 1, so the header row and one column remain.
    t.setRowCount(0);
    t.setColCount(-4);
    EXPECT_EQ(t.RowCount(), 1);
    EXPECT_EQ(t.ColCount(), 1);
}

TEST(TabelaContatos, encolherDescartaECrescerVoltaEmBranco)
{
    TabelaContatos t;
    t.setColCount(3);
    t.setRowCount(3);
    t.setCelula(2, 2, QStringLiteral("some"));
    // Shrinking past the filled cell must drop its text; if it were merely hidden, it would come
    // back when the table grows again.
    t.setColCount(2);
    t.setRowCount(2);
    t.setColCount(3);
    t.setRowCount(3);
    EXPECT_EQ(t.celula(2, 2), QString());
}

TEST(TabelaContatos, linhasEColunasInteiras)
{
    TabelaContatos t;
    t.setColCount(3);
    t.setRowCount(3);
    // The fourth value has no column to go to and is ignored.
    t.setLinha(1, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("extra")});
    EXPECT_EQ(t.linha(1), QStringList({"a", "b", "c"}));
    // The list starts at row 0, so its first value becomes the column name.
    t.setColuna(1, {QStringLiteral("nome"), QStringLiteral("B")});
    EXPECT_EQ(t.coluna(1), QStringList({"nome", "B", ""}));
    EXPECT_EQ(t.textoLinha(1), QStringLiteral("a\r\nB\r\nc"));
    // The column is taken out and put in at index 2, turning a, B, c into B, c, a.
    t.moverColuna(0, 2);
    EXPECT_EQ(t.linha(1), QStringList({"B", "c", "a"}));
    t.excluirColuna(0);
    EXPECT_EQ(t.linha(1), QStringList({"c", "a"}));
    // Row 2, still blank, moves up into the place of the deleted row.
    t.excluirLinha(1);
    EXPECT_EQ(t.RowCount(), 2);
    EXPECT_TRUE(t.linhaEmBranco(1));
}

TEST(TabelaContatos, excluirAUnicaColunaDeixaUmaEmBranco)
{
    TabelaContatos t;
    t.setCelula(0, 0, QStringLiteral("whatsapp"));
    t.setCelula(0, 1, QStringLiteral("5511"));
    // A table keeps at least one column, so deleting the last one empties it instead.
    t.excluirColuna(0);
    EXPECT_EQ(t.ColCount(), 1);
    EXPECT_TRUE(t.colunaEmBranco(0));
}

TEST(TabelaContatos, brancoIgnoraControlesEEspacos)
{
    TabelaContatos t;
    t.setColCount(2);
    t.setCelula(0, 1, QStringLiteral(" \t"));
    t.setCelula(1, 1, QStringLiteral("\r\n"));
    EXPECT_TRUE(t.linhaEmBranco(1));
    t.setCelula(1, 0, QStringLiteral(" x "));
    // The text of " x " counts despite its surrounding spaces, so the column is not blank.
    EXPECT_FALSE(t.colunaEmBranco(1));
    EXPECT_TRUE(t.colunaEmBranco(0));
}

TEST(TabelaContatos, modeloMostraLinhaZeroComoCabecalhoEEdicaoMarca)
{
    TabelaContatos t;
    t.setColCount(2);
    t.setRowCount(3);
    t.setCelula(0, 0, QStringLiteral("whatsapp"));
    t.setCelula(1, 2, QStringLiteral("Ana"));
    EXPECT_EQ(t.rowCount(), 2);
    EXPECT_EQ(t.headerData(0, Qt::Horizontal).toString(), QStringLiteral("whatsapp"));
    EXPECT_EQ(t.data(t.index(1, 1)).toString(), QStringLiteral("Ana"));
    // Filling cells through setCelula leaves the edited mark off; an edit made through the model's
    // setData turns it on.
    EXPECT_FALSE(t.editado());
    EXPECT_TRUE(t.setData(t.index(0, 0), QStringLiteral("5511999")));
    EXPECT_EQ(t.celula(0, 1), QStringLiteral("5511999"));
    EXPECT_TRUE(t.editado());
}

TEST(TabelaContatos, ocultaNaoAvisaEAoMostrarReiniciaUmaVez)
{
    TabelaContatos t;
    QSignalSpy mudou(&t, &QAbstractItemModel::dataChanged);
    QSignalSpy reinicio(&t, &QAbstractItemModel::modelReset);
    // While hidden the table holds back its change signals, so filling 1000 rows costs a view one
    // reset when the table is shown again.
    t.setVisivel(false);
    t.setRowCount(1001);
    for (int r = 1; r <= 1000; ++r)
        t.setCelula(0, r, QString::number(r));
    EXPECT_EQ(mudou.count(), 0);
    t.setVisivel(true);
    EXPECT_EQ(reinicio.count(), 1);
    EXPECT_EQ(t.rowCount(), 1000);
}

// "Resetar envio" on a big list: one column emptied in every data row, rows shorter than it and
// the header left as they were, and one notice for the column instead of one per row.
TEST(TabelaContatos, esvaziarColunaDeUmaVez)
{
    TabelaContatos t;
    t.setColCount(3);
    t.setRowCount(50002);
    t.setLinha(0, {QStringLiteral("nome"), QStringLiteral("status"), QStringLiteral("envio")});
    // Every third row is stored with a single cell, so the clearing meets rows that end before
    // column 1.
    for (int r = 1; r <= 50000; ++r)
        t.setLinha(r, r % 3 == 0 ? QStringList{QStringLiteral("só nome")}
                                  : QStringList{QStringLiteral("n%1").arg(r), QStringLiteral("Enviado \U0001F600"), QStringLiteral("x")});
    // Attached after the filling, so it counts just the signal from esvaziarColuna.
    QSignalSpy mudou(&t, &QAbstractItemModel::dataChanged);
    t.esvaziarColuna(1);
    ASSERT_EQ(mudou.count(), 1);
    EXPECT_EQ(mudou.at(0).at(0).value<QModelIndex>(), t.index(0, 1));
    // The 50002 grid rows are 50001 model rows, so the last index is 50000.
    EXPECT_EQ(mudou.at(0).at(1).value<QModelIndex>(), t.index(50000, 1));
    EXPECT_EQ(t.celula(1, 0), QStringLiteral("status"));
    for (int r = 1; r <= 50000; ++r) {
        // Short rows read back padded with empty cells to the table's three columns.
        const QStringList esperada = r % 3 == 0 ? QStringList{QStringLiteral("só nome"), QString(), QString()}
                                                : QStringList{QStringLiteral("n%1").arg(r), QString(), QStringLiteral("x")};
        ASSERT_EQ(t.linha(r), esperada) << "linha " << r;
    }
}

TEST(TabelaContatos, selecaoECelulaAtualFicamDentro)
{
    TabelaContatos t;
    t.setColCount(3);
    t.setRowCount(5);
    // The values are two corners, column then row, given from bottom right to top left; they come
    // back with the smaller column and row first.
    t.setSelecao(Selecao{2, 4, 0, 1});
    EXPECT_EQ(t.selecao(), (Selecao{0, 1, 2, 4}));
    // Both coordinates are pulled back to the last column and row, 2 and 4. Shrinking the table
    // later pulls the current row in again.
    t.setCelulaAtual(9, 9);
    EXPECT_EQ(t.Col(), 2);
    EXPECT_EQ(t.Row(), 4);
    t.setRowCount(3);
    EXPECT_EQ(t.Row(), 2);
}

// Every column's widest text from one reading of the rows, on every core: the same as measuring
// every cell. A narrow text's estimate can pass a wider one's (the estimate allows for rounding),
// so the widest text, late in a core's rows past the thousands of candidates it keeps, must be
// kept beside the one estimated wider; and in a row of any characters.
TEST(TabelaContatos, largurasDeTodasAsColunasNumaLeitura)
{
    TabelaContatos t;
    auto medir = [](const QString &s) {
        int soma = 0;
        for (const QChar c : s)
            soma += c == u'i' ? 3 : c == u'W' ? 15 : 10;
        return soma;
    };
    t.setMedidorTexto(medir, 15);
    std::mt19937 aleatorio(5);
    QList<QStringList> linhas{{"nome", "whatsapp", "obs"}};
    for (int r = 1; r < 60000; ++r)
        linhas.append({QString(1 + int(aleatorio() % 20), QLatin1Char('a')), QString::number(r), QString()});
    linhas[100][0] = QString(148, QLatin1Char('i'));   // estimated 521, 444 wide
    linhas[15000][0] = QString(30, QLatin1Char('W'));  // estimated 468, 450 wide
    linhas[59000][0] = QString(40, QLatin1Char('b'));
    linhas[41000][1] = QString(20, QChar(0x4E2D));
    linhas[30000][2] = QStringLiteral("ç");
    t.substituirTudo(3, linhas);
    for (const int limite : {400, 100000}) {
        SCOPED_TRACE(limite);
        const std::vector<int> larguras = t.maioresLargurasTexto(limite);
        ASSERT_EQ(larguras.size(), 3u);
        for (int c = 0; c < 3; ++c) {
            int medida = 0;
            for (int r = 0; r < t.RowCount(); ++r)
                medida = std::max(medida, medir(t.celula(c, r)));
            // Once a text reaches the limit no other is measured.
            for (const int achada : {larguras[size_t(c)], t.maiorLarguraTexto(c, limite)}) {
                if (medida < limite) {
                    EXPECT_EQ(achada, medida) << c;
                } else {
                    EXPECT_GE(achada, limite) << c;
                    EXPECT_LE(achada, medida) << c;
                }
            }
        }
    }
}
