#include "core/RelogioVirtual.h"
#include "dialogs/TfrmProgress.h"
#include "support/ImpressaoQt.h"
#include "support/MensagensFalsas.h"

#include <QLabel>
#include <QProgressBar>
#include <gtest/gtest.h>

// Steps are counted at once but their legends reach the labels only when the window paints (at
// most every 30 ms): a million steps must not set a label a million times.
TEST(ProgressoLegendas, legendaDoUltimoPassoApareceNaPintura)
{
    RelogioVirtual relogio;
    MensagensFalsas mensagens;
    TfrmProgress progresso(mensagens, relogio);
    progresso.setProgress(QStringLiteral("Carregando dados..."), 100, QStringLiteral("Total"), QStringLiteral("Processados: 0"));
    EXPECT_EQ(progresso.lbLegenda2->text(), QStringLiteral("Processados: 0"));
    const qint64 pinturas = progresso.atualizacoes();
    for (int i = 1; i <= 50; ++i)
        progresso.stepProgress(QString(), QStringLiteral("Processados: %1").arg(i));
    EXPECT_EQ(progresso.valorAtual(), 50);
    EXPECT_EQ(progresso.atualizacoes(), pinturas);
    EXPECT_EQ(progresso.lbLegenda2->text(), QStringLiteral("Processados: 0"));
    relogio.avancar(TfrmProgress::intervaloPinturaMs);
    progresso.stepProgress(QString(), QString(), QStringLiteral("Copiados: 1"));
    EXPECT_EQ(progresso.atualizacoes(), pinturas + 1);
    EXPECT_EQ(progresso.lbLegenda2->text(), QStringLiteral("Processados: 50"));
    EXPECT_EQ(progresso.lbLegenda3->text(), QStringLiteral("Copiados: 1"));
    EXPECT_EQ(progresso.lbLegenda1->text(), QStringLiteral("Total"));
    progresso.hide();
}

// Steps without legends go many at a time (a million-row operation between two paints): the bar
// counts every one of them and paints only when a paint is due, as single steps would.
TEST(ProgressoLegendas, passosSemLegendaDeUmaVez)
{
    RelogioVirtual relogio;
    MensagensFalsas mensagens;
    TfrmProgress progresso(mensagens, relogio);
    progresso.setProgress(QStringLiteral("Eliminando repetidos"), 5000, QStringLiteral("Total"));
    const qint64 pinturas = progresso.atualizacoes();
    EXPECT_FALSE(progresso.mostraLegendasAgora());
    progresso.avancar(3000);
    EXPECT_EQ(progresso.valorAtual(), 3000);
    EXPECT_EQ(progresso.atualizacoes(), pinturas);
    relogio.avancar(TfrmProgress::intervaloPinturaMs);
    EXPECT_TRUE(progresso.mostraLegendasAgora());
    progresso.avancar(1000);
    EXPECT_EQ(progresso.valorAtual(), 4000);
    EXPECT_EQ(progresso.atualizacoes(), pinturas + 1);
    EXPECT_EQ(progresso.pbProgresso->value(), 4000);
    progresso.hide();
}
