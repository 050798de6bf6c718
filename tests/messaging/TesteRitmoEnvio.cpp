/*
 * Checks how the text of the pace settings turns into pauses, breaks, a daily limit and a time
 * estimate. Text set in a ConfigEnvio or ContaEnvio, or loaded from a file, goes through
 * RitmoEnvio::Regras::de, which yields plain numbers. Those rules then feed either a RitmoEnvio,
 * which draws pauses and counts sends, or the EstimativaRitmo functions, which work out durations
 * and warnings. ContagemDiaria is tested apart from them, against files in a temporary folder. The
 * tests share no fixture, and random results are checked by bounds and spread over many draws
 * rather than by exact values.
 */
#include "core/AleatorioQt.h"
#include "messaging/configuracao/ConfigEnvio.h"
#include "messaging/remetente/ContagemDiaria.h"
#include "messaging/configuracao/EstimativaRitmo.h"
#include "messaging/remetente/RitmoEnvio.h"
#include "support/ImpressaoQt.h"
#include "support/PastasTemporarias.h"

#include <QFile>
#include <QSet>
#include <tuple>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {
// Permission bits of a file, with the file type masked off. A failed stat gives 0, so a file that
// was not written cannot pass for one with mode 0600.
unsigned modo(const QString &caminho)
{
    struct stat info {};
    return ::stat(QFile::encodeName(caminho).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}
} // namespace

namespace {
// Goes through the text fields of a ConfigEnvio rather than filling Regras directly, so the
// reading of the text is tested along with the rules.
RitmoEnvio::Regras regrasDaPausa(const char *de, const char *ate)
{
    ConfigEnvio c;
    c.pausa = QString::fromUtf8(de);
    c.pausaAte = QString::fromUtf8(ate);
    return RitmoEnvio::Regras::de(c);
}
} // namespace

TEST(RitmoEnvio, pausasSorteadasFicamNaFaixaEVariam)
{
    AleatorioQt aleatorio(17);
    RitmoEnvio ritmo(regrasDaPausa("25", "60"), aleatorio);
    QSet<qint64> vistas;
    // The starting values lie outside the range on opposite sides, so the first draw replaces
    // both.
    qint64 menor = 1 << 30, maior = 0;
    for (int i = 0; i < 2000; ++i) {
        const qint64 ms = ritmo.sortearPausaMs();
        ASSERT_GE(ms, 25000);
        ASSERT_LE(ms, 60000);
        ASSERT_EQ(ms % 100, 0) << "tenths of a second";
        vistas.insert(ms);
        menor = std::min(menor, ms);
        maior = std::max(maior, ms);
    }
    // 351 possible tenths: a uniform draw of 2000 meets most of them and both ends' neighbourhoods.
    EXPECT_GT(vistas.size(), 300);
    // Five of the 351 values, 25000 to 25400, lie below this bound, so 2000 uniform draws should
    // land there about 28 times. The same holds for the five values above 59500.
    EXPECT_LT(menor, 25500);
    EXPECT_GT(maior, 59500);
}

TEST(RitmoEnvio, regrasLidasDosCampos)
{
    // Text that is not a number counts as 0 in the first field, while in the second it makes the
    // end equal to the start: "10" with "lixo" is a fixed 10000 ms.
    const struct
    {
        const char *de, *ate;
        qint64 deMs, ateMs;
    } casos[] = {
        {"30", "", 30000, 30000},   // a settings file of before: the one pause, every time
        {"30", "45", 30000, 45000},
        {"0", "", 0, 0},
        {"", "", 0, 0},
        {"x", "", 0, 0},            // what the old rule skipped still gives no pause
        {"40", "20", 40000, 40000}, // reversed by hand in the file: the lower end
        {"10", "lixo", 10000, 10000},
    };
    for (const auto &c : casos) {
        const RitmoEnvio::Regras r = regrasDaPausa(c.de, c.ate);
        EXPECT_EQ(r.pausaDeMs, c.deMs) << c.de << " " << c.ate;
        EXPECT_EQ(r.pausaAteMs, c.ateMs) << c.de << " " << c.ate;
        EXPECT_FALSE(r.temBreaks());
        EXPECT_EQ(r.limiteDiario, 0);
    }
}

