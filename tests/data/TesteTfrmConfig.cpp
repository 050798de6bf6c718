/*
 * Drives the settings window through its own widgets and checks the outcome in the filtered grid,
 * the tbconfig table and the config.db snapshot. The fixture writes a snapshot of five rows and
 * then creates the data module and the window from it. Calling iniciar() again stands for a
 * restart on the same folders, where the table is rebuilt from config.db. An edit therefore
 * outlives a restart only if it reached the snapshot: btnSalvar takes it there, while btnGravar
 * and closing the window stop at the table.
 */
#include "ApoioDados.h"
#include "core/AbortoSilencioso.h"
#include "data/CLNegConfig.h"
#include "data/FiltroConfig.h"
#include "data/GradeConfig.h"
#include "data/TdtmPrincipal.h"
#include "data/TfrmConfig.h"
#include "support/ImpressaoQt.h"
#include "support/MensagensFalsas.h"
#include "support/PastasTemporarias.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlTableModel>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

using ArquivoConfig::LinhaConfig;

namespace {

class TfrmConfigTeste : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Written before iniciar(), which fills the table from it. The values include one point
        // with a comma, one with a semicolon, a plain text, and three numbers that do not form a
        // point.
        ArquivoConfig::gravar(p.noExecutavel(QStringLiteral("config.db")),
                              {linhaConfig("whatsapp", "campo de pesquisa", "150,95", "Ponto de clique", "Pesquisa"),
                               linhaConfig("whatsapp", "botão anexar", "330;485", "Ponto de clique", "Clipe"),
                               linhaConfig("whatsapp", "texto conversas", "Conversas", "Texto da página", "Título"),
                               linhaConfig("whatsapp", "ponto torto", "10;20;30", "Ponto de clique", "Errado"),
                               linhaConfig("sistema", "endereço web", "https://web.whatsapp.com", "Endereço", "Web")});
        iniciar();
    }

    // Start-up as the program does it: the data module opens the database, the editor is created.
    void iniciar()
    {
        // The window works on *dtm, so it has to go first; otherwise it would outlive the data
        // module replaced on the next line.
        frm.reset();
        dtm = std::make_unique<TdtmPrincipal>(p.pastas(), m);
        dtm->DataModuleCreate();
        frm = std::make_unique<TfrmConfig>(*dtm, m);
        // These callbacks take the place of a real browser: one answers with the fixture's flag,
        // the other records the points it is given. A new window needs them set again.
        frm->navegadorVisivel = [this]() { return navegadorVisivel; };
        frm->exibirPontoNavegador = [this](int x, int y) { pontos << QPoint(x, y); };
    }

    // Searches the filtered rows, so a row hidden by the filter is not found and gives an invalid
    // index. The index belongs to the filter model and can go stale when rows change, which is why
    // tests ask for it just before use.
    QModelIndex celula(const QString &nome, const QString &campo) const
    {
        FiltroConfig *f = frm->gNegConfig().filtro();
        const int colunaNome = frm->gNegConfig().colunaDe(QStringLiteral("nome"));
        for (int r = 0; r < f->rowCount(); ++r) {
            if (f->index(r, colunaNome).data().toString() == nome)
                return f->index(r, frm->gNegConfig().colunaDe(campo));
        }
        return {};
    }

    // Types into a cell of the grid as the user does, leaving the editor open.
    void digitar(const QModelIndex &indice, const QString &texto)
    {
        frm->dbgConfig->setCurrentIndex(indice);
        frm->dbgConfig->edit(indice);
        auto *editor = qobject_cast<QLineEdit *>(frm->dbgConfig->indexWidget(indice));
        ASSERT_NE(editor, nullptr);
        // The text stays in the open editor and is not yet in the model; what commits or discards
        // it is up to the test.
        editor->setText(texto);
    }

    // Members are destroyed in reverse order, so the window goes before the data module, and both
    // go before the messages and folders they were given.
    PastasTemporarias p;
    MensagensFalsas m;
    std::unique_ptr<TdtmPrincipal> dtm;
    std::unique_ptr<TfrmConfig> frm;
    bool navegadorVisivel = true;
    QList<QPoint> pontos;
};

} // namespace

