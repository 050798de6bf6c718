/*
 * Checks the progress window against a clock that moves when the test advances it and dialog
 * answers queued beforehand, so paint timing and the cancel question need no real waiting. The
 * fixture gives each test a new window, clock and answer queue. Each test begins with setProgress,
 * which shows the window and starts a count, then steps, finishes, cancels or closes it and reads
 * the widgets back. An answer has to be queued before the key or click that raises the question.
 */
#include "core/RelogioVirtual.h"
#include "dialogs/TfrmProgress.h"
#include "support/ImpressaoQt.h"
#include "support/MensagensFalsas.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {
class TfrmProgressTeste : public ::testing::Test
{
protected:
    MensagensFalsas mensagens;
    RelogioVirtual relogio;
    // Stays last: its initialiser uses the two members above, which must already be constructed,
    // and destruction runs in reverse.
    TfrmProgress janela{mensagens, relogio};
};
} // namespace

TEST_F(TfrmProgressTeste, inicioPassoELegendas)
{
    janela.setProgress(QStringLiteral("Lendo arquivo..."), 3, QStringLiteral("Total: 3"), QStringLiteral("Processadas: 0"));
    EXPECT_TRUE(janela.isVisible());
    EXPECT_EQ(janela.windowTitle(), QStringLiteral("Aguarde..."));
    EXPECT_EQ(janela.btnAcao->text(), QStringLiteral("Cancelar"));
    EXPECT_EQ(janela.lbOperacao->text(), QStringLiteral("Lendo arquivo..."));
    // Legends reach the window when it paints, at most every 30 ms.
    relogio.avancar(TfrmProgress::intervaloPinturaMs);
    janela.stepProgress(QString(), QStringLiteral("Processadas: 1"));
    EXPECT_EQ(janela.lbLegenda1->text(), QStringLiteral("Total: 3"));
    EXPECT_EQ(janela.lbLegenda2->text(), QStringLiteral("Processadas: 1"));
    relogio.avancar(TfrmProgress::intervaloPinturaMs);
    janela.stepProgress();
    // A step without texts leaves the legend as it was, while the count still goes from 1 to 2.
    EXPECT_EQ(janela.lbLegenda2->text(), QStringLiteral("Processadas: 1"));
    EXPECT_EQ(janela.valorAtual(), 2);
    // More steps than the maximum keep the bar full.
    for (int i = 0; i < 5; ++i) {
        // Two steps are already counted, so these five bring the total to 7 against a maximum of
        // 3.
        relogio.avancar(TfrmProgress::intervaloPinturaMs);
        janela.stepProgress();
    }
    EXPECT_EQ(janela.pbProgresso->value(), 3);
}

TEST_F(TfrmProgressTeste, pintaNoMaximoACada30ms)
{
    janela.setProgress(QStringLiteral("x"), 100000, QString());
    // The baseline is read after setProgress, so a paint made on opening does not count.
    const qint64 inicio = janela.atualizacoes();
    for (int i = 0; i < 100000; ++i)
        janela.stepProgress();
    EXPECT_EQ(janela.atualizacoes(), inicio);
    relogio.avancar(29);
    janela.stepProgress();
    EXPECT_EQ(janela.atualizacoes(), inicio);
    relogio.avancar(1);
    janela.stepProgress();
    EXPECT_EQ(janela.atualizacoes(), inicio + 1);
    // One paint catches up with all the unpainted steps; 100002 were made and the bar stops at
    // 100000.
    EXPECT_EQ(janela.pbProgresso->value(), 100000);
}

TEST_F(TfrmProgressTeste, cancelarSoComSim)
{
    janela.setProgress(QStringLiteral("x"), 10, QString());
    mensagens.respostas.enqueue(ResultadoModal::Nao);
    QTest::keyClick(&janela, Qt::Key_Escape);
    EXPECT_EQ(mensagens.ultimo(), QStringLiteral("Deseja cancelar esse processamento?"));
    EXPECT_FALSE(janela.cancelou());
    EXPECT_TRUE(janela.isVisible());

    mensagens.respostas.enqueue(ResultadoModal::Sim);
    janela.btnAcao->click();
    EXPECT_TRUE(janela.cancelou());
    EXPECT_FALSE(janela.isVisible());

    janela.setProgress(QStringLiteral("outra"), 10, QString());
    EXPECT_FALSE(janela.cancelou());
    EXPECT_TRUE(janela.isVisible());
}

TEST_F(TfrmProgressTeste, concluidoEFechar)
{
    janela.setProgress(QStringLiteral("x"), 10, QStringLiteral("Total: 10"));
    janela.setConcluido(QStringLiteral("Fim da operação"));
    EXPECT_EQ(janela.windowTitle(), QStringLiteral("Processamento concluído!"));
    EXPECT_EQ(janela.btnAcao->text(), QStringLiteral("Fechar"));
    EXPECT_EQ(janela.lbOperacao->text(), QStringLiteral("Fim da operação"));
    EXPECT_TRUE(janela.pbProgresso->isHidden());
    QTest::keyClick(&janela, Qt::Key_Escape);
    EXPECT_FALSE(janela.isVisible());
    EXPECT_TRUE(janela.lbLegenda1->text().isEmpty());
    // Once the work is finished, Escape closes the window without asking, so no question was
    // recorded.
    EXPECT_TRUE(mensagens.caixas.isEmpty());
    janela.setProgress(QStringLiteral("de novo"), 10, QString());
    EXPECT_EQ(janela.btnAcao->text(), QStringLiteral("Cancelar"));
    EXPECT_FALSE(janela.pbProgresso->isHidden());
}

TEST_F(TfrmProgressTeste, fecharPelaJanelaSoEsconde)
{
    janela.setProgress(QStringLiteral("x"), 10, QString());
    janela.close();
    EXPECT_FALSE(janela.isVisible());
    EXPECT_FALSE(janela.cancelou());
    // Closing by the window frame is not a cancel: the hidden window keeps counting.
    janela.stepProgress(QStringLiteral("segue"));
    EXPECT_EQ(janela.valorAtual(), 1);
}