// contarEnvio() is called once per send and returns 0 while no break is due, or the length of the
// break in milliseconds.
TEST(RitmoEnvio, pausasProgramadasVemDepoisDeNEnviosEDuramNaFaixa)
{
    ConfigEnvio c;
    c.pausa = QStringLiteral("5");
    c.pausaAte = QStringLiteral("10");
    c.pausaProgramada = true;
    c.pausaProgramadaACadaDe = QStringLiteral("3");
    c.pausaProgramadaACadaAte = QStringLiteral("6");
    c.pausaProgramadaMinutosDe = QStringLiteral("2");
    c.pausaProgramadaMinutosAte = QStringLiteral("4");
    AleatorioQt aleatorio(5);
    RitmoEnvio ritmo(RitmoEnvio::Regras::de(c), aleatorio);
    QList<int> intervalos;
    QSet<qint64> duracoes;
    // Counts the send after which the break comes, so a gap of 3 means that the third call
    // returned the break.
    int desdeAUltima = 0;
    for (int i = 0; i < 400; ++i) {
        ++desdeAUltima;
        const qint64 ms = ritmo.contarEnvio();
        if (ms == 0)
            continue;
        EXPECT_GE(ms, 120000);
        EXPECT_LE(ms, 240000);
        duracoes.insert(ms);
        intervalos << desdeAUltima;
        desdeAUltima = 0;
    }
    // With gaps of at most 6, 400 sends hold at least 66 breaks. This keeps the checks below from
    // passing on an almost empty list.
    ASSERT_GT(intervalos.size(), 60);
    QSet<int> diferentes;
    for (int n : intervalos) {
        EXPECT_GE(n, 3);
        EXPECT_LE(n, 6);
        diferentes.insert(n);
    }
    EXPECT_EQ(diferentes.size(), 4) << "every N from 3 to 6 is drawn";
    EXPECT_GT(duracoes.size(), 20);

    ConfigEnvio desligada;
    // Assigning through the base reference copies just the DadosConfigEnvio part of c. The switch
    // is then turned off, to show that filled-in ranges alone cause no break.
    static_cast<DadosConfigEnvio &>(desligada) = c;
    desligada.pausaProgramada = false;
    RitmoEnvio semPausas(RitmoEnvio::Regras::de(desligada), aleatorio);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(semPausas.contarEnvio(), 0);
}

TEST(RitmoEnvio, retomadaDepoisDoLimiteNaPrimeiraHoraPermitidaDoDiaSeguinte)
{
    const QDateTime agora(QDate(2026, 1, 5), QTime(15, 20));
    // With hours 0 and 2 blocked the answer is 1:00: the search stops at the first free hour and
    // does not wait for the last blocked one to pass.
    const struct
    {
        QList<int> bloqueadas;
        QDateTime retomada;
    } casos[] = {
        {{}, QDateTime(QDate(2026, 1, 6), QTime(0, 0))},
        {{0, 1, 2, 3, 4, 5, 6, 7}, QDateTime(QDate(2026, 1, 6), QTime(8, 0))},
        {{0, 2}, QDateTime(QDate(2026, 1, 6), QTime(1, 0))},
    };
    for (const auto &c : casos) {
        ConfigEnvio config;
        for (int h : c.bloqueadas)
            config.horasBloqueadas[size_t(h)] = true;
        // Captures config by reference, so the predicate must not outlive this turn of the loop.
        const auto permitida = [&config](int h) { return config.podeEnviarHora(h); };
        EXPECT_EQ(RitmoEnvio::retomadaAposLimite(agora, permitida), c.retomada);
    }
}

