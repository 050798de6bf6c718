/*
 * Checks which page addresses count as the web client and which address a send starts from.
 * paginaAceita weighs an address against the configured host, ehTreino looks at the address alone,
 * and enderecoDoEnvio chooses by its flag between the configured address and the practice one.
 */
#include "messaging/remetente/ClienteWeb.h"

#include <gtest/gtest.h>

// With the shipped host, the practice client's pages count as the web client and nothing else
// new does; the configured host keeps counting wherever it stands in the address.
TEST(ClienteWeb, paginaAceita)
{
    const struct
    {
        const char *url;
        const char *host;
        bool aceita;
        bool treino;
    } casos[] = {
        {"https://web.whatsapp.com/", "web.whatsapp.com", true, false},
        {"https://WEB.WhatsApp.com/send?phone=5511", " Web.Whatsapp.com ", true, false},
        {"pombalestro://treino/", "web.whatsapp.com", true, true},
        {"pombalestro://treino/send?phone=5511911111111", "web.whatsapp.com", true, true},
        {"POMBALESTRO://Treino", "web.whatsapp.com", true, true},
        {"pombalestro://outro/", "web.whatsapp.com", false, false},
        {"https://treino/", "web.whatsapp.com", false, false},
        {"https://exemplo.com.br/?pombalestro://treino", "web.whatsapp.com", false, false},
        {"about:blank", "web.whatsapp.com", false, false},
        {"", "web.whatsapp.com", false, false},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(ClienteWeb::paginaAceita(QString::fromUtf8(c.url), QString::fromUtf8(c.host)), c.aceita) << c.url;
        EXPECT_EQ(ClienteWeb::ehTreino(QString::fromUtf8(c.url)), c.treino) << c.url;
    }
}

TEST(ClienteWeb, enderecoDoEnvio)
{
    // The outer spaces and both closing slashes go away; with the flag set, the configured address
    // plays no part.
    EXPECT_EQ(ClienteWeb::enderecoDoEnvio(QStringLiteral(" https://web.whatsapp.com// "), false),
              QStringLiteral("https://web.whatsapp.com"));
    EXPECT_EQ(ClienteWeb::enderecoDoEnvio(QStringLiteral("https://web.whatsapp.com"), true), QStringLiteral("pombalestro://treino"));
}
