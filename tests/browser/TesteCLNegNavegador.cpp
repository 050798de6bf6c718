/*
 * Checks the browser operations against a scripted engine and a virtual clock, so waits of many
 * seconds finish at once and can be compared to the millisecond. A test scripts the engine, starts
 * a coroutine, moves the clock, then looks at the result, the elapsed time and the engine's logs.
 * Most go through concluir, which runs until the clock is idle; those that need to look in the
 * middle of a wait call guardar and advance the clock by hand. The last test needs neither, since
 * it checks a static choice among window titles.
 */
#include "browser/CLNegNavegador.h"
#include "core/AbortoSilencioso.h"
#include "core/AreaTransferencia.h"
#include "core/RelogioVirtual.h"
#include "support/ImpressaoQt.h"
#include "support/MensagensFalsas.h"
#include "MotorFalso.h"

#include <gtest/gtest.h>

namespace {

// Runs a task on virtual time to its end and keeps its result or its failure.
template <typename T>
QCoro::Task<> guardar(QCoro::Task<T> tarefa, std::optional<T> &saida, std::exception_ptr &falha)
{
    // The result and the failure are written through references, possibly long after the call
    // returned, so the caller's variables must live until the task ends.
    try {
        saida = co_await std::move(tarefa);
    } catch (...) {
        falha = std::current_exception();
    }
}

// A task with no value needs its own flag. If terminou is false and falha is empty once the clock
// is idle, the task is stuck on something no timer will wake.
QCoro::Task<> guardar(QCoro::Task<> tarefa, bool &terminou, std::exception_ptr &falha)
{
    try {
        co_await std::move(tarefa);
        terminou = true;
    } catch (...) {
        falha = std::current_exception();
    }
}

// Holds one engine, clock, message recorder and clipboard per test. They are declared before neg
// because it is built from them, and members are constructed in declaration order.
class NegNavegador : public ::testing::Test
{
protected:
    NegNavegador()
    {
        // Mouse events get stamped with the same clock that drives the waits, which makes hold
        // times exact.
        motor.agora = [this]() { return relogio.msDecorridos(); };
    }

    template <typename T>
    T concluir(QCoro::Task<T> tarefa)
    {
        std::optional<T> saida;
        std::exception_ptr falha;
        QCoro::Task<> t = guardar(std::move(tarefa), saida, falha);
        EXPECT_TRUE(relogio.avancarAteOcioso());
        // Rethrown in the test body, so EXPECT_THROW can see a failure that happened inside the
        // coroutine.
        if (falha)
            std::rethrow_exception(falha);
        EXPECT_TRUE(saida.has_value());
        // The fallback keeps value() from throwing when no result came; the expectation above has
        // already marked the test as failed.
        return saida.value_or(T{});
    }

    void concluir(QCoro::Task<> tarefa)
    {
        bool terminou = false;
        std::exception_ptr falha;
        QCoro::Task<> t = guardar(std::move(tarefa), terminou, falha);
        EXPECT_TRUE(relogio.avancarAteOcioso());
        if (falha)
            std::rethrow_exception(falha);
        EXPECT_TRUE(terminou);
    }

