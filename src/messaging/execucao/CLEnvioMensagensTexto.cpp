// The statuses and log lines of a contact whose blocks the page did not confirm (the senders'
// results, RemetenteEnvioTexto.cpp and RemetenteEnvioImagem.cpp, written into the row).
#include "messaging/execucao/CLEnvioMensagens.h"

#include "messaging/LogGeral.h"

namespace {
// The first word tells how far the block got. "Falha" is used where the send button was not
// clicked, so the block did not go; "Verificar" where it was clicked and the page did not confirm,
// so the block may have gone.
const QString statusCampoAusente = QStringLiteral("Falha - o campo de mensagem não foi encontrado");
const QString statusCampoOcupado = QStringLiteral("Falha - o campo de mensagem não apareceu vazio");
const QString statusNaoEntrou = QStringLiteral("Falha - o texto não entrou no campo de mensagem");
const QString statusSaidaNaoConfirmada = QStringLiteral("Verificar - a mensagem pode não ter saído");
const QString statusImagemNaoEntrou = QStringLiteral("Falha - a imagem não entrou na conversa");
const QString statusLegendaNaoEntrou = QStringLiteral("Falha - a legenda não entrou na imagem");
const QString statusImagemNaoConfirmada = QStringLiteral("Verificar - a imagem pode não ter saído");
const QString statusArquivoNaoEntrou = QStringLiteral("Falha - o arquivo não entrou na conversa");
const QString statusArquivoNaoConfirmado = QStringLiteral("Verificar - o arquivo pode não ter saído");

} // namespace