TEST(RitmoEnvio, arquivoDeUmaPausaSoLeComoAntesEIdaEVolta)
{
    PastasTemporarias pastas;
    const QString caminho = pastas.noAtual(QStringLiteral("fconfigenvio.txt"));
    // Five settings and no end of the pause range, no breaks and no limit: the missing keys must
    // read as a fixed pause with the rest turned off.
    escreverArquivo(caminho, "usar_cod_pais=-1\r\ncod_pais=55\r\ntipo_envio=3\r\npausa=30\r\npausa_sistema=2\r\n");
    ConfigEnvio c;
    c.aplicarRitmoCuidadoso(); // what a new installation starts with gives way to the file
    c.loadConfig(caminho);
    const RitmoEnvio::Regras r = RitmoEnvio::Regras::de(c);
    EXPECT_EQ(r.pausaDeMs, 30000);
    EXPECT_EQ(r.pausaAteMs, 30000);
    EXPECT_FALSE(r.temBreaks());
    EXPECT_EQ(r.limiteDiario, 0);

    ASSERT_TRUE(c.saveConfig(caminho));
    // The line breaks on both sides tie the match to a whole line, so neither a longer number nor
    // a key that merely ends in "pausa" can satisfy it.
    EXPECT_TRUE(lerArquivo(caminho).contains("\r\npausa=30\r\n"));
    ConfigEnvio lido;
    lido.loadConfig(caminho);
    const RitmoEnvio::Regras r2 = RitmoEnvio::Regras::de(lido);
    EXPECT_EQ(r2.pausaDeMs, 30000);
    EXPECT_EQ(r2.pausaAteMs, 30000);
    EXPECT_FALSE(r2.temBreaks());

    // A range, breaks and a limit survive the round trip.
    c.aplicarRitmoCuidadoso();
    // The careful pace sets the range and the breaks but leaves the daily limit empty, so the
    // limit is filled in by hand to have something to save.
    c.limiteDiario = QStringLiteral("300");
    c.limiteDiarioEncerra = true;
    ASSERT_TRUE(c.saveConfig(caminho));
    ConfigEnvio outro;
    outro.loadConfig(caminho);
    const RitmoEnvio::Regras r3 = RitmoEnvio::Regras::de(outro);
    EXPECT_EQ(r3.pausaDeMs, 25000);
    EXPECT_EQ(r3.pausaAteMs, 60000);
    EXPECT_TRUE(r3.temBreaks());
    EXPECT_EQ(r3.aCadaDe, 20);
    EXPECT_EQ(r3.aCadaAte, 35);
    // Breaks are typed in minutes and kept in milliseconds, unlike the pause between contacts,
    // which is typed in seconds.
    EXPECT_EQ(r3.pausaProgramadaDeMs, 5 * 60000);
    EXPECT_EQ(r3.pausaProgramadaAteMs, 12 * 60000);
    EXPECT_EQ(r3.limiteDiario, 300);
    EXPECT_TRUE(r3.limiteEncerra);
}

TEST(ContagemDiaria, contaPorDiaAtravesDeReinicios)
{
    PastasTemporarias pastas;
    const QString caminho = pastas.noAtual(ContagemDiaria::nomeArquivo);
    const QDate hoje(2026, 1, 5);
    {
        // The inner block destroys this counter before another one opens the same path, so the
        // totals read afterwards can come only from the file.
        ContagemDiaria c(caminho);
        EXPECT_EQ(c.envios(hoje), 0);
        EXPECT_TRUE(c.somar(hoje));
        EXPECT_TRUE(c.somar(hoje));
        EXPECT_TRUE(c.somar(hoje.addDays(1)));
    }
    EXPECT_EQ(modo(caminho), 0600u);
    ContagemDiaria depois(caminho);
    EXPECT_EQ(depois.envios(hoje), 2);
    EXPECT_EQ(depois.envios(hoje.addDays(1)), 1);

    // Lines that are not "date count" are skipped; the rest still counts.
    escreverArquivo(caminho, "2026-01-05 7\nlixo\n2026-13-01 3\n2026-01-06 x\n\n");
    // Month 13 is no date and "x" is no count, so both lines drop out and January 6 falls back to
    // 0, although the file held 1 for it before being overwritten.
    ContagemDiaria comLixo(caminho);
    EXPECT_EQ(comLixo.envios(hoje), 7);
    EXPECT_EQ(comLixo.envios(hoje.addDays(1)), 0);
}

