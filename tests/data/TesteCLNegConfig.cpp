/*
 * Checks how the settings editor keeps three things in step: the tbconfig table, the row model
 * with its filter, and the snapshot file config.db. Each test seeds the table or the snapshot,
 * loads, edits through the model, then reads the result back from the table, from the file or
 * through getConfig. An edit stays pending in the model until it is posted or saved, and only a
 * save carries the rows into the snapshot. A restart is imitated by rebuilding both objects over
 * the same temporary folder.
 */
#include "ApoioDados.h"
#include "core/AbortoSilencioso.h"
#include "data/CLNegConfig.h"
#include "data/FiltroConfig.h"
#include "data/TdtmPrincipal.h"
#include "support/ImpressaoQt.h"
#include "support/MensagensFalsas.h"
#include "support/PastasTemporarias.h"

#include <QSet>
#include <QSignalSpy>
#include <QSqlTableModel>
#include <gtest/gtest.h>
#include <memory>

using ArquivoConfig::LinhaConfig;

namespace {

class CLNegConfigTeste : public ::testing::Test
{
protected:
    // The member initialisers have already built neg by now, so here the editor exists before the
    // database is opened; reiniciar() uses the opposite order.
    void SetUp() override { dtm->abrirBD(); }

    QString snapshot() const { return p.noExecutavel(QStringLiteral("config.db")); }

    void gravarSnapshot(const QList<LinhaConfig> &linhas) { ArquivoConfig::gravar(snapshot(), linhas); }

    // The program closed and started again in the same folder.
    void reiniciar()
    {
        // neg was built on a reference to *dtm, so it has to go before the object it refers to is
        // replaced.
        neg.reset();
        dtm = std::make_unique<TdtmPrincipal>(p.pastas(), m);
        dtm->abrirBD();
        neg = std::make_unique<CLNegConfig>(*dtm);
    }

    // linha is a row of the unfiltered model, whatever filter is on: with only "sistema" in view,
    // row 0 is still the first "whatsapp" row. The value is only set in the model; the caller
    // decides whether to post, save or cancel it.
    void editar(int linha, const QString &campo, const QString &valor)
    {
        QSqlTableModel *t = neg->qryConfig();
        ASSERT_TRUE(t->setData(t->index(linha, neg->colunaDe(campo)), valor));
    }

    // Reads through the filter, so the list holds just the rows in view, in the filter's order.
    // The column number comes from the source model and serves here because the filter keeps the
    // same columns.
    QStringList nomesVisiveis() const
    {
        QStringList nomes;
        FiltroConfig *f = neg->filtro();
        for (int r = 0; r < f->rowCount(); ++r)
            nomes << f->index(r, neg->colunaDe(QStringLiteral("nome"))).data().toString();
        return nomes;
    }

    // Declaration order matters: dtm is built from p and m, and neg from dtm, and destruction runs
    // the other way round.
    PastasTemporarias p;
    MensagensFalsas m;
    std::unique_ptr<TdtmPrincipal> dtm = std::make_unique<TdtmPrincipal>(p.pastas(), m);
    std::unique_ptr<CLNegConfig> neg = std::make_unique<CLNegConfig>(*dtm);
};

// Tests edit row 0 and expect "150,95" back after a rebuild, so the "campo de pesquisa" row must
// stay first.
const QList<LinhaConfig> snapshotBase{
    linhaConfig("whatsapp", "campo de pesquisa", "150,95", "Ponto de clique", "Campo de pesquisa"),
    linhaConfig("whatsapp", "texto conversas", "Conversas", "Texto da página", "Título da lista"),
    linhaConfig("sistema", "endereço web", "https://web.whatsapp.com", "Endereço da internet", "Endereço"),
};

} // namespace

TEST_F(CLNegConfigTeste, cadaInicioReconstroiATabelaDoSnapshot)
{
    // This row makes the table non-empty, yet the first load of a new editor replaces it even
    // without forcing.
    inserirLinha(*dtm, "velha", "sessão anterior", "x");
    gravarSnapshot(snapshotBase);
    neg->loadConfig(false);
    EXPECT_EQ(linhasDaTabela(*dtm), (QStringList{"whatsapp|campo de pesquisa|150,95|Ponto de clique|Campo de pesquisa",
                                                 "whatsapp|texto conversas|Conversas|Texto da página|Título da lista",
                                                 "sistema|endereço web|https://web.whatsapp.com|Endereço da internet|Endereço"}));
    EXPECT_TRUE(neg->datasetAberto());
    EXPECT_EQ(neg->qryConfig()->rowCount(), 3);
    EXPECT_EQ(dtm->getConfig("whatsapp", "campo de pesquisa"), QStringLiteral("150,95"));
}

TEST_F(CLNegConfigTeste, semSnapshotATabelaFicaComoEsta)
{
    inserirLinha(*dtm, "whatsapp", "campo de pesquisa", "1,1");
    neg->loadConfig(false);
    EXPECT_EQ(linhasDaTabela(*dtm), QStringList{"whatsapp|campo de pesquisa|1,1||"});
    EXPECT_TRUE(neg->datasetAberto());
    // Forcing does not empty the table either when there is no snapshot to fill it from.
    neg->loadConfig(true);
    EXPECT_EQ(linhasDaTabela(*dtm).size(), 1);
}