// Turns the senders' results into one status and one log line. A file problem is looked at first,
// then the image, the attachment and the text; the first that explains the stop writes the row and
// returns. When none of them does, nothing is written.
void CLEnvioMensagens::gravarParada(RemetenteEnvio &remetente, const ContatoEnvio &contato, const ParadaBlocos &parada)
{
    const int linha = contato.linha;
    const QString &valor = contato.valor;
    // With anteriores at 2 the log says the earlier blocks were sent; at 0 it says nothing was.
    // Whoever reads the log needs this to know whether the contact already holds part of the
    // message.
    const QString antes = parada.anteriores > 0
                            ? QStringLiteral("O envio a ") + valor + QStringLiteral(" parou neste bloco; os blocos anteriores foram enviados")
                            : QStringLiteral("Nada foi enviado a ") + valor;
    // For a block known not to have gone: nothing is left pending for the next opening, and the
    // log ends with what had gone before it.
    const auto falhar = [&](const QString &status, const QString &porque) {
        gravarResultado(linha, status, true, &remetente);
        remetente.log(QStringLiteral("Erro: ") + status + QStringLiteral(": ") + porque + QStringLiteral(". ") + antes, CorLog::Erro);
    };
    // The page may still hold what did not go: the next opening explains its before-unload prompt.
    const auto verificar = [&](const QString &status, const QString &oQue, const QString &porque) {
        gravarResultado(linha, status, true, &remetente);
        // Keeps the contact together with the status, so that the later explanation can name the
        // row the unsent content came from.
        remetente.setPendenciaAnterior(valor + QStringLiteral(" (status \"") + status + QStringLiteral("\")"));
        remetente.log(QStringLiteral("Erro: ") + oQue + QStringLiteral(" para ") + valor + QStringLiteral(" pode não ter saído: ") + porque
                + QStringLiteral(". Os blocos seguintes não foram enviados. Confira a conversa; enquanto o status for \"")
                + status + QStringLiteral("\", o contato não recebe o envio de novo"),
            CorLog::Erro);
    };
    // This reason and the next are shared by the image and the text, which both paste into the
    // same message field and can fail there in the same way.
    const QString semCampo = QStringLiteral("o ponto \"campo de mensagem\" não cai sobre um campo de texto (confira em "
                                            "\"Verificar configuração\" com uma conversa aberta), e nada foi colado");
    const QString ocupado = QStringLiteral("o campo tinha um texto que não pôde ser apagado, e nada foi colado");
    if (parada.arquivo) {
        // The status comes from the same function the forecast uses, so a file problem carries the
        // same words in both.
        const QString falha = BlocosMensagem::statusDoProblema(parada.arquivo, linha);
        gravarResultado(linha, falha, true, &remetente);
        remetente.log(QStringLiteral("Erro: ") + falha + QStringLiteral(". O envio a ") + valor
                + QStringLiteral(" parou neste bloco; os blocos anteriores foram enviados"),
            CorLog::Erro);
        return;
    }
    // None of the three switches has a default label: a result added to one of these enumerations
    // needs its own case, or it passes through and the row gets no status.
    switch (parada.imagem) {
    case ResultadoImagem::CampoAusente:
        return falhar(statusCampoAusente, semCampo);
    case ResultadoImagem::CampoOcupado:
        return falhar(statusCampoOcupado, ocupado);
    case ResultadoImagem::NaoApareceu:
        return falhar(statusImagemNaoEntrou,
                      QStringLiteral("a pré-visualização da imagem não apareceu depois da colagem; o botão enviar não foi clicado"));
    // A failure and not a doubt, although the image had reached the preview: the preview was
    // closed without sending.
    case ResultadoImagem::LegendaNaoEntrou:
        return falhar(statusLegendaNaoEntrou, QStringLiteral("o campo da legenda não mostrou a legenda depois de duas colagens; a "
                                                             "pré-visualização foi fechada sem enviar"));
    case ResultadoImagem::SaidaNaoConfirmada:
        return verificar(statusImagemNaoConfirmada, QStringLiteral("A imagem"),
                         QStringLiteral("a pré-visualização continuou aberta depois do clique em enviar"));
    // Shares its status with the case above, since the user has the same thing to check in the
    // conversation; only the log tells which confirmation was missing.
    case ResultadoImagem::LegendaNaoSaiu:
        return verificar(statusImagemNaoConfirmada, QStringLiteral("A imagem"),
                         QStringLiteral("a conversa não mostrou a legenda depois do clique em enviar"));
    // These two do not explain a stop, so the search goes on. With the image Enviada, the
    // attachment SemArquivo and the text NaoEntrou, the row gets the text's status.
    case ResultadoImagem::SemArquivo:
    case ResultadoImagem::Enviada:
        break;
    }
    switch (parada.anexo) {
    case ResultadoArquivo::NaoEntrou:
        return falhar(statusArquivoNaoEntrou, QStringLiteral("a pré-visualização do arquivo não apareceu depois da escolha; o "
                                                             "botão enviar não foi clicado"));
    // The click was made but the preview stayed open, so the file is left in doubt and the contact
    // pending.
    case ResultadoArquivo::SaidaNaoConfirmada:
        return verificar(statusArquivoNaoConfirmado, QStringLiteral("O arquivo"),
                         QStringLiteral("a pré-visualização continuou aberta depois do clique em enviar"));
    case ResultadoArquivo::SemArquivo:
    case ResultadoArquivo::Enviado:
        break;
    }
    switch (parada.texto) {
    case ResultadoTexto::CampoAusente:
        return falhar(statusCampoAusente, semCampo);
    case ResultadoTexto::CampoOcupado:
        return falhar(statusCampoOcupado, ocupado);
    case ResultadoTexto::NaoEntrou:
        return falhar(statusNaoEntrou, QStringLiteral("o campo não mostrou o texto depois de duas colagens; o botão enviar não "
                                                      "foi clicado"));
    case ResultadoTexto::SaidaNaoConfirmada:
        return verificar(statusSaidaNaoConfirmada, QStringLiteral("A mensagem"),
                         QStringLiteral("a conversa não mostrou o texto depois do clique em enviar"));
    // The last result looked at: with no stop in it either, the row is left as it is.
    case ResultadoTexto::Vazio:
    case ResultadoTexto::Enviado:
        return;
    }
}
