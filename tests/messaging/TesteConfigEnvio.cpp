/*
 * Checks the send settings: their text file, the pauses they yield as numbers, the blocked hours
 * and the condition that decides whether a row is sent. Settings are saved by one object and
 * loaded by another, and the file's bytes are compared too, which fixes the order of the keys and
 * the line ends. Pauses and minutes are kept as typed text and turned into numbers only when asked
 * for, with nullopt when there is none to use.
 */
#include "messaging/configuracao/ConfigEnvio.h"
#include "support/ImpressaoQt.h"
#include "support/PastasTemporarias.h"

#include <gtest/gtest.h>

TEST(ConfigEnvio, arquivoIdaEVolta)
{
    PastasTemporarias pastas;
    const QString caminho = pastas.noAtual(QStringLiteral("fconfigenvio.txt"));
    ConfigEnvio c;
    c.usarCodPais = true;
    c.codPais = QStringLiteral("351");
    c.tipoEnvio = ConfigEnvio::SeContatoExistir;
    c.pausa = QStringLiteral("5");
    c.pausaSistema = QStringLiteral("0.4");
    c.condicionar = true;
    ASSERT_TRUE(c.saveConfig(caminho));
    // The five older settings first, as an older version reads them; the pace after them.
    const QByteArray ritmo("pausa_ate=\r\npausa_programada=0\r\npausa_programada_a_cada_de=20\r\n"
                           "pausa_programada_a_cada_ate=35\r\npausa_programada_minutos_de=5\r\n"
                           "pausa_programada_minutos_ate=12\r\nlimite_diario=\r\nlimite_diario_encerra=0\r\n");
    // Yes and no are written as -1 and 0, and tipo_envio as the enumerator's number, 2 here.
    // Although condicionar is true at this point, no line speaks of it.
    EXPECT_EQ(lerArquivo(caminho),
              QByteArray("usar_cod_pais=-1\r\ncod_pais=351\r\ntipo_envio=2\r\npausa=5\r\npausa_sistema=0.4\r\n") + ritmo + QByteArray("minutos_reconexao=30\r\ntestar_nono_digito=-1\r\n")
                  + QByteArray("verificar_respostas=0\r\nminutos_respostas=60\r\n"));

    ConfigEnvio lido;
    // Set to the opposite of what the file says, so that true afterwards can only have come from
    // loading.
    lido.usarCodPais = false;
    lido.loadConfig(caminho);
    EXPECT_TRUE(lido.usarCodPais);
    EXPECT_EQ(lido.codPais, QStringLiteral("351"));
    EXPECT_EQ(lido.tipoEnvio, ConfigEnvio::SeContatoExistir);
    EXPECT_EQ(lido.pausa, QStringLiteral("5"));
    EXPECT_EQ(lido.pausaSistema, QStringLiteral("0.4"));
    EXPECT_FALSE(lido.condicionar); // the condition does not persist

    c.usarCodPais = false;
    // With Nenhum the tipo_envio line is left out altogether, not written with a value of its own.
    c.tipoEnvio = ConfigEnvio::Nenhum;
    EXPECT_EQ(c.textoArquivo(),
              QStringLiteral("usar_cod_pais=0\r\ncod_pais=351\r\npausa=5\r\npausa_sistema=0.4\r\n") + QString::fromLatin1(ritmo)
                  + QStringLiteral("minutos_reconexao=30\r\ntestar_nono_digito=-1\r\n")
                  + QStringLiteral("verificar_respostas=0\r\nminutos_respostas=60\r\n"));
}

