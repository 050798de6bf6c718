/*
 * Sends simulated key and mouse events to a visible contact table and checks what they leave in
 * the table, the clipboard and the header. One table, its view, the list operations and the
 * gesture handler are wired together by the fixture, with fakes for messages, pickers, progress
 * and clipboard. A test loads a list, places the selection or the current cell, sends the event
 * and reads the table back. Row 0 holds the column titles and the data starts at row 1, so row 0
 * of a model index is row 1 of the table.
 */
#include "core/AreaTransferencia.h"
#include "lists/CLNegGrid.h"
#include "lists/GestosTabelaContatos.h"
#include "lists/TabelaContatos.h"
#include "lists/TabelaContatosView.h"
#include "support/ImpressaoQt.h"
#include "support/MensagensFalsas.h"
#include "support/PastasTemporarias.h"
#include "support/ProgressoFalso.h"
#include "support/SeletoresFalsos.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {
// GoogleTest builds a new fixture for each test, so no list, sort state or queued answer passes
// from one test to the next.
class Gestos : public ::testing::Test
{
protected:
    void SetUp() override
    {
        view.setTabela(&t);
        gestos = std::make_unique<GestosTabelaContatos>(view, neg);
        view.resize(600, 400);
        view.show();
        // Positions and focus count on a window that is really on screen; a fatal failure here
        // keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    // Loads a list whose first row is the titles. The widest row sets the number of columns, with
    // a minimum of 1, so shorter or empty rows are accepted.
    void montar(const QList<QStringList> &linhas)
    {
        int colunas = 1;
        for (const QStringList &l : linhas)
            colunas = std::max(colunas, static_cast<int>(l.size()));
        t.substituirTudo(colunas, linhas);
        // Cleared after the load, so that a later editado() speaks of the gesture under test and
        // not of the loading.
        t.setEditado(false);
    }

    // The data rows without the titles, in table order, ready to compare with a literal.
    QList<QStringList> dados() const
    {
        QList<QStringList> saida;
        for (int r = 1; r < t.RowCount(); ++r)
            saida.append(t.linha(r));
        return saida;
    }

    // The middle of a title, in viewport coordinates, keeps the pointer away from the section
    // edges, where a press would start a resize.
    QPoint meioDoTitulo(int coluna) const
    {
        QHeaderView *h = view.horizontalHeader();
        return QPoint(h->sectionViewportPosition(coluna) + h->sectionSize(coluna) / 2, h->height() / 2);
    }

    void clicarTitulo(int coluna)
    {
        // A header is a scroll area, so its mouse events go to the viewport and not to the header
        // widget itself.
        QTest::mouseClick(view.horizontalHeader()->viewport(), Qt::LeftButton, {}, meioDoTitulo(coluna));
    }

    // Declaration order matters: neg is built from the five members above it, and destruction runs
    // backwards, so gestos goes first, then the view, then the table.
    PastasTemporarias pastas;
    MensagensFalsas mensagens;
    SeletoresFalsos seletores;
    ProgressoFalso progresso;
    AreaTransferenciaMemoria area;
    CLNegGrid neg{mensagens, seletores, progresso, area, pastas.pastas()};
    TabelaContatos t;
    TabelaContatosView view;
    std::unique_ptr<GestosTabelaContatos> gestos;
};
} // namespace

