/*
 * Tests the update checks against a local HTTP server, and the installer signature check against
 * keys made on the spot. With the fixture, a test publishes a text under a path, runs a coroutine
 * to its end with QCoro::waitFor and looks at the result, the message boxes or the requests
 * received. The signature tests need no server: they sign bytes, change the data, the signature or
 * the key, and expect a refusal.
 */
#include "support/ImpressaoQt.h"
#include "support/MensagensFalsas.h"
#include "support/PastasTemporarias.h"
#include "support/RegistroFalso.h"
#include "support/ServidorHttpTeste.h"
#include "updates/AssinaturaInstalador.h"
#include "updates/CLAtualizacoes.h"
#include "updates/ServidorAtualizacao.h"
#include "Chaves.h"

#include <QNetworkAccessManager>
#include <gtest/gtest.h>

namespace {
class AtualizacoesTeste : public ::testing::Test
{
protected:
    AtualizacoesTeste()
    {
        // The address ends in a slash here but not in the window tests, so both forms are
        // exercised. It is set after servidor is built, so the tests count on it being read later
        // than that.
        registro.definir(QStringLiteral("sistema"), QStringLiteral("servidor atualização"), http.base() + QStringLiteral("/"));
        registro.definir(QStringLiteral("sistema"), QStringLiteral("site"), QStringLiteral("https://www.pombalestro.com.br"));
    }

    // Members are built in this order, so registro and rede must stay above servidor, and servidor
    // above atualizacoes.
    ServidorHttpTeste http;
    RegistroFalso registro;
    MensagensFalsas mensagens;
    QNetworkAccessManager rede;
    ServidorAtualizacao servidor{registro, rede, 5000};
    CLAtualizacoes atualizacoes{servidor, mensagens, registro};
};
} // namespace

TEST_F(AtualizacoesTeste, avisoSoParaBuildMaisNova)
{
    // The border lies at 615: that number gives no notice and 616 does. " 700\r\n" must count as
    // 700 despite the white space, while empty text and letters give no notice.
    const struct { const char *publicado; bool aviso; } casos[] = {
        {"615", false}, {"616", true}, {" 700\r\n", true}, {"", false}, {"abc", false}, {"614", false},
    };
    for (const auto &c : casos) {
        http.definir(ServidorAtualizacao::caminhoBuildAtual, QByteArray(c.publicado));
        EXPECT_EQ(QCoro::waitFor(atualizacoes.checkUpdates()), c.aviso) << c.publicado;
    }
    // The recorded path must match exactly, so a doubled slash from joining the address and the
    // path would fail here.
    EXPECT_EQ(http.pedidos().first(), ServidorAtualizacao::caminhoBuildAtual);
    EXPECT_TRUE(mensagens.caixas.isEmpty());
}

TEST_F(AtualizacoesTeste, buildMinimaAcimaDestaEncerraComMensagem)
{
    // Here too 615 still passes and 616 does not. Text that is no number lets the program go on,
    // so a bad answer cannot lock users out.
    const struct { const char *publicado; bool ok; } casos[] = {
        {"615", true}, {"1", true}, {"", true}, {"xyz", true}, {"616", false},
    };
    for (const auto &c : casos) {
        // Without this the box from one case would be counted in the next.
        mensagens.caixas.clear();
        http.definir(ServidorAtualizacao::caminhoBuildMinimo, QByteArray(c.publicado));
        EXPECT_EQ(QCoro::waitFor(atualizacoes.buildOk()), c.ok) << c.publicado;
        EXPECT_EQ(mensagens.caixas.size(), c.ok ? 0 : 1) << c.publicado;
    }
    // Relies on the refused case, 616, being the last in the table, because the list is cleared
    // before each case.
    EXPECT_EQ(mensagens.caixas.last().tipo, TipoMensagem::Erro);
    EXPECT_TRUE(mensagens.ultimo().contains(QStringLiteral("https://www.pombalestro.com.br")));
}

