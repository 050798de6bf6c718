#include "core/AbortoSilencioso.h"
#include "core/Falhas.h"
#include "core/RelogioVirtual.h"
#include "messaging/configuracao/AgendaEnvio.h"
#include "messaging/configuracao/ConfigEnvio.h"
#include "support/ImpressaoQt.h"

#include <gtest/gtest.h>

namespace {
// Shared log of a test: the start times, and the hooks and runs in the order they happened.
struct Registro
{
    QList<qint64> inicios; // virtual ms at which each run began
    QStringList passos;
};

// A run that takes `ms` of virtual time, as a real one waits on the browser.
QCoro::Task<> corridaFalsa(Relogio *relogio, Registro *registro, qint64 ms, bool falhar)
{
    // Recorded before the first wait, so the time noted is the start of the run and not its end.
    registro->inicios.append(relogio->msDecorridos());
    registro->passos.append(QStringLiteral("envio"));
    co_await relogio->esperar(ms);
    // Fails after the wait, so the exception surfaces when the agenda is already waiting on the
    // run.
    if (falhar)
        throw Falha(QStringLiteral("O navegador fechou"));
}

// Connects the agenda's hooks and signals to plain members that the tests compare.
class AgendaEnvioTeste : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Duration and failure are read when a run starts, so a test can change them after SetUp.
        agenda.executarEnvio = [this]() { return corridaFalsa(&relogio, &registro, duracaoMs, falhar); };
        agenda.antesDoEnvio = [this]() { registro.passos.append(QStringLiteral("antes")); };
        agenda.depoisDoEnvio = [this]() { registro.passos.append(QStringLiteral("depois")); };
        agenda.resetarEnvio = [this]() { registro.passos.append(QStringLiteral("resetar")); };
        QObject::connect(&agenda, &AgendaEnvio::statusMudou, [this](const QString &t) { avisos.append(t); });
        QObject::connect(&agenda, &AgendaEnvio::botaoIniciarVisivel, [this](bool v) { botaoIniciar = v; });
        QObject::connect(&agenda, &AgendaEnvio::paginaPedida, [this](int p) { pagina = p; });
        QObject::connect(&agenda, &AgendaEnvio::erroAgendamento, [this](const QString &t) { erros.append(t); });
        QObject::connect(&agenda, &AgendaEnvio::log, [this](const QString &t, int) { linhasLog.append(t); });
    }

    RelogioVirtual relogio{QDateTime(QDate(2026, 1, 5), QTime(9, 0, 0))};
    ConfigEnvio config;
    // Needs relogio and config already built, hence its place below them.
    AgendaEnvio agenda{relogio, config};
    Registro registro;
    qint64 duracaoMs = 5000;
    bool falhar = false;
    QStringList avisos, erros, linhasLog;
    bool botaoIniciar = true;
    // -1 means that no page has been asked for yet.
    int pagina = -1;
};
} // namespace

TEST_F(AgendaEnvioTeste, semAgendamentoOEnvioComecaNoPrimeiroTique)
{
    config.pausa.clear();
    agenda.img2Click();
    EXPECT_FALSE(botaoIniciar);
    // One millisecond short of the first tick, to show that the click alone starts nothing.
    relogio.avancar(999);
    EXPECT_TRUE(registro.inicios.isEmpty());
    relogio.avancar(1);
    EXPECT_EQ(registro.inicios, QList<qint64>{1000});
    EXPECT_TRUE(agenda.gEnviando);
    // The pause field was emptied above; starting a run fills it with "0".
    EXPECT_EQ(config.pausa, QStringLiteral("0"));
    // Returns true once nothing is left waiting on the clock, so it also shows that the timer
    // stops.
    EXPECT_TRUE(relogio.avancarAteOcioso());
    EXPECT_EQ(registro.passos, (QStringList{"antes", "envio", "depois"}));
    EXPECT_FALSE(agenda.gEnviando);
    EXPECT_FALSE(agenda.timerAtivo());
    EXPECT_TRUE(botaoIniciar);
    EXPECT_EQ(pagina, AgendaEnvio::paginaPrincipal);
}

TEST_F(AgendaEnvioTeste, inicioAgendadoJaPassadoComecaNoSegundoTique)
{
    config.agendar = true;
    config.dataAgendada = QDate(2026, 1, 5);
    // 8:30 is already past, since the clock starts at 9:00. The first tick announces the schedule
    // and the second, at 2000 ms, starts the run.
    config.horaAgendada = QStringLiteral("8");
    config.minutosAgendados = QStringLiteral("30");
    agenda.img2Click();
    relogio.avancar(1000);
    EXPECT_TRUE(registro.inicios.isEmpty());
    EXPECT_EQ(avisos.last(), QStringLiteral("O início está agendado para 05/01/2026 às 8:30"));
    EXPECT_EQ(linhasLog.last(), avisos.last());
    EXPECT_EQ(pagina, AgendaEnvio::paginaAvancadas);
    relogio.avancar(1000);
    EXPECT_EQ(registro.inicios, QList<qint64>{2000});
    // The schedule is used up once its run starts.
    EXPECT_FALSE(config.agendar);
}