TEST_F(TfrmConfigTeste, criarReconstroiORegistroEAbrirListaAsCategorias)
{
    // Read before the window is shown: the table is already filled by the start-up alone.
    EXPECT_EQ(dtm->getConfig("whatsapp", "botão anexar"), QStringLiteral("330;485"));
    frm->setIniFile(QStringLiteral("Configurações"), QStringLiteral("config"));
    frm->show();
    EXPECT_EQ(frm->lbTitulo->text(), QStringLiteral("Configurações"));
    QStringList categorias;
    for (int i = 0; i < frm->cmbCategorias->count(); ++i)
        categorias << frm->cmbCategorias->itemText(i);
    // The first entry stands for no filter; after it each category comes once, in order, although
    // four rows share "whatsapp".
    EXPECT_EQ(categorias, (QStringList{"todas as categorias", "sistema", "whatsapp"}));
    EXPECT_TRUE(frm->dbgConfig->isColumnHidden(frm->gNegConfig().colunaDe("id_config")));
    EXPECT_EQ(frm->gNegConfig().filtro()->rowCount(), 5);
    EXPECT_TRUE(m.caixas.isEmpty());
}

TEST_F(TfrmConfigTeste, cliqueNoValorMostraOPontoNoNavegador)
{
    frm->show();
    // The click position is taken from the laid-out grid, so the window has to be on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frm.get()));
    const QModelIndex campo = celula("campo de pesquisa", "valor");
    // One real mouse click proves that the grid is connected to the handler; the other cells call
    // the handler directly.
    QTest::mouseClick(frm->dbgConfig->viewport(), Qt::LeftButton, {}, frm->dbgConfig->visualRect(campo).center());
    frm->dbgConfigCellClick(celula("botão anexar", "valor"));
    // Not a point, not the value column, or no browser in sight: nothing is shown, nothing is said.
    frm->dbgConfigCellClick(celula("texto conversas", "valor"));
    frm->dbgConfigCellClick(celula("ponto torto", "valor"));
    frm->dbgConfigCellClick(celula("campo de pesquisa", "descricao"));
    navegadorVisivel = false;
    frm->dbgConfigCellClick(campo);
    // "150,95" and "330;485" both count as points, so either separator works, while "10;20;30"
    // added nothing.
    EXPECT_EQ(pontos, (QList<QPoint>{QPoint(150, 95), QPoint(330, 485)}));
    EXPECT_TRUE(m.caixas.isEmpty());
}

TEST_F(TfrmConfigTeste, salvarEFecharGuardaOQueFoiDigitadoParaOProximoInicio)
{
    frm->show();
    digitar(celula("campo de pesquisa", "valor"), QStringLiteral("111,222"));
    // Clicked while the cell editor is still open, so saving has to collect the typed text first.
    frm->btnSalvar->click();
    EXPECT_FALSE(frm->isVisible());
    EXPECT_TRUE(m.caixas.isEmpty());

    // After this restart the table comes from config.db, so the new value shows that the snapshot
    // was rewritten.
    iniciar();
    EXPECT_EQ(dtm->getConfig("whatsapp", "campo de pesquisa"), QStringLiteral("111,222"));
}

TEST_F(TfrmConfigTeste, restaurarPadraoVoltaAoUltimoSnapshot)
{
    frm->show();
    digitar(celula("campo de pesquisa", "valor"), QStringLiteral("1,1"));
    // Reaches the table only. The snapshot still holds "150,95", which is what the restore brings
    // back.
    frm->btnGravar->click();
    EXPECT_EQ(dtm->getConfig("whatsapp", "campo de pesquisa"), QStringLiteral("1,1"));
    frm->btnRestaurar->click();
    EXPECT_EQ(dtm->getConfig("whatsapp", "campo de pesquisa"), QStringLiteral("150,95"));
    EXPECT_TRUE(frm->isVisible());
}

