#include "core/RelogioVirtual.h"
#include "dialogs/TfrmProgress.h"
#include "support/ImpressaoQt.h"
#include "support/MensagensFalsas.h"

#include <QLabel>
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