TEST(ConfigEnvio, verificarRespostasDepoisDoEnvio)
{
    PastasTemporarias pastas;
    const QString caminho = pastas.noAtual(QStringLiteral("fconfigenvio.txt"));
    ConfigEnvio c;
    EXPECT_EQ(c.minutosAteVerificarRespostas(), std::nullopt) << "off unless chosen";
    c.verificarRespostas = true;
    // The spaces around the number survive as typed text but do not spoil it: after saving and
    // loading, the minutes are still 90.
    c.minutosRespostas = QStringLiteral(" 90 ");
    ASSERT_TRUE(c.saveConfig(caminho));
    ConfigEnvio lido;
    lido.loadConfig(caminho);
    EXPECT_EQ(lido.minutosAteVerificarRespostas(), std::optional<int>(90));
    // Since the option stays on, a number always comes back here. Text that is no number falls
    // back to 60, a negative one becomes 0, and a huge one is held to a week: 7 * 24 * 60 = 10080
    // minutes.
    const struct
    {
        const char *minutos;
        int esperado;
    } casos[] = {{"0", 0}, {"abc", 60}, {"", 60}, {"-5", 0}, {"99999999", 7 * 24 * 60}};
    for (const auto &k : casos) {
        lido.minutosRespostas = QString::fromUtf8(k.minutos);
        EXPECT_EQ(lido.minutosAteVerificarRespostas(), std::optional<int>(k.esperado)) << k.minutos;
    }
    // A file of before the option keeps it off.
    ConfigEnvio antigo;
    // Turned on first, so that false afterwards shows that a file without the key switches the
    // option off instead of leaving it as it was.
    antigo.verificarRespostas = true;
    antigo.aplicarArquivo(QStringLiteral("usar_cod_pais=-1\r\ncod_pais=55\r\n"));
    EXPECT_FALSE(antigo.verificarRespostas);
}

TEST(ConfigEnvio, leituraDoArquivo)
{
    // The last four fields are the settings expected after loading. The set true, "55", 3 and "1"
    // is what a new object holds, so a row expecting it says that the file changed nothing, as
    // with an unreadable yes or no in usar_cod_pais.
    const struct
    {
        const char *conteudo;
        bool usar;
        const char *codigo;
        int tipo;
        const char *pausa;
    } casos[] = {
        // no "usar_cod_pais": nothing is applied
        {"cod_pais=1\r\ntipo_envio=2\r\npausa=9", true, "55", 3, "1"},
        {"usar_cod_pais=talvez\r\ncod_pais=1", true, "55", 3, "1"},
        {"USAR_COD_PAIS=0\r\nCod_Pais=44\r\ntipo_envio=1\r\npausa=3", false, "44", 1, "3"},
        {"usar_cod_pais=True\ntipo_envio=7", true, "", 0, ""},
        {"usar_cod_pais=false\rcod_pais=a=b\rtipo_envio=3", false, "a=b", 3, ""},
        {"", true, "55", 3, "1"},
        {"\x89PNG\r\n\x1A\n", true, "55", 3, "1"},
    };
    for (const auto &caso : casos) {
        PastasTemporarias pastas;
        const QString caminho = pastas.noAtual(QStringLiteral("fconfigenvio.txt"));
        escreverArquivo(caminho, QByteArray(caso.conteudo));
        ConfigEnvio c;
        // Once usar_cod_pais is readable, the file rules every field checked here: a key it lacks
        // is emptied and a type out of range becomes 0, so "usar_cod_pais=True\ntipo_envio=7"
        // leaves no code and no pause. Keys are read case aside, lines may end in "\r\n", "\n" or
        // a lone "\r", and a value starts after the first "=", which is how "a=b" stays whole.
        c.loadConfig(caminho);
        EXPECT_EQ(c.usarCodPais, caso.usar) << caso.conteudo;
        EXPECT_EQ(c.codPais, QString::fromUtf8(caso.codigo)) << caso.conteudo;
        EXPECT_EQ(c.tipoEnvio, caso.tipo) << caso.conteudo;
        EXPECT_EQ(c.pausa, QString::fromUtf8(caso.pausa)) << caso.conteudo;
    }

    PastasTemporarias pastas;
    ConfigEnvio c;
    c.loadConfig(pastas.noAtual(QStringLiteral("nao-existe.txt")));
    EXPECT_EQ(c.codPais, QStringLiteral("55"));
    // The test makes no "falta" folder, and saving there reports failure through the returned
    // value.
    EXPECT_FALSE(c.saveConfig(pastas.noAtual(QStringLiteral("falta/fconfigenvio.txt"))));
}

