/*
 * Checks the virtual clock and the pauses built on it without any real waiting: a test schedules
 * work or starts a pause, moves the clock by hand and reads what ran and how much time passed.
 * Each case builds its own clock, so no time or pending action carries over.
 */
#include "core/RelogioVirtual.h"

#include <gtest/gtest.h>

namespace {
// How long pausarSegundos really waits on virtual time, and in how many steps.
struct Medida
{
    qint64 ms;
    bool terminouSozinha;
};

Medida medir(double segundos)
{
    RelogioVirtual relogio;
    QCoro::Task<> pausa = relogio.pausarSegundos(segundos);
    // Has to be read before the clock moves: only a pause that never suspended is ready at this
    // point.
    const bool jaPronta = pausa.isReady();
    relogio.avancarAteOcioso();
    EXPECT_TRUE(pausa.isReady());
    return {relogio.msDecorridos(), jaPronta};
}
} // namespace

TEST(PausarSegundos, arredondamento)
{
    // Below one second the pause is cut down to tenths, so 0.25 gives 200 ms and 0.05 gives none;
    // from one second on it is cut to whole seconds, so 2.7 gives 2000 ms. Negative values count
    // as zero.
    const struct { double segundos; qint64 ms; } casos[] = {
        {0, 0}, {0.05, 0}, {-3, 0}, {0.25, 200}, {0.5, 500}, {0.99, 900},
        {1, 1000}, {1.9, 1000}, {2.7, 2000}, {45, 45000},
    };
    for (const auto &c : casos)
        EXPECT_EQ(medir(c.segundos).ms, c.ms) << c.segundos;
}

TEST(PausarSegundos, zeroENegativoNaoSuspendem)
{
    EXPECT_TRUE(medir(0).terminouSozinha);
    EXPECT_TRUE(medir(-3).terminouSozinha);
    EXPECT_TRUE(medir(0.05).terminouSozinha);
    EXPECT_FALSE(medir(0.5).terminouSozinha);
}

TEST(PausarSegundos, umSegundoEmDezRodadas)
{
    RelogioVirtual relogio;
    QCoro::Task<> pausa = relogio.pausarSegundos(1);
    // Nine rounds reach 900 ms, which must still leave the pause waiting; the tenth, after the
    // loop, ends it.
    for (int i = 0; i < 9; ++i) {
        relogio.avancar(100);
        EXPECT_FALSE(pausa.isReady()) << i;
        // Each round is a timer of its own: only one is ever pending.
        EXPECT_EQ(relogio.pendentes(), 1);
    }
    relogio.avancar(100);
    EXPECT_TRUE(pausa.isReady());
}

TEST(RelogioVirtual, acoesNaOrdemDoTempoEDoAgendamento)
{
    RelogioVirtual relogio;
    QList<int> ordem;
    // Shares its due time with the action that appends 3; the tie goes to the one scheduled first.
    relogio.agendar(50, [&]() { ordem << 2; });
    relogio.agendar(10, [&]() { ordem << 1; });
    const auto cancelada = relogio.agendar(20, [&]() { ordem << 99; });
    relogio.agendar(50, [&]() { ordem << 3; });
    relogio.cancelar(cancelada);
    relogio.avancar(49);
    EXPECT_EQ(ordem, QList<int>({1}));
    relogio.avancar(1);
    EXPECT_EQ(ordem, QList<int>({1, 2, 3}));
    EXPECT_EQ(relogio.agora(), QDateTime(QDate(2026, 1, 5), QTime(9, 0)).addMSecs(50));
}

TEST(RelogioVirtual, ociosoParaNoLimite)
{
    RelogioVirtual relogio;
    std::function<void()> repetir;
    int ticks = 0;
    // The action reschedules itself, so the queue never empties and only the limit can end the
    // run.
    repetir = [&]() { ++ticks; relogio.agendar(1000, repetir); };
    relogio.agendar(1000, repetir);
    // Ticks fall at 1000, 2000 and so on up to 10000 ms; the next, at 11000, is past the limit.
    // The result is false because work is still pending.
    EXPECT_FALSE(relogio.avancarAteOcioso(10'500));
    EXPECT_EQ(ticks, 10);
}