TEST_F(TfrmConfigTeste, salvarQueFalhaAvisaEMantemAJanelaAberta)
{
    const QByteArray antes = lerArquivo(p.noExecutavel("config.db"));
    // Replaces the destination used for writing the snapshot with one that fails, so the error
    // arises in the middle of an ordinary save.
    frm->gNegConfig().gAbrirDestino = [](const QString &c) { return std::make_unique<SaveFileQueFalha>(c); };
    frm->show();
    digitar(celula("campo de pesquisa", "valor"), QStringLiteral("3,3"));
    frm->btnSalvar->click();
    EXPECT_TRUE(frm->isVisible());
    ASSERT_EQ(m.caixas.size(), 1);
    EXPECT_EQ(m.caixas.first().tipo, TipoMensagem::Erro);
    EXPECT_TRUE(m.ultimo().contains(QLatin1String("config.db"))) << m.ultimo().toStdString();
    // The failed save must leave the previous snapshot intact, byte for byte.
    EXPECT_EQ(lerArquivo(p.noExecutavel("config.db")), antes);
}

TEST_F(TfrmConfigTeste, filtrosPelaCategoriaPeloCampoEDesfazer)
{
    frm->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frm.get()));
    FiltroConfig *f = frm->gNegConfig().filtro();

    const int sistema = frm->cmbCategorias->findText("sistema");
    frm->cmbCategorias->setCurrentIndex(sistema);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the test
    // has to emit it.
    emit frm->cmbCategorias->activated(sistema);
    EXPECT_EQ(f->rowCount(), 1);
    EXPECT_TRUE(frm->pnFiltro->isVisible());

    frm->cmbCategorias->setCurrentIndex(frm->cmbCategorias->findText("whatsapp"));
    QTest::keyClicks(frm->edtFiltro, QStringLiteral("TEXTO"));
    // Return applies the filter without closing the window. Letter case is ignored: "TEXTO" finds
    // the row "texto conversas".
    QTest::keyClick(frm->edtFiltro, Qt::Key_Return);
    EXPECT_EQ(f->rowCount(), 1);
    EXPECT_TRUE(frm->isVisible());

    // Escape in the filter box undoes the whole filter, category included, and must leave the
    // window open.
    QTest::keyClick(frm->edtFiltro, Qt::Key_Escape);
    EXPECT_TRUE(frm->isVisible());
    EXPECT_FALSE(frm->pnFiltro->isVisible());
    EXPECT_EQ(frm->cmbCategorias->currentIndex(), 0);
    EXPECT_TRUE(frm->edtFiltro->text().isEmpty());
    EXPECT_EQ(f->rowCount(), 5);

    // Here % is an ordinary character, unlike in getConfig, where it is a wildcard. No row
    // contains it, so none is left.
    frm->edtFiltro->setText(QStringLiteral("%"));
    frm->btnExibir->click();
    EXPECT_EQ(f->rowCount(), 0);
    frm->btnDesfazerFiltro->click();
    EXPECT_EQ(f->rowCount(), 5);
    EXPECT_FALSE(frm->pnFiltro->isVisible());
}

TEST_F(TfrmConfigTeste, abrirComATabelaVaziaRecarregaDoSnapshot)
{
    dtm->apagarTabela("tbconfig");
    // The rows were deleted without going through the window's model, so it has to be refreshed
    // before it can notice that the table is empty.
    frm->gNegConfig().atualizar();
    frm->show();
    EXPECT_EQ(linhasDaTabela(*dtm).size(), 5);
}