TEST(ConfigEnvio, pausas)
{
    const struct
    {
        const char *texto;
        std::optional<double> segundos;
    } operacionais[] = {{"0,4", 0.4}, {"0.4", 0.4}, {" 2 ", 2.0}, {"", std::nullopt}, {"abc", std::nullopt}, {"1,2,3", std::nullopt}};
    for (const auto &p : operacionais) {
        ConfigEnvio c;
        c.pausaSistema = QString::fromUtf8(p.texto);
        EXPECT_EQ(c.pausaOperacional(), p.segundos) << p.texto;
    }
    EXPECT_EQ(ConfigEnvio::normalizarPausaSistema(QStringLiteral("0,4")), QStringLiteral("0.4"));

    // Here an empty text means 0, no pause, while the operational pause above gives nullopt for
    // it. Decimals are refused instead of rounded, so "1.5" gives no value.
    const struct
    {
        const char *texto;
        std::optional<int> segundos;
    } entreEnvios[] = {{"0", 0}, {"", 0}, {"15", 15}, {"1.5", std::nullopt}, {"x", std::nullopt}};
    for (const auto &p : entreEnvios) {
        ConfigEnvio c;
        c.pausa = QString::fromUtf8(p.texto);
        EXPECT_EQ(c.pausaEntreEnvios(), p.segundos) << p.texto;
    }
}

TEST(ConfigEnvio, horasBloqueadas)
{
    ConfigEnvio c;
    c.horasBloqueadas[0] = true;
    c.horasBloqueadas[22] = true;
    // Values outside the day, such as -1 and 24, have no block to look up and are answered as
    // free.
    const struct
    {
        int hora;
        bool pode;
    } casos[] = {{0, false}, {1, true}, {22, false}, {23, true}, {-1, true}, {24, true}};
    for (const auto &h : casos)
        EXPECT_EQ(c.podeEnviarHora(h.hora), h.pode) << h.hora;
}

TEST(ConfigEnvio, envioCondicional)
{
    ConfigEnvio c;
    c.condicionar = true;
    c.colunaCondicao = 2;
    c.nomeColunaCondicao = QStringLiteral("cidade");
    c.valorCondicao = QStringLiteral("sp");
    ASSERT_TRUE(c.condicaoAtiva());
    EXPECT_EQ(c.textoCondicao(), QStringLiteral("Envio condicional. cidade precisa ter \"sp\""));

    // The cell has to contain the value, case aside: "São Paulo - SP" holds "sp". A row already
    // "Enviado" goes again when forced, but forcing does not lift the condition, so "Rio" stays
    // out even then.
    const struct
    {
        const char *status;
        const char *celula;
        bool forcar;
        bool envia;
    } casos[] = {
        {"", "São Paulo - SP", false, true},
        {"", "sp", false, true},
        {"", "Rio", false, false},
        {"Enviado", "SP", false, false},
        {"Enviado", "SP", true, true},
        {"Enviado", "Rio", true, false},
    };
    for (const auto &k : casos) {
        c.forcarCondicao = k.forcar;
        EXPECT_EQ(c.deveEnviar(QString::fromUtf8(k.status), QString::fromUtf8(k.celula)), k.envia) << k.celula;
    }

    const auto inativa = [](ConfigEnvio &x) { x.condicionar = false; };
    const auto semColuna = [](ConfigEnvio &x) { x.colunaCondicao = -1; };
    const auto semValor = [](ConfigEnvio &x) { x.valorCondicao.clear(); };
    // The unary plus turns each lambda into a plain function pointer. Without it the three would
    // have different types, and the braced list could not be deduced for the loop.
    for (const auto &desligar : {+inativa, +semColuna, +semValor}) {
        ConfigEnvio d;
        d.condicionar = true;
        d.colunaCondicao = 0;
        d.valorCondicao = QStringLiteral("sp");
        desligar(d);
        EXPECT_FALSE(d.condicaoAtiva());
        // With the condition off the cell is not weighed, so "Rio" goes. The status still is: a
        // row already "Enviado" stays out although its cell would have matched.
        EXPECT_TRUE(d.deveEnviar(QString(), QStringLiteral("Rio")));
        EXPECT_FALSE(d.deveEnviar(QStringLiteral("Enviado"), QStringLiteral("sp")));
    }
}