TEST_F(AgendaEnvioTeste, inicioAgendadoNoFuturoEsperaOHorario)
{
    config.agendar = true;
    config.dataAgendada = QDate(2026, 1, 5);
    config.horaAgendada = QStringLiteral("09");
    config.minutosAgendados = QStringLiteral("02");
    agenda.img2Click();
    // 120000 ms is exactly 09:02:00, and the tick of that moment does not start the run yet. The
    // next one does, at 121000.
    relogio.avancar(120000);
    EXPECT_TRUE(registro.inicios.isEmpty());
    relogio.avancar(1000);
    EXPECT_EQ(registro.inicios, QList<qint64>{121000});
}

TEST_F(AgendaEnvioTeste, duasRepeticoesDeDoisMinutosDaoTresEnvios)
{
    config.repetir = true;
    // Repetitions come on top of the first run, so 2 gives three runs.
    config.repeticoes = QStringLiteral("2");
    config.intervaloMinutos = QStringLiteral("2");
    agenda.img2Click();
    relogio.avancar(1000);
    EXPECT_EQ(registro.inicios.size(), 1);
    // The run ends at 6 s; the tick of that moment clears the status columns and announces the next.
    relogio.avancar(5000);
    EXPECT_EQ(registro.passos.last(), QStringLiteral("resetar"));
    // The interval counts from the end of the run: 09:00:06 plus two minutes is 09:02:06.
    EXPECT_EQ(avisos.last(), QStringLiteral("A repetição de envio 1 de 2 iniciará em 05/01/2026 09:02:06"));
    EXPECT_EQ(agenda.gQtdRepeticoes, 1);
    EXPECT_FALSE(botaoIniciar);

    EXPECT_TRUE(relogio.avancarAteOcioso());
    // The second run starts on the tick after its time, at 127000, and ends at 132000. Two minutes
    // more is 252000, so the third starts at 253000.
    EXPECT_EQ(registro.inicios, (QList<qint64>{1000, 127000, 253000}));
    EXPECT_EQ(registro.passos.count(QStringLiteral("resetar")), 2);
    EXPECT_TRUE(avisos.contains(QStringLiteral("A repetição de envio 2 de 2 iniciará em 05/01/2026 09:04:12")));
    EXPECT_FALSE(config.repetir);
    EXPECT_FALSE(agenda.timerAtivo());
    EXPECT_EQ(agenda.gQtdRepeticoes, 2);
}

TEST_F(AgendaEnvioTeste, umaHoraLiberadaEscondeOAvisoDePausaDuranteOEnvio)
{
    config.horasBloqueadas[9] = true;
    // Long enough for the run to be still going when the hour is released at 4 s.
    duracaoMs = 10000;
    agenda.img2Click();
    relogio.avancar(1000);
    // Shown by the test itself, in place of a run that is pausing for the blocked hour.
    agenda.showStatus(QStringLiteral("O sistema está configurado para não enviar mensagens neste horário (9h)"));
    relogio.avancar(3000);
    EXPECT_EQ(avisos.last(), QStringLiteral("O sistema está configurado para não enviar mensagens neste horário (9h)"));
    config.horasBloqueadas[9] = false;
    // The tick at 5 s finds hour 9 free and sends an empty text to clear the notice, while the
    // same run goes on.
    relogio.avancar(1000);
    EXPECT_EQ(avisos.last(), QString());
    EXPECT_EQ(registro.inicios.size(), 1);
}

