/*
 * Tests the path from a configured point to a browser click: text parsed into a QPoint, the point
 * converted to and from its marker's position, and the coroutine that looks a name up in the
 * registry and clicks there. The click test replaces the browser with a recorder and the registry
 * with a fake. The helper clicar runs the coroutine to its end and rethrows what it threw, so that
 * EXPECT_THROW can see it.
 */
#include "browser/PontoClique.h"
#include "core/AbortoSilencioso.h"
#include "core/Navegador.h"
#include "core/Registro.h"
#include "support/ImpressaoQt.h"
#include "support/NavegadorNulo.h"
#include "support/RegistroFalso.h"

#include <QHash>
#include <gtest/gtest.h>

namespace {

TEST(SetPoint, leOsDoisSeparadores)
{
    const struct { const char *texto; QPoint ponto; } casos[] = {
        {"10,20", {10, 20}}, {"10;20", {10, 20}}, {"0,0", {0, 0}}, {"312;645", {312, 645}}, {"-5,7", {-5, 7}},
    };
    for (const auto &c : casos) {
        QPoint p(99, 99);
        PontoClique::setPoint(p, QString::fromUtf8(c.texto));
        EXPECT_EQ(p, c.ponto) << c.texto;
    }
}

TEST(SetPoint, falhasDeixamXJaTrocado)
{
    // x is stored before y has been read, so a failure can leave a half-changed point: "1,b" turns
    // (99, 99) into (1, 99). When the first number is itself bad, as in ",5", both coordinates
    // keep 99.
    const struct { const char *texto; int xDepois; } casos[] = {
        {"10;20;30", 10}, {"10", 10}, {"", 99}, {"a,2", 99}, {"1,b", 1}, {"1,", 1}, {",5", 99},
    };
    for (const auto &c : casos) {
        QPoint p(99, 99);
        EXPECT_THROW(PontoClique::setPoint(p, QString::fromUtf8(c.texto)), Falha) << c.texto;
        EXPECT_EQ(p.x(), c.xDepois) << c.texto;
        EXPECT_EQ(p.y(), 99) << c.texto;
    }
}

TEST(SetPoint, aFalhaDizOTextoRuim)
{
    QPoint p;
    try {
        PontoClique::setPoint(p, QStringLiteral("10;20;30"));
        FAIL();
    } catch (const Falha &f) {
        // The text is cut at the first separator, so y is read from the whole of "20;30", and that
        // is the part quoted.
        EXPECT_TRUE(f.mensagem().contains(QStringLiteral("20;30"))) << f.mensagem().toStdString();
    }
}

TEST(Marcador, convertePontoEPosicao)
{
    // The marker stands below its point by the given offset: y 200 plus 30 gives 230, and x is
    // unchanged.
    EXPECT_EQ(PontoClique::posicaoMarcador(QPoint(100, 200), 30), QPoint(100, 230));
    EXPECT_EQ(PontoClique::pontoDoMarcador(QPoint(100, 230), 30), QPoint(100, 200));
    EXPECT_EQ(PontoClique::textoPonto(PontoClique::pontoDoMarcador(QPoint(100, 230), 30)), QStringLiteral("100,200"));
    QPoint volta;
    PontoClique::setPoint(volta, PontoClique::textoPonto(QPoint(-3, 41)));
    EXPECT_EQ(volta, QPoint(-3, 41));
}

// Only the click matters here; everything else of the door is unused.
class NavegadorDeCliques : public NavegadorNulo
{
public:
    QList<std::tuple<int, int, int>> cliques;
    QCoro::Task<> cliqueNavegador(int x, int y, int tempoSegs) override
    {
        cliques.append({x, y, tempoSegs});
        co_return;
    }
};

// The fake door never suspends, so the click has finished when the call returns.
void clicar(Navegador &navegador, Registro &registro, const QString &nome, int tempoSegs = 0)
{
    std::exception_ptr falha;
    // The lambda captures nothing and takes all it needs as parameters, because the closure dies
    // at the end of this statement while the coroutine frame may outlive it.
    auto tarefa = [](Navegador &n, Registro &r, QString nm, int t, std::exception_ptr &f) -> QCoro::Task<> {
        try {
            co_await PontoClique::clicarPontoConfigurado(n, r, nm, t);
        } catch (...) {
            f = std::current_exception();
        }
    }(navegador, registro, nome, tempoSegs, falha);
    EXPECT_TRUE(tarefa.isReady());
    if (falha)
        std::rethrow_exception(falha);
}

TEST(ClicarPontoConfigurado, usaOValorDoRegistro)
{
    RegistroFalso registro;
    registro.definir(QStringLiteral("whatsapp"), QStringLiteral("campo de mensagem"), QStringLiteral("600;485"));
    NavegadorDeCliques navegador;
    clicar(navegador, registro, QStringLiteral("campo de mensagem"), 2);
    ASSERT_EQ(navegador.cliques.size(), 1);
    EXPECT_EQ(navegador.cliques.first(), std::make_tuple(600, 485, 2));
    // An unknown name ends the call with AbortoSilencioso before any click, so the recorder still
    // holds one entry.
    EXPECT_THROW(clicar(navegador, registro, QStringLiteral("nenhum")), AbortoSilencioso);
    EXPECT_EQ(navegador.cliques.size(), 1);
}

} // namespace
