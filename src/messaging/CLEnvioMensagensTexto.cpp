// The text block of the send run and how the page confirms it: the message field's hint leaves
// when the pasted text enters the field and comes back when the send click empties it. A text the
// page does not show going both ways is never written "Processado".
#include "messaging/CLEnvioMensagens.h"

#include "core/Navegador.h"
#include "core/Registro.h"
#include "core/Texto.h"
#include "lists/CLNegGrid.h"
#include "lists/TabelaContatos.h"
#include "messaging/LogGeral.h"
#include "messaging/VariacoesMensagem.h"

namespace {
const QString statusCampoOcupado = QStringLiteral("Falha - o campo de mensagem não apareceu vazio");
const QString statusNaoEntrou = QStringLiteral("Falha - o texto não entrou no campo de mensagem");
const QString statusSaidaNaoConfirmada = QStringLiteral("Verificar - a mensagem pode não ter saído");
const QString statusImagemNaoEntrou = QStringLiteral("Falha - a imagem não entrou na conversa");
const QString statusImagemNaoConfirmada = QStringLiteral("Verificar - a imagem pode não ter saído");
} // namespace

QCoro::Task<DicaCampoMensagem::Contagem> CLEnvioMensagens::contarDica(DicaCampoMensagem dica)
{
    co_await navegadorTemTexto(QString(), false, false); // a fresh read into gTemTexto
    co_return dica.contar(gTemTexto);
}

QCoro::Task<CLEnvioMensagens::ResultadoTexto> CLEnvioMensagens::wEnviarTexto(QString texto, int linha)
{
    using Contagem = DicaCampoMensagem::Contagem;
    using Formas = DicaCampoMensagem::Formas;
    if (Texto::aparar(texto).isEmpty())
        co_return ResultadoTexto::Vazio;
    co_await esperar(0.5);
    m_navegador.hitEsc();
    texto = VariacoesMensagem::textoDoContato(m_negGrid, m_grid, texto, linha);
    const DicaCampoMensagem dica(m_registro.getConfig(QStringLiteral("whatsapp"), QStringLiteral("texto campo mensagem")),
                                 m_registro.getConfig(QStringLiteral("whatsapp"), QStringLiteral("texto campo mensagem 2")));
    co_await clicar(QStringLiteral("campo de mensagem"));
    co_await esperar(0.1);

    // The field must be empty before the paste, or the text would join whatever stands in it.
    Contagem antes = co_await contarDica(dica);
    for (int leitura = 1; !antes.algumaForma(); ++leitura) {
        if (leitura == leiturasDicaColagem)
            co_return ResultadoTexto::CampoOcupado;
        co_await esperar(0.5);
        antes = co_await contarDica(dica);
    }

    // A wording the text holds itself cannot tell; the send check below still can.
    const Formas conferiveis = dica.conferiveis(antes, texto);
    Formas formasDaDica{true, true};
    Contagem comTexto;
    bool entrou = false;
    for (int colagem = 0; colagem < 2 && !entrou; ++colagem) {
        if (colagem > 0) {
            // The paste was lost (the clipboard not ready, the focus elsewhere): the field is still
            // empty, so a second paste cannot double the text.
            log(QStringLiteral("O texto não entrou no campo de mensagem; colando de novo"), CorLog::Progresso);
            co_await clicar(QStringLiteral("campo de mensagem"));
            co_await esperar(0.1);
        }
        m_navegador.colarTexto(texto);
        co_await esperar(0.5);
        for (int leitura = 1;; ++leitura) {
            comTexto = co_await contarDica(dica);
            if (!conferiveis.alguma()) {
                entrou = true;
                break;
            }
            const Formas sumiram = DicaCampoMensagem::sumiram(conferiveis, antes, comTexto);
            if (sumiram.alguma()) {
                // The hint is what went away: its return is what tells the text left.
                formasDaDica = sumiram;
                entrou = true;
                break;
            }
            if (leitura == leiturasDicaColagem)
                break;
            co_await esperar(0.5);
        }
    }
    if (!entrou)
        co_return ResultadoTexto::NaoEntrou;

    co_await pausaOperacional();
    co_await clicar(QStringLiteral("botão enviar mensagem"));
    for (int leitura = 1;; ++leitura) {
        const Contagem depois = co_await contarDica(dica);
        if (DicaCampoMensagem::voltou(formasDaDica, comTexto, depois))
            co_return ResultadoTexto::Enviado;
        if (leitura == leiturasDicaEnvio)
            co_return ResultadoTexto::SaidaNaoConfirmada;
        co_await esperar(0.2);
    }
}

void CLEnvioMensagens::gravarParada(int linha, const QString &valor, const ParadaBlocos &parada)
{
    const QString antes = parada.anteriores > 0
                            ? QStringLiteral("O envio a ") + valor + QStringLiteral(" parou neste bloco; os blocos anteriores foram enviados")
                            : QStringLiteral("Nada foi enviado a ") + valor;
    if (parada.arquivo) {
        const QString falha = BlocosMensagem::statusDoProblema(parada.arquivo, linha);
        gravarResultado(linha, falha, true);
        log(QStringLiteral("Erro: ") + falha + QStringLiteral(". O envio a ") + valor
                + QStringLiteral(" parou neste bloco; os blocos anteriores foram enviados"),
            CorLog::Erro);
        return;
    }
    if (parada.imagem == ResultadoImagem::NaoApareceu) {
        gravarResultado(linha, statusImagemNaoEntrou, true);
        log(QStringLiteral("Erro: ") + statusImagemNaoEntrou
                + QStringLiteral(": a pré-visualização da imagem não apareceu depois da colagem; o botão enviar não foi clicado. ")
                + antes,
            CorLog::Erro);
        return;
    }
    if (parada.imagem == ResultadoImagem::SaidaNaoConfirmada) {
        gravarResultado(linha, statusImagemNaoConfirmada, true);
        log(QStringLiteral("Erro: A imagem para ") + valor
                + QStringLiteral(" pode não ter saído: a pré-visualização continuou aberta depois do clique em enviar. "
                                 "Os blocos seguintes não foram enviados. Confira a conversa; enquanto o status for \"")
                + statusImagemNaoConfirmada + QStringLiteral("\", o contato não recebe o envio de novo"),
            CorLog::Erro);
        return;
    }
    switch (parada.texto) {
    case ResultadoTexto::CampoOcupado:
        gravarResultado(linha, statusCampoOcupado, true);
        log(QStringLiteral("Erro: ") + statusCampoOcupado
                + QStringLiteral(": a dica do campo não apareceu antes da colagem, e nada foi colado. ") + antes,
            CorLog::Erro);
        return;
    case ResultadoTexto::NaoEntrou:
        gravarResultado(linha, statusNaoEntrou, true);
        log(QStringLiteral("Erro: ") + statusNaoEntrou + QStringLiteral(" depois de duas colagens; o botão enviar não foi "
                                                                       "clicado. ") + antes,
            CorLog::Erro);
        return;
    case ResultadoTexto::SaidaNaoConfirmada:
        gravarResultado(linha, statusSaidaNaoConfirmada, true);
        log(QStringLiteral("Erro: A mensagem para ") + valor
                + QStringLiteral(" pode não ter saído: o texto continuou no campo de mensagem depois do clique em enviar. "
                                 "Os blocos seguintes não foram enviados. Confira a conversa; enquanto o status for \"")
                + statusSaidaNaoConfirmada + QStringLiteral("\", o contato não recebe o envio de novo"),
            CorLog::Erro);
        return;
    case ResultadoTexto::Vazio:
    case ResultadoTexto::Enviado:
        return;
    }
}