TEST_F(AgendaEnvioTeste, camposQueNaoSaoNumerosNaoIniciamNada)
{
    const struct
    {
        const char *hora, *minutos;
        bool agendar;
        const char *repeticoes, *intervalo;
        // Schedule fields are read before the first run, so a bad one gives 0 runs; repetition
        // fields are read after it, so a bad one gives 1.
        int enviosAntesDoErro;
    } casos[] = {
        {"x", "0", true, "2", "2", 0},
        {"25", "0", true, "2", "2", 0},
        {"9", "60", true, "2", "2", 0},
        {"9", "", true, "2", "2", 0},
        {"9", "0", false, "duas", "2", 1},
        {"9", "0", false, "2", "1,5", 1},
        {"9", "0", false, "-1", "2", 1},
    };
    for (const auto &c : casos) {
        // Each case gets its own clock, settings and agenda, so no timer or counter carries over
        // from the one before.
        RelogioVirtual r{QDateTime(QDate(2026, 1, 5), QTime(9, 0, 0))};
        ConfigEnvio cfg;
        AgendaEnvio a{r, cfg};
        Registro reg;
        a.executarEnvio = [&r, &reg]() { return corridaFalsa(&r, &reg, 0, false); };
        QStringList errosCaso;
        // Starts false so that the final check proves the start button was really brought back by
        // a signal.
        bool botao = false;
        QObject::connect(&a, &AgendaEnvio::erroAgendamento, [&errosCaso](const QString &t) { errosCaso.append(t); });
        QObject::connect(&a, &AgendaEnvio::botaoIniciarVisivel, [&botao](bool v) { botao = v; });
        cfg.agendar = c.agendar;
        cfg.dataAgendada = QDate(2026, 1, 5);
        cfg.horaAgendada = QString::fromUtf8(c.hora);
        cfg.minutosAgendados = QString::fromUtf8(c.minutos);
        // A case uses either the schedule or the repetition, so its single error can be traced to
        // one group of fields.
        cfg.repetir = !c.agendar;
        cfg.repeticoes = QString::fromUtf8(c.repeticoes);
        cfg.intervaloMinutos = QString::fromUtf8(c.intervalo);
        a.img2Click();
        EXPECT_TRUE(r.avancarAteOcioso()) << c.hora << c.minutos << c.repeticoes << c.intervalo;
        EXPECT_EQ(reg.inicios.size(), c.enviosAntesDoErro) << c.hora << c.minutos << c.repeticoes << c.intervalo;
        EXPECT_EQ(errosCaso.size(), 1) << c.hora << c.minutos << c.repeticoes << c.intervalo;
        EXPECT_TRUE(botao);
        EXPECT_FALSE(a.timerAtivo());
    }
}

TEST_F(AgendaEnvioTeste, cancelarAgendamentosVoltaAoInicioSemEnviar)
{
    config.agendar = true;
    config.repetir = true;
    // Set for the next day, so nothing can have started when the cancel comes at 3 s.
    config.dataAgendada = QDate(2026, 1, 6);
    config.horaAgendada = QStringLiteral("9");
    config.minutosAgendados = QStringLiteral("0");
    bool cancelarVisivel = false;
    QObject::connect(&agenda, &AgendaEnvio::botaoCancelarVisivel, [&cancelarVisivel](bool v) { cancelarVisivel = v; });
    agenda.img2Click();
    EXPECT_TRUE(cancelarVisivel);
    relogio.avancar(3000);
    agenda.cancelarAgendamentos();
    // Running the clock until idle shows that the cancelled schedule does not fire later on.
    EXPECT_TRUE(relogio.avancarAteOcioso());
    EXPECT_TRUE(registro.inicios.isEmpty());
    EXPECT_FALSE(config.agendar);
    EXPECT_FALSE(config.repetir);
    EXPECT_FALSE(cancelarVisivel);
    EXPECT_TRUE(botaoIniciar);
    EXPECT_EQ(avisos.last(), QString());
    EXPECT_EQ(pagina, AgendaEnvio::paginaPrincipal);
}

TEST_F(AgendaEnvioTeste, umEnvioQueFalhaAindaFechaOsPassos)
{
    QStringList falhas;
    // Catches the failure of the run, which reaches the handler as a message instead of leaving
    // the clock's advance as an exception.
    Falhas::definirTratador([&falhas](const QString &m) { falhas.append(m); });
    falhar = true;
    agenda.img2Click();
    EXPECT_TRUE(relogio.avancarAteOcioso());
    // The handler holds a reference to the local list, so it must be removed before this test
    // ends.
    Falhas::definirTratador({});
    // "depois" still follows a failed run, so the closing steps do not depend on success.
    EXPECT_EQ(registro.passos, (QStringList{"antes", "envio", "depois"}));
    EXPECT_EQ(falhas, QStringList{"O navegador fechou"});
    EXPECT_FALSE(agenda.gEnviando);
    EXPECT_TRUE(botaoIniciar);
}

TEST_F(AgendaEnvioTeste, semEnvioLigadoORodadaEVazia)
{
    // With no run attached, the steps before and after still happen and the agenda returns to
    // rest.
    agenda.executarEnvio = nullptr;
    agenda.img2Click();
    EXPECT_TRUE(relogio.avancarAteOcioso());
    EXPECT_EQ(registro.passos, (QStringList{"antes", "depois"}));
    EXPECT_FALSE(agenda.gEnviando);
}
