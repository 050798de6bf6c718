/*
 * Runs typed texts through CamposEnvio::conferir and checks the verdict for each settings field.
 * The tables pair a field and a text with the normalized text expected back, or with a refusal. An
 * accepted text must come with an empty error, and a refused one with a message. The second test
 * pins the exact wording of each field's refusal, so a limit or a sentence changed in the checker
 * has to be changed here as well.
 */
#include "messaging/documento/CamposEnvio.h"

#include <gtest/gtest.h>

using CamposEnvio::Campo;

TEST(CamposEnvio, oQueCadaCampoAceita)
{
    const struct
    {
        Campo campo;
        const char *texto;
        const char *aceito; // nullptr: refused
    } casos[] = {
        // whole seconds between contacts
        {Campo::Pausa, "5", "5"},
        {Campo::Pausa, " 15 ", "15"},
        {Campo::Pausa, "0", "0"},
        {Campo::Pausa, "", "0"},
        {Campo::Pausa, "86400", "86400"},
        {Campo::Pausa, "86401", nullptr},
        {Campo::Pausa, "1,5", nullptr},
        {Campo::Pausa, "1.5", nullptr},
        {Campo::Pausa, "30s", nullptr},
        {Campo::Pausa, "-1", nullptr},
        {Campo::Pausa, "+3", nullptr},
        {Campo::Pausa, "1 0", nullptr},
        {Campo::Pausa, "٣", nullptr}, // a digit of another script
        {Campo::Pausa, "99999999999999999999", nullptr},
        // seconds before critical steps, "," or "."
        {Campo::PausaSistema, "0,4", "0.4"},
        {Campo::PausaSistema, "0.4", "0.4"},
        {Campo::PausaSistema, ",5", ".5"},
        {Campo::PausaSistema, " 2 ", "2"},
        {Campo::PausaSistema, "", "0"},
        {Campo::PausaSistema, "60", "60"},
        {Campo::PausaSistema, "60,5", nullptr},
        {Campo::PausaSistema, "1,2,3", nullptr},
        {Campo::PausaSistema, "1.", nullptr},
        {Campo::PausaSistema, "0,4s", nullptr},
        {Campo::PausaSistema, "1e3", nullptr},
        {Campo::PausaSistema, "nan", nullptr},
        {Campo::PausaSistema, "-0,4", nullptr},
        // the delayed start and the repetitions
        {Campo::Hora, "09", "09"},
        {Campo::Hora, "23", "23"},
        {Campo::Hora, "24", nullptr},
        {Campo::Hora, "", nullptr},
        {Campo::Hora, "9h", nullptr},
        {Campo::Minutos, "59", "59"},
        {Campo::Minutos, "60", nullptr},
        {Campo::Minutos, "7,5", nullptr},
        {Campo::Repeticoes, "0", "0"},
        {Campo::Repeticoes, "3", "3"},
        {Campo::Repeticoes, "duas", nullptr},
        {Campo::Repeticoes, "-1", nullptr},
        {Campo::Intervalo, "10", "10"},
        {Campo::Intervalo, "1,5", nullptr},
        {Campo::Intervalo, "", nullptr},
        {Campo::Reconexao, "30", "30"},
        {Campo::Reconexao, "1440", "1440"},
        {Campo::Reconexao, "0", nullptr},
        {Campo::Reconexao, "1441", nullptr},
        {Campo::Reconexao, "30 min", nullptr},
    };
    for (const auto &c : casos) {
        // The texts are decoded as UTF-8 so that the digit of another script arrives as one
        // character. QChar::isDigit would take it for a digit, so a check built on that alone
        // would accept the row that must be refused.
        const CamposEnvio::Conferencia r = CamposEnvio::conferir(c.campo, QString::fromUtf8(c.texto));
        EXPECT_EQ(r.aceito, c.aceito != nullptr) << c.texto;
        if (c.aceito) {
            // What counts is the text handed back, not the one typed: " 15 " comes back as "15",
            // an empty Pausa as "0" and "0,4" as "0.4". Nothing else is tidied: "09" keeps its
            // leading zero and ",5" becomes ".5", with no zero put before it.
            EXPECT_EQ(r.texto, QString::fromUtf8(c.aceito)) << c.texto;
            EXPECT_TRUE(r.erro.isEmpty()) << c.texto;
        } else {
            EXPECT_FALSE(r.erro.isEmpty()) << c.texto;
        }
    }
}

TEST(CamposEnvio, mensagensDizemOQueOCampoEspera)
{
    const struct
    {
        Campo campo;
        const char *erro;
    } casos[] = {
        {Campo::Pausa, "A pausa entre envios precisa ser um número inteiro de segundos, de 0 a 86400 (exemplo: 5). "
                       "Use 0 para não ter pausa."},
        {Campo::PausaSistema, "A pausa operacional precisa ser um número de segundos de 0 a 60, inteiro ou com "
                              "decimais (exemplo: 0,4)."},
        {Campo::Hora, "A hora do agendamento precisa ser um número de 0 a 23"},
        {Campo::Minutos, "Os minutos do agendamento precisam ser um número de 0 a 59"},
        {Campo::Repeticoes, "O número de repetições precisa ser um número inteiro"},
        {Campo::Intervalo, "O intervalo entre as repetições precisa ser um número inteiro de minutos"},
        {Campo::Reconexao, "O tempo de espera pela reconexão precisa ser um número inteiro de minutos, de 1 a 1440"},
    };
    // One text is enough for the whole table: "x" is a number for none of the seven fields, so
    // each answers with its own message.
    for (const auto &c : casos)
        EXPECT_EQ(CamposEnvio::conferir(c.campo, QStringLiteral("x")).erro, QString::fromUtf8(c.erro));
}