TEST(EstimativaRitmo, tempoDaListaERiscos)
{
    const QList<BlocosMensagem::Bloco> texto{{QStringLiteral("#mensagem"), QStringLiteral("Oi"), QString()}};
    const qint64 fixas = EstimativaRitmo::esperasPorContatoMs(texto, 0);
    EXPECT_EQ(fixas, 8800); // 7.5 s to open and classify, 1.3 s for the text block

    ConfigEnvio cuidadoso;
    cuidadoso.aplicarRitmoCuidadoso();
    const RitmoEnvio::Regras r = RitmoEnvio::Regras::de(cuidadoso);
    // The averages are (25 + 60) / 2 = 42.5 s of pause, one break in (20 + 35) / 2 = 27.5 sends,
    // thus 36 in 1000, and (5 + 12) / 2 = 8.5 min for a break.
    const EstimativaRitmo::Estimativa e = EstimativaRitmo::estimar(r, 1000, fixas);
    // 1000 × (8.8 + 42.5 s) plus 36 breaks of 8.5 min, each in place of a 42.5 s pause.
    EXPECT_EQ(e.envioMs, qint64(1000 * (8800 + 42500) + 36 * (510000 - 42500)));
    // The total is 68130 s, or 1135.5 minutes, which rounds up to 18 h 56 min. At about 53
    // contacts an hour it brings no speed warning.
    EXPECT_EQ(EstimativaRitmo::texto(1000, e, r), QStringLiteral("1.000 contatos: cerca de 18 h 56 min"));
    EXPECT_TRUE(EstimativaRitmo::avisoRisco(r, e).isEmpty());

    // The two warnings are independent. A fixed 60 s pause gives 68.8 s a contact, about 52 an
    // hour: slow enough, yet still reported as unvarying.
    const struct
    {
        const char *de, *ate;
        bool rapido, fixo;
    } casos[] = {
        {"25", "60", true, false},   // 51.3 s a contact without breaks: about 70 an hour
        {"0", "0", true, true},      // the old default of a new installation: metronome and fast
        {"30", "30", true, true},
        {"60", "60", false, true},
        {"5", "40", true, false},
        {"60", "90", false, false},  // 83.8 s a contact: about 43 an hour
    };
    for (const auto &c : casos) {
        ConfigEnvio config;
        config.pausa = QString::fromUtf8(c.de);
        config.pausaAte = QString::fromUtf8(c.ate);
        const RitmoEnvio::Regras regras = RitmoEnvio::Regras::de(config);
        const QString aviso = EstimativaRitmo::avisoRisco(regras, EstimativaRitmo::estimar(regras, 1000, fixas));
        EXPECT_EQ(aviso.contains(QStringLiteral("mensagens por hora")), c.rapido) << c.de << "-" << c.ate;
        EXPECT_EQ(aviso.contains(QStringLiteral("sempre a mesma")), c.fixo) << c.de << "-" << c.ate;
    }

    ConfigEnvio limitado;
    limitado.pausa = QStringLiteral("25");
    limitado.pausaAte = QStringLiteral("60");
    limitado.limiteDiario = QStringLiteral("300");
    const RitmoEnvio::Regras rl = RitmoEnvio::Regras::de(limitado);
    const EstimativaRitmo::Estimativa el = EstimativaRitmo::estimar(rl, 1000, fixas);
    // 1000 contacts at 300 a day fill three days and leave 100 over, so the count rounds up to 4.
    EXPECT_EQ(el.dias, 4);
    EXPECT_TRUE(EstimativaRitmo::texto(1000, el, rl).endsWith(QStringLiteral(" de envio, em 4 dias (no máximo 300 por dia)")));

    // A part that is zero is left out: 3600000 ms reads "1 h" with no minutes, while 580 minutes
    // read "9 h 40 min".
    const struct
    {
        qint64 ms;
        const char *texto;
    } duracoes[] = {{40000, "40 s"}, {12 * 60000, "12 min"}, {3600000, "1 h"}, {(9 * 60 + 40) * 60000, "9 h 40 min"}};
    for (const auto &d : duracoes)
        EXPECT_EQ(EstimativaRitmo::duracao(d.ms), QString::fromUtf8(d.texto));
}

