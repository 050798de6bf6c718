#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class Registro;

// How a conversation's accessible text (the visible text and the labels of marks, one piece a
// line, in the page's order: Navegador::lerConversa) is read into messages, and what a check of
// replies takes from them. Nothing here knows how a web client draws its page: the signs are the
// registry's page texts.
//
// - A message ends at its time: a piece that is a time as the pattern "padrão hora mensagem"
//   says ("10:32"). The pieces since the previous message's end are its text.
// - A delivery mark ("texto enviada", "texto entregue", "texto lida": the labels of the status
//   ticks) belongs to the message whose pieces it stands among, or, right after a time, to the
//   message that time ended. Only our messages carry one: a message with a mark is ours, one
//   without is the contact's.
// - Our message is the last of ours whose text holds the sent text's signature (as the send run
//   recognises a sent text: ConteudoCampo::assinatura). With no text to look for (a message of
//   pictures only) it is the last of ours. Its mark gives the delivery; none found: "Não
//   encontrada".
// - The reply is the contact's messages after ours, in their order. The page's order stands for
//   time: what comes before our message was written before it was sent (the times shown carry no
//   date, so they are not compared).
class LeituraConversa
{
public:
    enum class Entrega { NaoEncontrada, Enviada, Entregue, Lida };
    static QString textoDaEntrega(Entrega entrega); // "Enviada", "Entregue", "Lida", "Não encontrada"

    struct Sinais
    {
        QString enviada;
        QString entregue;
        QString lida;
        QString padraoHora;
        // From the registry (category "whatsapp").
        static Sinais doRegistro(Registro &registro);
    };

    struct Mensagem
    {
        QString texto;
        bool nossa = false;
        Entrega marca = Entrega::NaoEncontrada; // ours: the highest mark it carries
    };
    // The messages the text holds, in order; pieces after the last time (the message field, a
    // footer) belong to none.
    static QList<Mensagem> mensagens(const QString &textoAcessivel, const Sinais &sinais);

    struct Resultado
    {
        Entrega entrega = Entrega::NaoEncontrada;
        QStringList recebidas; // the contact's messages after ours, oldest first
        QString resposta;      // the same joined, cut at tamanhoResposta
    };
    static constexpr int tamanhoResposta = 500;
    static Resultado ler(const QString &textoAcessivel, const Sinais &sinais, const QString &textoEnviado);
    // Messages joined with " / ", cut at `tamanho` characters with "…".
    static QString juntar(const QStringList &mensagens, int tamanho = tamanhoResposta);
};