TEST_F(CLNegConfigTeste, semForcarSoReconstroiQuandoATabelaEstaVazia)
{
    gravarSnapshot(snapshotBase);
    neg->loadConfig(false);
    editar(0, "valor", "9,9");
    neg->postar();
    // The second load finds rows in the table, so the posted "9,9" survives instead of going back
    // to "150,95".
    neg->loadConfig(false);
    EXPECT_EQ(dtm->getConfig("whatsapp", "campo de pesquisa"), QStringLiteral("9,9"));

    // Every row deleted while the program runs: opening the editor refills the table.
    dtm->apagarTabela("tbconfig");
    // The rows were deleted behind the model, which must be refreshed before the load.
    neg->atualizar();
    neg->loadConfig(false);
    EXPECT_EQ(linhasDaTabela(*dtm).size(), 3);

    editar(0, "valor", "7,7");
    neg->postar();
    neg->loadConfig(true);
    EXPECT_EQ(dtm->getConfig("whatsapp", "campo de pesquisa"), QStringLiteral("150,95"));
}

// A failed forced load must leave the old row in place and the dataset open, so the table cannot
// be lost before the snapshot proves readable.
TEST_F(CLNegConfigTeste, snapshotIlegivelNaoCustaAsLinhasDaTabela)
{
    inserirLinha(*dtm, "whatsapp", "campo de pesquisa", "1,1");
    escreverArquivo(snapshot(), QByteArray("lixo").repeated(1000));
    EXPECT_THROW(neg->loadConfig(true), Falha);
    EXPECT_EQ(linhasDaTabela(*dtm), QStringList{"whatsapp|campo de pesquisa|1,1||"});
    EXPECT_TRUE(neg->datasetAberto());
    EXPECT_EQ(neg->qryConfig()->rowCount(), 1);
}

TEST_F(CLNegConfigTeste, campoQueFaltaNoSnapshotFicaVazio)
{
    // Only three of the five columns exist in this file; the other two load as empty text, hence
    // the "||" at the end of the expected row.
    executarNoArquivo(snapshot(), {"create table tbconfig(categoria, nome, valor)",
                                   "insert into tbconfig values ('whatsapp', 'botão anexar', '330,485')"});
    neg->loadConfig(true);
    EXPECT_EQ(linhasDaTabela(*dtm), QStringList{"whatsapp|botão anexar|330,485||"});
}

TEST_F(CLNegConfigTeste, salvarLevaAEdicaoPendenteEVoltaNoReinicio)
{
    gravarSnapshot(snapshotBase);
    neg->loadConfig(false);
    neg->filtrarConfigs("sistema", "");
    // Row 0 is the "whatsapp" row hidden by the filter, and nothing posts it: saveConfig() itself
    // has to take the pending edit along.
    editar(0, "valor", "100,200");
    neg->saveConfig();
    EXPECT_FALSE(neg->temAlteracoes());
    // Every row goes to the snapshot, not only the filtered ones.
    EXPECT_EQ(linhasDoSnapshot(snapshot()).size(), 3);

    reiniciar();
    neg->loadConfig(false);
    EXPECT_EQ(dtm->getConfig("whatsapp", "campo de pesquisa"), QStringLiteral("100,200"));
    EXPECT_EQ(dtm->getConfig("sistema", "endereço web"), QStringLiteral("https://web.whatsapp.com"));
}

TEST_F(CLNegConfigTeste, salvarQueFalhaMantemOSnapshotEAEdicaoNaTabela)
{
    gravarSnapshot(snapshotBase);
    neg->loadConfig(false);
    const QByteArray antes = lerArquivo(snapshot());
    // Makes the destination file fail. The snapshot must keep its bytes, while the edit is already
    // in the table and stays there.
    neg->gAbrirDestino = [](const QString &c) { return std::make_unique<SaveFileQueFalha>(c); };
    editar(0, "valor", "1,2");
    EXPECT_THROW(neg->saveConfig(), Falha);
    EXPECT_EQ(lerArquivo(snapshot()), antes);
    EXPECT_EQ(dtm->getConfig("whatsapp", "campo de pesquisa"), QStringLiteral("1,2"));
}