TEST_F(TfrmConfigTeste, navegacaoInsereExcluiEGrava)
{
    frm->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frm.get()));
    frm->btnUltimo->click();
    EXPECT_EQ(frm->dbgConfig->currentIndex().row(), 4);
    frm->btnPrimeiro->click();
    EXPECT_EQ(frm->dbgConfig->currentIndex().row(), 0);

    // A new row opens its category cell for typing; saving takes the open cell along.
    frm->btnInserir->click();
    const QModelIndex nova = frm->dbgConfig->currentIndex();
    EXPECT_EQ(nova.column(), frm->gNegConfig().colunaDe("categoria"));
    auto *editor = qobject_cast<QLineEdit *>(frm->dbgConfig->indexWidget(nova));
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("outra"));
    frm->btnGravar->click();
    EXPECT_EQ(linhasDaTabela(*dtm).size(), 6);
    // Only the category was typed, so the other four fields are saved empty.
    EXPECT_EQ(linhasDaTabela(*dtm).last(), QStringLiteral("outra||||"));
    EXPECT_GE(frm->cmbCategorias->findText("outra"), 0);
    EXPECT_TRUE(frm->dbgConfig->currentIndex().isValid());

    frm->btnUltimo->click();
    // The answer is queued before the click because the confirmation is asked during it. Nao keeps
    // the six rows, Sim brings them down to five.
    m.respostas.enqueue(ResultadoModal::Nao);
    frm->btnExcluir->click();
    EXPECT_EQ(linhasDaTabela(*dtm).size(), 6);
    m.respostas.enqueue(ResultadoModal::Sim);
    frm->btnExcluir->click();
    EXPECT_EQ(linhasDaTabela(*dtm).size(), 5);
    EXPECT_FALSE(linhasDaTabela(*dtm).contains(QStringLiteral("outra||||")));
    EXPECT_EQ(m.textos(), (QStringList{"Excluir o registro selecionado?", "Excluir o registro selecionado?"}));

    // Moving to another row saves the row just edited.
    frm->btnPrimeiro->click();
    digitar(celula("texto conversas", "valor"), QStringLiteral("Conversas 2"));
    // Moves the text from the editor into the model, where it waits as a pending change; leaving
    // the row is what writes it to the table.
    frm->dbgConfig->confirmarEdicao();
    frm->btnProximo->click();
    EXPECT_EQ(dtm->getConfig("whatsapp", "texto conversas"), QStringLiteral("Conversas 2"));
    EXPECT_FALSE(frm->gNegConfig().temAlteracoes());

    // Cancel throws away what is being typed.
    digitar(celula("campo de pesquisa", "valor"), QStringLiteral("9,9"));
    frm->btnCancelar->click();
    // Saving after the cancel shows that nothing was left pending: a surviving "9,9" would reach
    // the table here.
    frm->btnGravar->click();
    EXPECT_EQ(dtm->getConfig("whatsapp", "campo de pesquisa"), QStringLiteral("150,95"));
}

TEST_F(TfrmConfigTeste, fecharSemSalvarDeixaAEdicaoNaTabelaMasNaoNoSnapshot)
{
    const QByteArray antes = lerArquivo(p.noExecutavel("config.db"));
    frm->show();
    digitar(celula("campo de pesquisa", "valor"), QStringLiteral("4,4"));
    // Closing commits the open cell to the table but leaves config.db alone, as the bytes compared
    // below confirm.
    frm->close();
    EXPECT_FALSE(frm->isVisible());
    EXPECT_EQ(dtm->getConfig("whatsapp", "campo de pesquisa"), QStringLiteral("4,4"));
    // Showing the window again keeps the edited row, since the table is reloaded from the snapshot
    // on opening when it is empty, and here it is not.
    frm->show();
    EXPECT_EQ(celula("campo de pesquisa", "valor").data().toString(), QStringLiteral("4,4"));
    EXPECT_EQ(lerArquivo(p.noExecutavel("config.db")), antes);

    // The next start rebuilds the table from the snapshot.
    iniciar();
    EXPECT_EQ(dtm->getConfig("whatsapp", "campo de pesquisa"), QStringLiteral("150,95"));
}
