/*
 * Feeds a table of typed addresses to EnderecoWeb::abrir, with a lambda in place of the desktop
 * opener and fake message boxes, and checks what gets out. An accepted address must reach the
 * opener exactly once and raise no box. A refused one must never reach it and must leave one error
 * box that quotes the typed text.
 */
#include "core/EnderecoWeb.h"
#include "support/MensagensFalsas.h"

#include <QList>
#include <gtest/gtest.h>

struct CasoEndereco
{
    const char *texto;
    const char *aberto; // what reaches the desktop, or nullptr when nothing may
};

class EnderecoDasConfiguracoes : public ::testing::TestWithParam<CasoEndereco>
{
};

TEST_P(EnderecoDasConfiguracoes, soHttpOuHttpsChegaAoSistema)
{
    const CasoEndereco &c = GetParam();
    MensagensFalsas mensagens;
    QList<QUrl> abertos;
    // The opener reports success on each call, so a false result can only come from abrir's own
    // checks.
    const bool abriu = EnderecoWeb::abrir(QString::fromUtf8(c.texto), mensagens, [&](const QUrl &u) {
        abertos << u;
        return true;
    });
    if (c.aberto) {
        EXPECT_TRUE(abriu);
        EXPECT_EQ(abertos, QList<QUrl>{QUrl(QString::fromUtf8(c.aberto))});
        EXPECT_TRUE(mensagens.caixas.isEmpty());
    } else {
        EXPECT_FALSE(abriu);
        EXPECT_TRUE(abertos.isEmpty());
        // Stops the test here when there is no box, since first() on an empty list is undefined.
        ASSERT_EQ(mensagens.caixas.size(), 1);
        EXPECT_EQ(mensagens.caixas.first().tipo, TipoMensagem::Erro);
        EXPECT_TRUE(mensagens.ultimo().contains(QString::fromUtf8(c.texto))) << mensagens.ultimo().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, EnderecoDasConfiguracoes,
    ::testing::Values(CasoEndereco{"https://www.pombalestro.com.br/suporte", "https://www.pombalestro.com.br/suporte"},
                      CasoEndereco{"  http://videos.exemplo/novidades\t", "http://videos.exemplo/novidades"},
                      CasoEndereco{"HTTPS://Exemplo.COM/a", "https://exemplo.com/a"},
                      CasoEndereco{"file:///etc/passwd", nullptr},
                      CasoEndereco{"javascript:alert(1)", nullptr},
                      CasoEndereco{"JavaScript:alert(1)", nullptr},
                      CasoEndereco{"/home/ana/programa.sh", nullptr},
                      CasoEndereco{"ftp://exemplo.com/x", nullptr},
                      CasoEndereco{"https:///sem-servidor", nullptr},
                      CasoEndereco{"", nullptr}));