TEST_F(Gestos, teclasDeApagar)
{
    montar({{"a", "b"}, {"1", "x"}, {"2", "y"}, {"3", "z"}, {"4", "w"}, {"5", "v"}});
    // Selecao is left column, top row, right column, bottom row. This one spans both columns over
    // rows 2 to 4, so Delete removes those rows whole.
    t.setSelecao(Selecao{0, 2, 1, 4});
    QTest::keyClick(&view, Qt::Key_Delete);
    EXPECT_EQ(dados(), (QList<QStringList>{{"1", "x"}, {"5", "v"}}));
    EXPECT_TRUE(t.editado());

    // With just column 1 selected, Delete empties the cells and keeps the rows.
    t.setSelecao(Selecao{1, 1, 1, 2});
    QTest::keyClick(&view, Qt::Key_Delete);
    EXPECT_EQ(dados(), (QList<QStringList>{{"1", ""}, {"5", ""}}));

    // Shift makes Delete remove whole rows even from a one-column selection. Both data rows go,
    // yet a blank one remains: RowCount() is 2, titles included.
    t.setSelecao(Selecao{0, 1, 0, 2});
    QTest::keyClick(&view, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(t.RowCount(), 2);
    EXPECT_TRUE(t.linhaEmBranco(1));
}

TEST_F(Gestos, setasNaBordaCriamLinhaEColuna)
{
    montar({{"a", "b"}, {"1", "2"}, {"3", "4"}});
    // Column first, then row: this is the last cell of the last row, so Down has to add row 3 and
    // Right has to add column 2.
    t.setCelulaAtual(1, 2);
    QTest::keyClick(&view, Qt::Key_Down);
    EXPECT_EQ(t.RowCount(), 4);
    EXPECT_EQ(t.Row(), 3);
    EXPECT_EQ(t.Col(), 1);
    QTest::keyClick(&view, Qt::Key_Right);
    EXPECT_EQ(t.ColCount(), 3);
    EXPECT_EQ(t.Col(), 2);
    EXPECT_FALSE(t.editado()); // arrows change nothing by themselves

    // Away from the border, Down just moves: row 1 to row 2, with still 4 rows.
    t.setCelulaAtual(0, 1);
    QTest::keyClick(&view, Qt::Key_Down);
    EXPECT_EQ(t.RowCount(), 4);
    EXPECT_EQ(t.Row(), 2);
}

TEST_F(Gestos, enterDesceOuCriaLinhaNaColunaZero)
{
    montar({{"a", "b"}, {"1", "2"}, {"3", "4"}});
    t.setCelulaAtual(1, 1);
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(t.Row(), 2);
    EXPECT_EQ(t.Col(), 1);
    // From the last row, Enter adds a row and goes back to column 0, while the Enter before it
    // kept column 1.
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(t.RowCount(), 4);
    EXPECT_EQ(t.Row(), 3);
    EXPECT_EQ(t.Col(), 0);
}

TEST_F(Gestos, enterNoEditorGravaEDesce)
{
    montar({{"a"}, {"1"}, {"2"}});
    t.setCelulaAtual(0, 1);
    view.edit(t.index(0, 0));
    auto *editor = qobject_cast<QLineEdit *>(view.indexWidget(t.index(0, 0)));
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("novo"));
    QTest::keyClick(editor, Qt::Key_Return);
    // Qt's delegate commits on Return through a queued call, so the text reaches the table once
    // the event loop has run.
    QCoreApplication::processEvents();
    EXPECT_EQ(t.celula(0, 1), QStringLiteral("novo"));
    EXPECT_TRUE(t.editado());
    EXPECT_EQ(t.Row(), 2);
}

TEST_F(Gestos, colarECopiarPeloTeclado)
{
    // The empty second row gives a blank data row, which the paste fills instead of adding below
    // it: two pasted lines end as two rows.
    montar({{"whatsapp"}, {}});
    area.setTexto(QStringLiteral("5511\r\n5521\r\n"));
    QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(dados(), (QList<QStringList>{{"5511"}, {"5521"}}));
    EXPECT_TRUE(t.editado());

    t.setSelecao(Selecao{0, 1, 0, 2});
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(area.texto(), QStringLiteral("5511\r\n5521\r\n"));
}

TEST_F(Gestos, colarComQuebraDuranteAEdicaoFechaOEditorEColaNoFim)
{
    montar({{"whatsapp"}, {"5511"}});
    t.setCelulaAtual(0, 1);
    view.edit(t.index(0, 0));
    auto *editor = qobject_cast<QLineEdit *>(view.indexWidget(t.index(0, 0)));
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(t.editorAtivo());

    area.setTexto(QStringLiteral("um"));
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(t.editorAtivo()); // a single line is the editor's own paste
    EXPECT_EQ(t.RowCount(), 2);
    // Sets a known text, still uncommitted, so the next paste must store it before closing the
    // editor.
    editor->setText(QStringLiteral("5511um"));

    area.setTexto(QStringLiteral("5521\n5531"));
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_FALSE(t.editorAtivo());
    EXPECT_EQ(dados(), (QList<QStringList>{{"5511um"}, {"5521"}, {"5531"}}));
}

TEST_F(Gestos, digitarMarcaEditada)
{
    montar({{"a"}, {"1"}});
    QTest::keyClick(&view, Qt::Key_PageDown);
    EXPECT_FALSE(t.editado());
    // No Return follows, so it is the keystroke that marks the list as edited, without waiting for
    // a commit.
    QTest::keyClick(&view, Qt::Key_X);
    EXPECT_TRUE(t.editado());
}