TEST_F(AtualizacoesTeste, servidorForaDoArOuRespostaRuimNaoEhResposta)
{
    // The body 616 would refuse this build if it were read, so passing shows that the text of a
    // 500 answer is ignored.
    http.definir(ServidorAtualizacao::caminhoBuildMinimo, ServidorHttpTeste::Resposta{500, "616", false});
    EXPECT_TRUE(QCoro::waitFor(atualizacoes.buildOk()));
    http.definir(ServidorAtualizacao::caminhoBuildAtual, QByteArray(ServidorAtualizacao::limiteTexto + 1, '7'));
    EXPECT_FALSE(QCoro::waitFor(atualizacoes.checkUpdates()));

    RegistroFalso semServidor;
    // Nothing is expected to listen on port 1, so the connection fails and the text comes back
    // empty.
    semServidor.definir(QStringLiteral("sistema"), QStringLiteral("servidor atualização"), QStringLiteral("http://127.0.0.1:1/"));
    ServidorAtualizacao inalcancavel(semServidor, rede, 5000);
    EXPECT_EQ(QCoro::waitFor(inalcancavel.buscarTexto(ServidorAtualizacao::caminhoBuildAtual)), QString());
}

TEST_F(AtualizacoesTeste, servidorQueNuncaRespondeDesisteNoTempoLimite)
{
    http.definir(ServidorAtualizacao::caminhoBuildAtual, ServidorHttpTeste::Resposta{200, "", true});
    // A separate object with a limit of 200 instead of the fixture's 5000 keeps the wait short.
    ServidorAtualizacao impaciente(registro, rede, 200);
    EXPECT_EQ(QCoro::waitFor(impaciente.buscarTexto(ServidorAtualizacao::caminhoBuildAtual)), QString());
}

TEST(AssinaturaInstalador, soAAssinaturaDoFabricanteVale)
{
    ChavesTeste fabricante;
    ChavesTeste outro;
    const QByteArray instalador("MZ instalador de verdade");
    const QByteArray assinatura = fabricante.assinar(instalador);
    const QByteArray chave = AssinaturaInstalador::chaveDeHex(fabricante.publicaHex());
    EXPECT_TRUE(AssinaturaInstalador::verificar(instalador, assinatura, chave));
    // The signature may also arrive as hex text with a line break at the end, which assinaturaDe
    // turns back into a usable signature.
    EXPECT_TRUE(AssinaturaInstalador::verificar(instalador, AssinaturaInstalador::assinaturaDe(assinatura.toHex() + "\n"), chave));
    // Each refusal below changes one thing: the data, the signing key, then the length of the
    // signature. Text that is no key gives an empty key, and an empty key must refuse even a good
    // signature.
    EXPECT_FALSE(AssinaturaInstalador::verificar(instalador + "x", assinatura, chave));
    EXPECT_FALSE(AssinaturaInstalador::verificar(instalador, outro.assinar(instalador), chave));
    EXPECT_FALSE(AssinaturaInstalador::verificar(instalador, assinatura.left(10), chave));
    EXPECT_TRUE(AssinaturaInstalador::chaveDeHex(QStringLiteral("abc")).isEmpty());
    EXPECT_FALSE(AssinaturaInstalador::verificar(instalador, assinatura, QByteArray()));
}

TEST(AssinaturaInstalador, verificaOArquivoInteiro)
{
    ChavesTeste fabricante;
    PastasTemporarias p;
    QByteArray grande(3 * 1024 * 1024, 'a');
    grande[1234567] = 'b';
    escreverArquivo(p.noExecutavel(QStringLiteral("setup")), grande);
    const QByteArray assinatura = fabricante.assinar(grande);
    EXPECT_TRUE(AssinaturaInstalador::verificarArquivo(p.noExecutavel(QStringLiteral("setup")), assinatura, fabricante.publica));
    // Changes only the last byte, index 3145727, so a check that stopped before the end of the
    // file would still accept it.
    grande[3 * 1024 * 1024 - 1] = 'z';
    escreverArquivo(p.noExecutavel(QStringLiteral("setup")), grande);
    EXPECT_FALSE(AssinaturaInstalador::verificarArquivo(p.noExecutavel(QStringLiteral("setup")), assinatura, fabricante.publica));
    EXPECT_FALSE(AssinaturaInstalador::verificarArquivo(p.noExecutavel(QStringLiteral("nada")), assinatura, fabricante.publica));
}