    RelogioVirtual relogio;
    MensagensFalsas mensagens;
    AreaTransferenciaMemoria areaTransferencia;
    MotorFalso motor;
    CLNegNavegador neg{motor, relogio, mensagens, areaTransferencia};
    QObject render;
    QObject outroRender;
};

TEST_F(NegNavegador, getTextoDevolveOTextoQueChega)
{
    motor.respostaTexto = QStringLiteral("Conversas");
    motor.pumpsAteResposta = 3;
    EXPECT_EQ(concluir(neg.getTexto()), QStringLiteral("Conversas"));
    // Three pumps at 100 ms each: the read returns as soon as the text is there and does not use
    // up its limit.
    EXPECT_EQ(relogio.msDecorridos(), 300);
}

TEST_F(NegNavegador, getTextoDesisteDepoisDe51Esperas)
{
    // No answer, an empty page, and an answer one step too late all end alike: 51 waits of 100 ms.
    for (const std::optional<QString> &resposta : {std::optional<QString>(), std::optional<QString>(QString())}) {
        RelogioVirtual proprio;
        MotorFalso m;
        CLNegNavegador n(m, proprio, mensagens, areaTransferencia);
        // An empty text is published at once, yet the read goes on waiting as if nothing had come.
        m.respostaTexto = resposta;
        std::optional<QString> saida;
        std::exception_ptr falha;
        QCoro::Task<> t = guardar(n.getTexto(), saida, falha);
        // One millisecond short of 51 * 100 = 5100, to pin the limit from both sides.
        proprio.avancar(5099);
        EXPECT_FALSE(saida.has_value());
        proprio.avancar(1);
        ASSERT_TRUE(saida.has_value());
        EXPECT_EQ(*saida, QString());
        // Giving up must leave no timer behind in the clock.
        EXPECT_EQ(proprio.pendentes(), 0);
    }
    motor.respostaTexto = QStringLiteral("tarde");
    // The answer arriving on the 51st pump is still accepted, so the text is checked after the
    // last wait; at 52 it is lost.
    motor.pumpsAteResposta = 51;
    EXPECT_EQ(concluir(neg.getTexto()), QStringLiteral("tarde"));
    EXPECT_EQ(relogio.msDecorridos(), 5100);
    MotorFalso m;
    RelogioVirtual r;
    CLNegNavegador n(m, r, mensagens, areaTransferencia);
    m.respostaTexto = QStringLiteral("tarde demais");
    m.pumpsAteResposta = 52;
    std::optional<QString> saida;
    std::exception_ptr falha;
    QCoro::Task<> t = guardar(n.getTexto(), saida, falha);
    r.avancarAteOcioso();
    // The "?" tells a task that never finished from one that finished with an empty text.
    EXPECT_EQ(saida.value_or(QStringLiteral("?")), QString());
}

TEST_F(NegNavegador, getFonteLeDepoisDasPausasERestauraOLayout)
{
    motor.respostaFonte = QStringLiteral("<html>fonte</html>");
    motor.pumpsAteResposta = 2;
    std::optional<QString> saida;
    std::exception_ptr falha;
    QCoro::Task<> t = guardar(neg.getFonte(150000, 3), saida, falha);
    // The task runs up to its first wait as soon as it is created, so the height is already set
    // before the clock moves.
    EXPECT_EQ(motor.alturas, QList<int>({150000}));
    // 1 s to lay out, 3 s of extra pause, then two polls of 100 ms.
    relogio.avancar(4199);
    EXPECT_FALSE(saida.has_value());
    EXPECT_EQ(motor.alturas, QList<int>({150000}));
    relogio.avancar(1);
    ASSERT_TRUE(saida.has_value());
    EXPECT_EQ(*saida, QStringLiteral("<html>fonte</html>"));
    EXPECT_EQ(motor.alturas.last(), 0);
}

TEST_F(NegNavegador, getFonteDesisteDepoisDe200EsperasERestauraOLayout)
{
    std::optional<QString> saida;
    std::exception_ptr falha;
    QCoro::Task<> t = guardar(neg.getFonte(150000, 0), saida, falha);
    // The limit is 1000 + 200 * 100 = 21000 ms, and this stops at 20999.
    relogio.avancar(1000 + 200 * 100 - 1);
    EXPECT_FALSE(saida.has_value());
    relogio.avancar(1);
    ASSERT_TRUE(saida.has_value());
    EXPECT_EQ(*saida, QString());
    EXPECT_EQ(motor.alturas, QList<int>({150000, 0}));
    // Running out of time is silent, unlike an exception, which opens a message box.
    EXPECT_TRUE(mensagens.caixas.isEmpty());
}

TEST_F(NegNavegador, getFonteSemAlcanceNaoMexeNaAltura)
{
    motor.respostaFonte = QStringLiteral("x");
    EXPECT_EQ(concluir(neg.getFonte(0, 0)), QStringLiteral("x"));
    // The layout second is spent even with no height to set. The answer is immediate, so no poll
    // adds to it.
    EXPECT_EQ(relogio.msDecorridos(), 1000);
    EXPECT_EQ(motor.alturas, QList<int>({0}));
}

TEST_F(NegNavegador, getFonteMostraAFalhaEDevolveVazio)
{
    motor.falharAoFixarAltura = true;
    motor.respostaFonte = QStringLiteral("x");
    // The source was ready to be read, but a failure while setting the height discards it. The
    // panel is still restored, as the final 0 in the log shows.
    EXPECT_EQ(concluir(neg.getFonte(150000, 0)), QString());
    ASSERT_EQ(mensagens.caixas.size(), 1);
    EXPECT_EQ(mensagens.caixas.first().texto, QStringLiteral("o navegador recusou a altura"));
    EXPECT_EQ(motor.alturas.last(), 0);
}

TEST_F(NegNavegador, navegarAoMesmoEnderecoRecarregaEGuardaORender)
{
    motor.endereco = QStringLiteral("pombalestro://treino/");
    motor.gHandleNavegador = &render;
    concluir(neg.navegar(QStringLiteral("pombalestro://treino/"), true));
    // Going to the current address reloads without any pause and keeps the render found earlier,
    // even though calibration was asked for.
    EXPECT_EQ(relogio.msDecorridos(), 0);
    EXPECT_EQ(motor.carregados, QStringList({QStringLiteral("pombalestro://treino/")}));
    EXPECT_EQ(motor.gHandleNavegador, &render);
    EXPECT_EQ(motor.descobertasFeitas, 0);
    EXPECT_TRUE(motor.gLoading);
}

TEST_F(NegNavegador, navegarComparaOEnderecoComCaixa)
{
    motor.endereco = QStringLiteral("pombalestro://treino/Send");
    motor.gHandleNavegador = &render;
    // Only the case of one letter differs, and that is enough to count as another address: the
    // render is dropped and the 2 s wait applies.
    concluir(neg.navegar(QStringLiteral("pombalestro://treino/send"), false));
    EXPECT_EQ(motor.gHandleNavegador, nullptr);
    EXPECT_EQ(relogio.msDecorridos(), 2000);
}

TEST_F(NegNavegador, navegarSemCalibrarLimpaORender)
{
    motor.gHandleNavegador = &render;
    // Scripted so that an unwanted discovery would have something to find; without calibration the
    // handle must stay null.
    motor.descobertas = {&outroRender};
    concluir(neg.navegar(QStringLiteral("pombalestro://treino/send?phone=5511987654321"), false));
    EXPECT_EQ(motor.gHandleNavegador, nullptr);
    EXPECT_EQ(motor.descobertasFeitas, 0);
    EXPECT_EQ(relogio.msDecorridos(), 2000);
    EXPECT_EQ(motor.enderecosMostrados, QStringList({QStringLiteral("pombalestro://treino/send?phone=5511987654321")}));
}

TEST_F(NegNavegador, navegarCalibrandoAchaORender)
{
    motor.descobertas = {&outroRender};
    concluir(neg.navegar(QStringLiteral("pombalestro://treino/"), true));
    EXPECT_EQ(motor.gHandleNavegador, &outroRender);
    EXPECT_EQ(relogio.msDecorridos(), 2000);
    EXPECT_EQ(motor.carregados.size(), 1);
    // Success on the first discovery skips the recovery: one load and no Escape.
    EXPECT_TRUE(motor.teclas.isEmpty());
}

TEST_F(NegNavegador, navegarRecuperaQuandoNaoAchaORender)
{
    motor.descobertas = {nullptr, &render};
    concluir(neg.navegar(QStringLiteral("pombalestro://treino/"), true));
    // 2 s, the reload and 7 s, two Escapes, 2 s, the second discovery.
    EXPECT_EQ(relogio.msDecorridos(), 11000);
    EXPECT_EQ(motor.carregados.size(), 2);
    // Two Escapes, each logged as a press and a release.
    EXPECT_EQ(motor.teclas.size(), 4);
    for (const auto &t : motor.teclas)
        EXPECT_EQ(t.tecla, Qt::Key_Escape);
    EXPECT_EQ(motor.gHandleNavegador, &render);
    EXPECT_TRUE(mensagens.caixas.isEmpty());
}

TEST_F(NegNavegador, navegarAvisaQuandoORenderNaoVolta)
{
    // With no discoveries scripted the engine returns null both times, so the recovery is tried
    // once and then the user is told, with no endless retry.
    concluir(neg.navegar(QStringLiteral("pombalestro://treino/"), true));
    EXPECT_EQ(motor.descobertasFeitas, 2);
    EXPECT_EQ(motor.gHandleNavegador, nullptr);
    ASSERT_EQ(mensagens.caixas.size(), 1);
    EXPECT_EQ(mensagens.caixas.first().texto,
              QStringLiteral("Houve uma falha no navegador. Iniciando processo de restauração..."));
    EXPECT_EQ(mensagens.caixas.first().tipo, TipoMensagem::Erro);
    EXPECT_EQ(mensagens.caixas.first().tempoSeg, 3);
}

TEST_F(NegNavegador, navegarEsperaOMotorIniciar)
{
    motor.iniciado = false;
    motor.rodadasAteIniciar = 4;
    concluir(neg.navegar(QStringLiteral("pombalestro://treino/"), false));
    // Four pumps of 100 ms before the engine starts, then the usual 2 s: 2400 ms.
    EXPECT_EQ(relogio.msDecorridos(), 4 * 100 + 2000);
}

TEST_F(NegNavegador, cliqueSegura100msNaPosicaoDoMarcador)
{
    motor.gHandleNavegador = &render;
    // A time of 0 does not mean an instant click; the button is still held for 100 ms.
    concluir(neg.cliqueNavegador(100, 200, 0));
    ASSERT_EQ(motor.mouse.size(), 2);
    EXPECT_TRUE(motor.mouse[0].pressionar);
    EXPECT_FALSE(motor.mouse[1].pressionar);
    EXPECT_EQ(motor.mouse[0].x, 100);
    EXPECT_EQ(motor.mouse[1].y, 200);
    EXPECT_EQ(motor.mouse[1].quando - motor.mouse[0].quando, 100);
    EXPECT_EQ(motor.marcador, QList<QPoint>({QPoint(100, 200)}));
    EXPECT_EQ(motor.descobertasFeitas, 0);
}

TEST_F(NegNavegador, cliqueComTempoSeguraOsSegundos)
{
    motor.gHandleNavegador = &render;
    concluir(neg.cliqueNavegador(5, 6, 2));
    ASSERT_EQ(motor.mouse.size(), 2);
    EXPECT_EQ(motor.mouse[1].quando - motor.mouse[0].quando, 2000);
}

TEST_F(NegNavegador, cliqueSemRenderRedescobreEEspera1s)
{
    motor.descobertas = {&render};
    concluir(neg.cliqueNavegador(1, 2, 0));
    EXPECT_EQ(motor.gHandleNavegador, &render);
    ASSERT_EQ(motor.mouse.size(), 2);
    // The press comes only after the 1 s pause that follows the discovery.
    EXPECT_EQ(motor.mouse[0].quando, 1000);
}

TEST_F(NegNavegador, cliqueSemRenderNenhumCancelaEmSilencio)
{
    // The second is waited even when nothing was found, and then the click ends by exception
    // before the marker moves or a button is pressed.
    EXPECT_THROW(concluir(neg.cliqueNavegador(1, 2, 0)), AbortoSilencioso);
    EXPECT_TRUE(motor.mouse.isEmpty());
    EXPECT_TRUE(motor.marcador.isEmpty());
    EXPECT_EQ(relogio.msDecorridos(), 1000);
    EXPECT_TRUE(mensagens.caixas.isEmpty());
}

TEST_F(NegNavegador, cliqueLevaCoordenadasDe16Bits)
{
    motor.gHandleNavegador = &render;
    // Coordinates are cut to 16 bits and read back as signed: 65543 - 65536 = 7, and -1 stays -1.
    concluir(neg.cliqueNavegador(65536 + 7, -1, 0));
    ASSERT_EQ(motor.mouse.size(), 2);
    EXPECT_EQ(motor.mouse[0].x, 7);
    EXPECT_EQ(motor.mouse[0].y, -1);
}

TEST_F(NegNavegador, cliqueNaoSoltaEmRenderQueSumiu)
{
    auto *efemero = new QObject;
    motor.gHandleNavegador = efemero;
    bool terminou = false;
    std::exception_ptr falha;
    QCoro::Task<> t = guardar(neg.cliqueNavegador(1, 2, 0), terminou, falha);
    // The press has already been sent when the render is destroyed, in the middle of the 100 ms
    // hold. The release must then be skipped, and the task still ends normally.
    delete efemero;
    relogio.avancarAteOcioso();
    EXPECT_TRUE(terminou);
    EXPECT_EQ(motor.mouse.size(), 1);
}

TEST_F(NegNavegador, teclasEColagem)
{
    neg.hitEsc();
    neg.teclarEnter();
    neg.teclarCtrlV();
    // Order matters: Control goes down before V and up after it. Its press carries the Control
    // modifier, its release does not.
    const QList<std::tuple<int, int, bool>> esperado = {
        {Qt::Key_Escape, Qt::NoModifier, true},   {Qt::Key_Escape, Qt::NoModifier, false},
        {Qt::Key_Return, Qt::NoModifier, true},   {Qt::Key_Return, Qt::NoModifier, false},
        {Qt::Key_Control, Qt::ControlModifier, true}, {Qt::Key_V, Qt::ControlModifier, true},
        {Qt::Key_V, Qt::ControlModifier, false},  {Qt::Key_Control, Qt::NoModifier, false},
    };
    ASSERT_EQ(motor.teclas.size(), esperado.size());
    for (int i = 0; i < esperado.size(); ++i) {
        EXPECT_EQ(motor.teclas[i].tecla, std::get<0>(esperado[i])) << i;
        EXPECT_EQ(motor.teclas[i].modificadores, std::get<1>(esperado[i])) << i;
        EXPECT_EQ(motor.teclas[i].pressionar, std::get<2>(esperado[i])) << i;
    }
    neg.navegadorTeclarEsc();
    // With no render there is no target for the character, so the call does nothing.
    EXPECT_TRUE(motor.caracteres.isEmpty());
    motor.gHandleNavegador = &render;
    neg.navegadorTeclarEsc();
    // 27 is the character code of Escape. It goes to the render as a character, apart from the
    // system keys above.
    EXPECT_EQ(motor.caracteres, QList<int>({27}));

    neg.colarTexto(QStringLiteral("Olá"));
    EXPECT_EQ(areaTransferencia.texto(), QStringLiteral("Olá"));
    EXPECT_EQ(motor.colagens, 1);
    QImage foto(4, 3, QImage::Format_RGB32);
    foto.fill(Qt::red);
    neg.colarImagem(foto);
    EXPECT_EQ(areaTransferencia.imagem().size(), QSize(4, 3));
    EXPECT_EQ(motor.colagens, 2);
}

TEST_F(NegNavegador, pausarLeNumeroEmTexto)
{
    // Comma and dot both work as the decimal mark, so "1.000" is one second and not a thousand.
    // "0,5" waits 500 ms, but "2,7" waits 2000. Text that is not a number returns FALHA with no
    // wait.
    const struct { const char *valor; const char *resultado; qint64 ms; } casos[] = {
        {"2", "", 2000}, {"0,5", "", 500}, {"0.5", "", 500}, {"1", "", 1000},
        {"abc", "FALHA", 0}, {"", "FALHA", 0}, {"1.000", "", 1000}, {"2,7", "", 2000},
    };
    for (const auto &c : casos) {
        // A new clock for each case, so the elapsed time starts from zero.
        RelogioVirtual r;
        CLNegNavegador n(motor, r, mensagens, areaTransferencia);
        std::optional<QString> saida;
        std::exception_ptr falha;
        QCoro::Task<> t = guardar(n.pausar(QString::fromUtf8(c.valor)), saida, falha);
        r.avancarAteOcioso();
        EXPECT_EQ(saida.value_or(QStringLiteral("?")), QString::fromUtf8(c.resultado)) << c.valor;
        EXPECT_EQ(r.msDecorridos(), c.ms) << c.valor;
    }
}

TEST_F(NegNavegador, bandeirasDoAntesDeSair)
{
    neg.setTemJavascriptAlert(true);
    EXPECT_TRUE(motor.gTemJavascriptAlert);
    neg.setForcarSaidaJavaScript(true);
    EXPECT_TRUE(neg.forcarSaidaJavaScript());
    // Changed directly in the engine to show that neg reads the flag from there and keeps no copy.
    motor.gForcarSaidaJavaScript = false;
    EXPECT_FALSE(neg.forcarSaidaJavaScript());
}

// A render is chosen only when exactly one window matches, ignoring case. Two matches give null,
// since there is no way to tell which is right, and so do the two words split between windows.
TEST(EscolherRender, soUmaJanelaComOTexto)
{
    QObject a, b, c;
    using L = QList<QPair<QObject *, QString>>;
    EXPECT_EQ(CLNegNavegador::escolherRender(L{{&a, QStringLiteral("Chrome Legacy Window")}, {&b, QString()}}), &a);
    EXPECT_EQ(CLNegNavegador::escolherRender(L{{&a, QStringLiteral("x CHROME LEGACY y")}}), &a);
    EXPECT_EQ(CLNegNavegador::escolherRender(L{{&a, QStringLiteral("Chrome Legacy Window")},
                                              {&b, QStringLiteral("chrome legacy window")}}),
              nullptr);
    EXPECT_EQ(CLNegNavegador::escolherRender(L{{&a, QStringLiteral("Chrome")}, {&c, QStringLiteral("legacy")}}), nullptr);
    EXPECT_EQ(CLNegNavegador::escolherRender(L{}), nullptr);
    // Only the first 256 characters of a window text are read.
    EXPECT_EQ(CLNegNavegador::escolherRender(L{{&a, QString(256, QLatin1Char('x')) + QStringLiteral("chrome legacy")}}), nullptr);
}

} // namespace