TEST_F(Gestos, cliqueNoTituloOrdenaEAlterna)
{
    montar({{"nome", "n"}, {"b", "2"}, {"A", "3"}, {"c", "1"}});
    QHeaderView *titulo = view.horizontalHeader();
    EXPECT_FALSE(titulo->isSortIndicatorShown());
    clicarTitulo(0);
    EXPECT_EQ(t.coluna(0).mid(1), (QStringList{"A", "b", "c"}));
    EXPECT_TRUE(t.editado());
    EXPECT_TRUE(titulo->isSortIndicatorShown());
    EXPECT_EQ(titulo->sortIndicatorSection(), 0);
    EXPECT_EQ(titulo->sortIndicatorOrder(), Qt::AscendingOrder);
    clicarTitulo(0);
    EXPECT_EQ(t.coluna(0).mid(1), (QStringList{"c", "b", "A"}));
    EXPECT_EQ(titulo->sortIndicatorOrder(), Qt::DescendingOrder);
    // The descending sort already left this column as 1, 2, 3; the header indicator, gSortedColumn
    // and gDesc are what show that a new ascending sort took place.
    clicarTitulo(1);
    EXPECT_EQ(t.coluna(1).mid(1), (QStringList{"1", "2", "3"}));
    EXPECT_TRUE(t.selecao().umaCelula());
    EXPECT_EQ(gestos->gSortedColumn, 1);
    EXPECT_FALSE(gestos->gDesc);
    EXPECT_EQ(titulo->sortIndicatorSection(), 1);
    EXPECT_EQ(titulo->sortIndicatorOrder(), Qt::AscendingOrder);

    // Released elsewhere (a resize or a drag): no sort.
    QWidget *titulos = view.horizontalHeader()->viewport();
    // The release lands 5 pixels from the press. Had it sorted by the first column, the second
    // would now read 3, 2, 1.
    const QPoint p = meioDoTitulo(0);
    QTest::mousePress(titulos, Qt::LeftButton, {}, p);
    QTest::mouseRelease(titulos, Qt::LeftButton, {}, p + QPoint(5, 0));
    EXPECT_EQ(t.coluna(1).mid(1), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(gestos->gMouseX, p.x());

    // Another list is in no known order.
    montar({{"x"}, {"2"}, {"1"}});
    EXPECT_FALSE(titulo->isSortIndicatorShown());
    clicarTitulo(0);
    EXPECT_EQ(t.coluna(0).mid(1), (QStringList{"1", "2"}));
}

TEST_F(Gestos, botaoDireitoNoTituloRenomeia)
{
    montar({{"nome", "n"}, {"b", "2"}});
    // The answer must be queued before the press, because the rename asks for the new title while
    // the press is being handled.
    mensagens.valores.enqueue(QStringLiteral("whatsapp"));
    QTest::mousePress(view.horizontalHeader()->viewport(), Qt::RightButton, {}, meioDoTitulo(1));
    EXPECT_EQ(t.celula(1, 0), QStringLiteral("whatsapp"));
    EXPECT_EQ(mensagens.ultimo(), QStringLiteral("Renomear coluna"));
}

// Ctrl+Z on the table takes the last gesture back; while a run holds the list it is refused with
// a word; in an open cell editor it is the editor's own undo, never the list's.
TEST_F(Gestos, ctrlZDesfazOUltimoGesto)
{
    t.setDesfazerAtivo(true);
    montar({{"a", "b"}, {"1", "x"}, {"2", "y"}});
    t.setSelecao(Selecao{1, 1, 1, 2});
    QTest::keyClick(&view, Qt::Key_Delete);
    ASSERT_EQ(t.coluna(1), (QStringList{"b", "", ""}));
    ASSERT_TRUE(t.editado());

    t.setTravada(true);
    QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(mensagens.ultimo(), QStringLiteral("Aguarde o fim do envio para alterar a lista."));
    EXPECT_EQ(t.coluna(1), (QStringList{"b", "", ""}));
    t.setTravada(false);
    QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(t.coluna(1), (QStringList{"b", "x", "y"}));
    // Undo brings back the edited flag along with the cells: it was false before the Delete.
    EXPECT_FALSE(t.editado());

    // The sort leaves a step to undo, although rows 1 and 2 were already in order. Without it,
    // podeDesfazer() could not tell whether the editor's Ctrl+Z had touched the list.
    clicarTitulo(0);
    t.setCelulaAtual(0, 1);
    view.edit(t.index(0, 0));
    auto *editor = qobject_cast<QLineEdit *>(view.indexWidget(t.index(0, 0)));
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("9"));
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(t.editorAtivo());
    EXPECT_TRUE(t.podeDesfazer()) << "the sort is still there to take back";
    EXPECT_EQ(t.coluna(0), (QStringList{"a", "1", "2"}));
}

// Dragging a column title moves its cells; while a run holds the list the titles cannot be dragged
// (the run reads its columns by the places they had at its start), and a move that comes anyway
// changes nothing.
TEST_F(Gestos, arrastarTituloMoveAColunaMenosDuranteOEnvio)
{
    montar({{QStringLiteral("whatsapp"), QStringLiteral("nome")}, {QStringLiteral("5511911111111"), QStringLiteral("Ana")}});
    const QList<QStringList> antes = dados();
    const QStringList titulos = t.linha(0);
    ASSERT_GE(titulos.size(), 2);
    t.setTravada(true);
    EXPECT_FALSE(view.horizontalHeader()->sectionsMovable());
    // sectionsMovable() restrains just the user's dragging; a call to moveSection() still goes
    // through, so this tests that the table itself refuses the move.
    view.horizontalHeader()->moveSection(0, 1);
    EXPECT_EQ(t.linha(0), titulos);
    EXPECT_EQ(dados(), antes);
    t.setTravada(false);
    EXPECT_TRUE(view.horizontalHeader()->sectionsMovable());
    view.horizontalHeader()->moveSection(0, 1);
    // Read from the table and not from the header, so the cells must have moved and not merely the
    // order in which sections are drawn.
    EXPECT_EQ(t.linha(0).at(1), titulos.at(0));
    EXPECT_EQ(t.linha(0).at(0), titulos.at(1));
}
