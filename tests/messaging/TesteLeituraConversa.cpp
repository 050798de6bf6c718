#include "messaging/remetente/LeituraConversa.h"
#include "messaging/execucao/PalavrasSaida.h"
#include "support/ImpressaoQt.h"

#include <gtest/gtest.h>

namespace {
using Entrega = LeituraConversa::Entrega;

LeituraConversa::Sinais sinais()
{
    return {QStringLiteral("Enviada"), QStringLiteral("Entregue"), QStringLiteral("Lida"), QStringLiteral("^\\d{1,2}:\\d{2}$")};
}
} // namespace

// The accessible text of a conversation, as pieces, read into our message's state and the reply.
TEST(LeituraConversa, entregaERespostaPelasMarcasEPelaOrdem)
{
    const struct
    {
        const char *nome;
        QStringList pecas;
        QString enviado;
        Entrega entrega;
        QString resposta;
    } casos[] = {
        {"marca depois da hora", {"Maria", "Olá Maria, temos novidades", "10:00", "Lida"}, "Olá Maria, temos novidades!",
         Entrega::Lida, ""},
        {"marca antes da hora", {"Olá Maria, temos novidades", "Entregue", "10:00"}, "Olá Maria, temos novidades",
         Entrega::Entregue, ""},
        {"a marca de outra mensagem nossa não vale", {"Promoção antiga", "09:00", "Lida", "Olá Maria", "10:00", "Enviada"},
         "Olá Maria", Entrega::Enviada, ""},
        {"respostas depois da nossa, juntas",
         {"Olá Maria", "10:00", "Lida", "Oi", "10:01", "Quanto custa?", "10:02", "Digite uma mensagem"}, "Olá Maria",
         Entrega::Lida, "Oi / Quanto custa?"},
        {"resposta antes do envio não conta", {"SAIR", "09:00", "Olá Maria", "10:00", "Entregue"}, "Olá Maria",
         Entrega::Entregue, ""},
        {"a última vez que enviamos o texto é a nossa",
         {"Olá Maria", "09:00", "Lida", "Pode ser", "09:30", "Olá Maria", "10:00", "Enviada"}, "Olá Maria",
         Entrega::Enviada, ""},
        {"nosso texto ausente", {"Outra coisa", "10:00", "Lida", "Oi", "10:01"}, "Olá Maria", Entrega::NaoEncontrada, ""},
        {"o contato citando nosso texto não é nosso", {"Olá Maria", "10:00"}, "Olá Maria", Entrega::NaoEncontrada, ""},
        {"sem texto a procurar: a última nossa", {"📷 Foto", "10:00", "Entregue", "Bonita!", "10:05"}, "",
         Entrega::Entregue, "Bonita!"},
        {"página vazia", {}, "Olá", Entrega::NaoEncontrada, ""},
    };
    for (const auto &c : casos) {
        const LeituraConversa::Resultado r = LeituraConversa::ler(c.pecas.join(QLatin1Char('\n')), sinais(), c.enviado);
        EXPECT_EQ(r.entrega, c.entrega) << c.nome;
        EXPECT_EQ(r.resposta, c.resposta) << c.nome;
    }
}

TEST(LeituraConversa, asMarcasSaoAsDoRegistroEARespostaLongaECortada)
{
    LeituraConversa::Sinais outras = sinais();
    outras.lida = QStringLiteral("Read");
    const QString texto = QStringLiteral("Olá\n10:00\nRead\n") + QString(800, QLatin1Char('a')) + QStringLiteral("\n10:01");
    EXPECT_EQ(LeituraConversa::ler(texto, sinais(), QStringLiteral("Olá")).entrega, Entrega::NaoEncontrada);
    const LeituraConversa::Resultado r = LeituraConversa::ler(texto, outras, QStringLiteral("Olá"));
    EXPECT_EQ(r.entrega, Entrega::Lida);
    EXPECT_EQ(r.resposta.size(), LeituraConversa::tamanhoResposta);
    EXPECT_TRUE(r.resposta.endsWith(QStringLiteral("…")));
}

// Which replies ask to stop, with the shipped words.
TEST(PalavrasSaida, pedidoInteiroOuComPalavrasDoPedidoNaoFraseSobreOutraCoisa)
{
    const PalavrasSaida palavras(PalavrasSaida::padrao());
    const struct
    {
        const char *mensagem;
        const char *pedido;
    } casos[] = {
        {"SAIR", "sair"},
        {"sair.", "sair"},
        {"Quero sair, obrigado", "sair"},
        {"Por favor, PARE de me mandar mensagens!", "pare"},
        {"Não quero mais", "não quero"},
        {"nao quero receber", "não quero"},
        {"NÃO ENVIE", "não envie"},
        {"Descadastrar", "descadastrar"},
        {"stop", "stop"},
        {"vou parar no mercado e depois te ligo", ""},
        {"Vou sair agora, te respondo à noite sobre o preço", ""},
        {"sairam as fotos?", ""},
        {"Quanto custa?", ""},
        {"Não quero comprar agora", ""},
        {"", ""},
    };
    for (const auto &c : casos)
        EXPECT_EQ(palavras.pedidoDeSaida(QString::fromUtf8(c.mensagem)), QString::fromUtf8(c.pedido)) << c.mensagem;
}

TEST(PalavrasSaida, listaDasConfiguracoesSemAcentosNemMaiusculas)
{
    const PalavrasSaida palavras = PalavrasSaida::doTexto(QStringLiteral("Excluir; não  QUERO,\nchega"));
    EXPECT_EQ(palavras.palavras(), (QStringList{QStringLiteral("Excluir"), QStringLiteral("não  QUERO"), QStringLiteral("chega")}));
    EXPECT_EQ(palavras.pedidoDeSaida(QStringLiteral("EXCLUÍR")), QStringLiteral("Excluir"));
    EXPECT_EQ(palavras.pedidoDeSaida(QStringLiteral("excluir por favor")), QStringLiteral("Excluir"));
    EXPECT_EQ(palavras.pedidoDeSaida(QStringLiteral("Nao quero!")), QStringLiteral("não  QUERO"));
    EXPECT_EQ(palavras.pedidoDeSaida(QStringLiteral("Chega!!")), QStringLiteral("chega"));
    EXPECT_EQ(palavras.pedidoDeSaida(QStringLiteral("sair")), QString());
}