// Another account's own fields read as the first account's do: the same text, the same rules.
TEST(RitmoEnvio, regrasDeOutraContaComoAsDaPrimeira)
{
    // The rows mix good values with empty, unreadable, reversed and huge ones. A limit of 99999999
    // is above the 1000000 that the window accepts, and both ways of reading must treat it alike.
    const struct
    {
        const char *pausa, *ate, *aCada, *minutos, *limite;
        bool programada;
    } casos[] = {
        {"25", "60", "20", "5", "200", true}, {"30", "", "x", "5", "", true}, {"", "", "20", "5", "0", false},
        {"x", "10", "0", "5", "lixo", true},  {"40", "20", "35", "12", "99999999", true},
    };
    for (const auto &c : casos) {
        ConfigEnvio config;
        config.pausa = QString::fromUtf8(c.pausa);
        config.pausaAte = QString::fromUtf8(c.ate);
        config.pausaProgramada = c.programada;
        config.pausaProgramadaACadaDe = QString::fromUtf8(c.aCada);
        config.pausaProgramadaMinutosDe = QString::fromUtf8(c.minutos);
        config.limiteDiario = QString::fromUtf8(c.limite);
        // Starts from the first account's values and changes the identifier, so a difference in
        // the rules below could only come from how the account is read.
        ContaEnvio outra = config.contas().constFirst();
        outra.id = QStringLiteral("conta-2");
        const RitmoEnvio::Regras a = RitmoEnvio::Regras::de(config);
        const RitmoEnvio::Regras b = RitmoEnvio::Regras::de(outra);
        // The tuples compare nine fields in one check, so a failure does not name the field; the
        // case's own text is printed to help find it.
        EXPECT_EQ(std::tie(a.pausaDeMs, a.pausaAteMs, a.pausaProgramada, a.aCadaDe, a.aCadaAte, a.pausaProgramadaDeMs,
                           a.pausaProgramadaAteMs, a.limiteDiario, a.limiteEncerra),
                  std::tie(b.pausaDeMs, b.pausaAteMs, b.pausaProgramada, b.aCadaDe, b.aCadaAte, b.pausaProgramadaDeMs,
                           b.pausaProgramadaAteMs, b.limiteDiario, b.limiteEncerra))
            << c.pausa << " " << c.ate << " " << c.aCada << " " << c.limite;
    }
}

// Each account counts its own day; the first keeps the file it always had, and an identifier a
// hand changed in the settings file cannot lead the count out of the data folder.
TEST(ContagemDiaria, umArquivoPorConta)
{
    // Dots and slashes are dropped from the identifier, so "../../etc/x" shrinks to "etcx". If
    // nothing is left, as with "/", the word "conta" stands in, which keeps such a name apart from
    // the first account's file.
    const struct
    {
        const char *id, *arquivo;
    } casos[] = {
        {"", "dados/envios-por-dia.txt"},
        {"conta-2", "dados/envios-por-dia-conta-2.txt"},
        {"../../etc/x", "dados/envios-por-dia-etcx.txt"},
        {"/", "dados/envios-por-dia-conta.txt"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(ContagemDiaria::nomeArquivoDaConta(QString::fromUtf8(c.id)), QString::fromUtf8(c.arquivo)) << c.id;
}