TEST_F(CLNegConfigTeste, linhasInseridasEExcluidasChegamAoBanco)
{
    gravarSnapshot(snapshotBase);
    neg->loadConfig(false);
    neg->filtrarConfigs("whatsapp", "");
    const int nova = neg->inserir(0);
    // Under a category filter a new row starts in it and stays in view while it is typed in.
    EXPECT_EQ(neg->qryConfig()->index(nova, neg->colunaDe("categoria")).data().toString(), QStringLiteral("whatsapp"));
    // The two "whatsapp" rows of the snapshot plus the new one, which has no name yet.
    EXPECT_EQ(neg->filtro()->rowCount(), 3);
    editar(nova, "nome", "novo ponto");
    editar(nova, "valor", "5,5");
    EXPECT_TRUE(neg->temAlteracoes());
    neg->postar();
    EXPECT_EQ(dtm->getConfig("whatsapp", "novo ponto"), QStringLiteral("5,5"));

    // The first call runs with nothing pending; the second drops an edit that was never posted.
    neg->cancelar();
    editar(0, "valor", "perdido");
    neg->cancelar();
    EXPECT_FALSE(neg->temAlteracoes());

    for (int r = 0; r < neg->qryConfig()->rowCount(); ++r) {
        if (neg->qryConfig()->index(r, neg->colunaDe("nome")).data().toString() == QLatin1String("novo ponto"))
            neg->excluir(r);
    }
    // excluir() reaches the table without postar(), and asking for a setting that is gone throws.
    EXPECT_THROW(dtm->getConfig("whatsapp", "novo ponto"), AbortoSilencioso);
    EXPECT_EQ(linhasDaTabela(*dtm).size(), 3);
}

TEST_F(CLNegConfigTeste, categoriasVemEmOrdemDepoisDeTodas)
{
    inserirLinha(*dtm, "whatsapp", "a", "1");
    inserirLinha(*dtm, "sistema", "b", "2");
    inserirLinha(*dtm, "whatsapp", "c", "3");
    inserirLinha(*dtm, "", "d", "4");
    // Repeated categories appear once, the blank one is left out, and the order is alphabetical,
    // not that of insertion.
    EXPECT_EQ(neg->loadCategorias(), (QStringList{"todas as categorias", "sistema", "whatsapp"}));
}

TEST_F(CLNegConfigTeste, filtrosComparamOTextoDigitadoAoPeDaLetra)
{
    inserirLinha(*dtm, "whatsapp", "campo de pesquisa", "1");
    inserirLinha(*dtm, "WhatsApp", "Campo de mensagem", "2");
    inserirLinha(*dtm, "sistema", "campo do sistema", "3");
    inserirLinha(*dtm, "sistema", "d'água", "4");
    inserirLinha(*dtm, "outra", "100% certo", "5");
    inserirLinha(*dtm, "outra", "a_b", "6");
    inserirLinha(*dtm, "outra", "axb", "7");
    neg->abrirDataset();
    QSignalSpy sinais(neg.get(), &CLNegConfig::filtroMudou);

    const QStringList todos{"campo de pesquisa", "Campo de mensagem", "campo do sistema", "d'água",
                            "100% certo", "a_b", "axb"};
    // The category must match whole but in either case: "whatsapp" also finds "WhatsApp", while
    // "whats" finds nothing. The typed text may sit anywhere in the name, accents included, and
    // "%" and "_" are ordinary characters: "_" finds "a_b" but not "axb". The last case has no
    // criterion, so the filter counts as off.
    const struct
    {
        const char *categoria;
        const char *valor;
        QStringList nomes;
        bool ligado;
    } casos[] = {
        {"whatsapp", "", {"campo de pesquisa", "Campo de mensagem"}, true},
        {"todas as categorias", "CAMPO", {"campo de pesquisa", "Campo de mensagem", "campo do sistema"}, true},
        {"sistema", "campo", {"campo do sistema"}, true},
        {"todas as categorias", "'", {"d'água"}, true},
        {"todas as categorias", "%", {"100% certo"}, true},
        {"todas as categorias", "_", {"a_b"}, true},
        {"todas as categorias", "ÁGUA", {"d'água"}, true},
        {"what%", "", {}, true},
        {"whats", "", {}, true},
        {"todas as categorias", "", todos, false},
    };
    for (const auto &c : casos) {
        neg->filtrarConfigs(c.categoria, c.valor);
        EXPECT_EQ(nomesVisiveis(), c.nomes) << c.categoria << " / " << c.valor;
        EXPECT_EQ(neg->filtrado(), c.ligado) << c.categoria << " / " << c.valor;
        ASSERT_FALSE(sinais.isEmpty());
        // Takes the latest signal, so what counts is the state last announced by each call.
        EXPECT_EQ(sinais.takeLast().at(0).toBool(), c.ligado);
    }
    neg->filtrarConfigs("sistema", "");
    neg->desfazerFiltros();
    EXPECT_EQ(nomesVisiveis(), todos);
    EXPECT_FALSE(neg->filtrado());
    // The table itself never saw the typed text.
    EXPECT_EQ(linhasDaTabela(*dtm).size(), 7);
}

TEST_F(CLNegConfigTeste, reabrirOBancoReabreAsLinhasDoEditor)
{
    inserirLinha(*dtm, "whatsapp", "campo de pesquisa", "1,1");
    neg->abrirDataset();
    // Opening the database again while the editor is open must bring its rows back with no further
    // call on neg.
    dtm->abrirBD();
    EXPECT_TRUE(neg->datasetAberto());
    EXPECT_EQ(neg->qryConfig()->rowCount(), 1);
    EXPECT_EQ(dtm->getConfig("whatsapp", "campo de pesquisa"), QStringLiteral("1,1"));
}
