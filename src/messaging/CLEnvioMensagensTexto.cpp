// The text block of the send run and how the page confirms it, by what the message field holds:
// empty before the paste, the text after it, and after the send click the text standing in the
// conversation once more. A text the page does not show going both ways is never written
// "Processado", and a field that holds something is never pasted into.
#include "messaging/CLEnvioMensagens.h"

#include "browser/PontoClique.h"
#include "core/Navegador.h"
#include "core/Registro.h"
#include "core/Texto.h"
#include "lists/CLNegGrid.h"
#include "lists/TabelaContatos.h"
#include "messaging/ConteudoCampo.h"
#include "messaging/LogGeral.h"
#include "messaging/VariacoesMensagem.h"

#include <algorithm>

namespace {
const QString statusCampoAusente = QStringLiteral("Falha - o campo de mensagem não foi encontrado");
const QString statusCampoOcupado = QStringLiteral("Falha - o campo de mensagem não apareceu vazio");
const QString statusNaoEntrou = QStringLiteral("Falha - o texto não entrou no campo de mensagem");
const QString statusSaidaNaoConfirmada = QStringLiteral("Verificar - a mensagem pode não ter saído");
const QString statusImagemNaoEntrou = QStringLiteral("Falha - a imagem não entrou na conversa");
const QString statusLegendaNaoEntrou = QStringLiteral("Falha - a legenda não entrou na imagem");
const QString statusImagemNaoConfirmada = QStringLiteral("Verificar - a imagem pode não ter saído");
const QString statusArquivoNaoEntrou = QStringLiteral("Falha - o arquivo não entrou na conversa");
const QString statusArquivoNaoConfirmado = QStringLiteral("Verificar - o arquivo pode não ter saído");

// A field's content as the log quotes it.
QString citado(const QString &conteudo)
{
    const QString curto = Texto::aparar(conteudo).simplified();
    return QStringLiteral("«") + (curto.size() > 60 ? curto.left(60) + QStringLiteral("…") : curto) + QStringLiteral("»");
}
} // namespace

QCoro::Task<DicaCampoMensagem::Contagem> CLEnvioMensagens::contarDica(DicaCampoMensagem dica)
{
    co_await navegadorTemTexto(QString(), false, false); // a fresh read into gTemTexto
    co_return dica.contar(gTemTexto);
}

QCoro::Task<int> CLEnvioMensagens::contarNaPagina(QString texto)
{
    co_await navegadorTemTexto(QString(), false, false); // a fresh read into gTemTexto
    co_return ConteudoCampo::contar(gTemTexto, ConteudoCampo::assinatura(texto));
}

QCoro::Task<CampoNaPagina> CLEnvioMensagens::lerCampo(QString ponto)
{
    const std::weak_ptr<void> vivo = m_vivo;
    const quint64 execucao = m_execucao;
    QPoint p;
    PontoClique::setPoint(p, m_registro.getConfig(QStringLiteral("whatsapp"), ponto));
    CampoNaPagina campo = co_await m_navegador.lerCampo(p.x(), p.y());
    continuar(vivo, execucao);
    co_return campo;
}

QCoro::Task<bool> CLEnvioMensagens::apagarCampo(QString ponto)
{
    co_await clicar(ponto);
    co_await esperar(0.1);
    m_navegador.apagarCampo();
    co_await esperar(0.3);
    const CampoNaPagina campo = co_await lerCampo(ponto);
    co_return campo.encontrado && ConteudoCampo::vazio(campo.conteudo);
}

QCoro::Task<CLEnvioMensagens::Preparo> CLEnvioMensagens::esvaziarCampo(QString ponto)
{
    CampoNaPagina campo = co_await lerCampo(ponto);
    for (int leitura = 1; !campo.encontrado; ++leitura) {
        if (leitura == leiturasCampo)
            co_return Preparo::Ausente;
        co_await esperar(0.5);
        campo = co_await lerCampo(ponto);
    }
    if (ConteudoCampo::vazio(campo.conteudo))
        co_return Preparo::Vazio;
    // A draft the client kept for this conversation, or what an earlier attempt left: the text
    // would join it.
    log(QStringLiteral("O campo \"%1\" tinha um texto (%2); apagando antes de colar").arg(ponto, citado(campo.conteudo)),
        CorLog::Progresso);
    for (int tentativa = 0; tentativa < 2; ++tentativa) {
        const bool vazio = co_await apagarCampo(ponto);
        if (vazio)
            co_return Preparo::Vazio;
    }
    co_return Preparo::Ocupado;
}

QCoro::Task<bool> CLEnvioMensagens::colarNoCampo(QString ponto, QString texto)
{
    for (int colagem = 0; colagem < 2; ++colagem) {
        if (colagem > 0) {
            log(QStringLiteral("O texto não entrou no campo \"%1\"; colando de novo").arg(ponto), CorLog::Progresso);
            co_await clicar(ponto);
            co_await esperar(0.1);
        }
        m_navegador.colarTexto(texto);
        co_await esperar(0.5);
        CampoNaPagina campo;
        for (int leitura = 1;; ++leitura) {
            campo = co_await lerCampo(ponto);
            if (campo.encontrado && ConteudoCampo::mesmoTexto(campo.conteudo, texto))
                co_return true;
            if (leitura == leiturasCampo)
                break;
            co_await esperar(0.5);
        }
        if (!campo.encontrado)
            co_return false;
        if (!ConteudoCampo::vazio(campo.conteudo)) {
            // Something else came in (an old clipboard, a paste that arrived twice, a client that
            // changed the text): it is never sent, and never pasted onto.
            log(QStringLiteral("O campo \"%1\" mostrou outro texto depois da colagem (%2); apagando")
                    .arg(ponto, citado(campo.conteudo)),
                CorLog::Progresso);
            const bool vazio = co_await apagarCampo(ponto);
            if (!vazio)
                co_return false;
        }
    }
    co_return false;
}

QCoro::Task<bool> CLEnvioMensagens::confirmarSaida(QString ponto, QString texto, int antes, int noCampo)
{
    const QString assinatura = ConteudoCampo::assinatura(texto);
    bool comTexto = false;
    for (int leitura = 1;; ++leitura) {
        const CampoNaPagina campo = co_await lerCampo(ponto);
        comTexto = campo.encontrado && !ConteudoCampo::vazio(campo.conteudo);
        co_await navegadorTemTexto(QString(), false, false); // a fresh read into gTemTexto
        // Without a letter or a digit to look for, the field's emptying is the only sign.
        const bool naConversa = assinatura.isEmpty()
                                  ? !comTexto
                                  : ConteudoCampo::contar(gTemTexto, assinatura) - antes - (comTexto ? noCampo : 0) >= 1;
        if (naConversa)
            break;
        if (leitura == leiturasEnvio) {
            // Whatever stays in the field would go out with the next text typed there.
            if (comTexto) {
                const bool vazio = co_await apagarCampo(ponto);
                log(vazio ? QStringLiteral("O texto que ficou no campo \"%1\" foi apagado").arg(ponto)
                          : QStringLiteral("O texto que ficou no campo \"%1\" não pôde ser apagado").arg(ponto),
                    CorLog::Erro);
            }
            co_return false;
        }
        co_await esperar(0.2);
    }
    if (comTexto) {
        // The client sent the text and left it in the field besides.
        const bool vazio = co_await apagarCampo(ponto);
        log(vazio ? QStringLiteral("O texto enviado continuou no campo \"%1\" e foi apagado").arg(ponto)
                  : QStringLiteral("O texto enviado continuou no campo \"%1\" e não pôde ser apagado").arg(ponto),
            vazio ? CorLog::Progresso : CorLog::Erro);
    }
    co_return true;
}

QCoro::Task<CLEnvioMensagens::ResultadoTexto> CLEnvioMensagens::wEnviarTexto(QString texto, int linha)
{
    if (Texto::aparar(texto).isEmpty())
        co_return ResultadoTexto::Vazio;
    co_await esperar(0.5);
    m_navegador.hitEsc();
    texto = VariacoesMensagem::textoDoContato(m_negGrid, m_grid, texto, linha);
    const QString campo = QStringLiteral("campo de mensagem");
    co_await clicar(campo);
    co_await esperar(0.1);

    const Preparo preparo = co_await esvaziarCampo(campo);
    if (preparo == Preparo::Ausente)
        co_return ResultadoTexto::CampoAusente;
    if (preparo == Preparo::Ocupado)
        co_return ResultadoTexto::CampoOcupado;
    // Counted with the field empty: the same words may stand in earlier messages or a chat's name.
    const int antes = co_await contarNaPagina(texto);
    const bool entrou = co_await colarNoCampo(campo, texto);
    if (!entrou)
        co_return ResultadoTexto::NaoEntrou;
    co_await pausaOperacional();
    const int comTexto = co_await contarNaPagina(texto);
    co_await clicar(QStringLiteral("botão enviar mensagem"));
    const bool saiu = co_await confirmarSaida(campo, texto, antes, std::max(0, comTexto - antes));
    co_return saiu ? ResultadoTexto::Enviado : ResultadoTexto::SaidaNaoConfirmada;
}

void CLEnvioMensagens::gravarParada(int linha, const QString &valor, const ParadaBlocos &parada)
{
    const QString antes = parada.anteriores > 0
                            ? QStringLiteral("O envio a ") + valor + QStringLiteral(" parou neste bloco; os blocos anteriores foram enviados")
                            : QStringLiteral("Nada foi enviado a ") + valor;
    const auto falhar = [&](const QString &status, const QString &porque) {
        gravarResultado(linha, status, true);
        log(QStringLiteral("Erro: ") + status + QStringLiteral(": ") + porque + QStringLiteral(". ") + antes, CorLog::Erro);
    };
    // The page may still hold what did not go: the next opening explains its before-unload prompt.
    const auto verificar = [&](const QString &status, const QString &oQue, const QString &porque) {
        gravarResultado(linha, status, true);
        m_pendenciaAnterior = valor + QStringLiteral(" (status \"") + status + QStringLiteral("\")");
        log(QStringLiteral("Erro: ") + oQue + QStringLiteral(" para ") + valor + QStringLiteral(" pode não ter saído: ") + porque
                + QStringLiteral(". Os blocos seguintes não foram enviados. Confira a conversa; enquanto o status for \"")
                + status + QStringLiteral("\", o contato não recebe o envio de novo"),
            CorLog::Erro);
    };
    const QString semCampo = QStringLiteral("o ponto \"campo de mensagem\" não cai sobre um campo de texto (confira em "
                                            "\"Verificar configuração\" com uma conversa aberta), e nada foi colado");
    const QString ocupado = QStringLiteral("o campo tinha um texto que não pôde ser apagado, e nada foi colado");
    if (parada.arquivo) {
        const QString falha = BlocosMensagem::statusDoProblema(parada.arquivo, linha);
        gravarResultado(linha, falha, true);
        log(QStringLiteral("Erro: ") + falha + QStringLiteral(". O envio a ") + valor
                + QStringLiteral(" parou neste bloco; os blocos anteriores foram enviados"),
            CorLog::Erro);
        return;
    }
    switch (parada.imagem) {
    case ResultadoImagem::CampoAusente:
        return falhar(statusCampoAusente, semCampo);
    case ResultadoImagem::CampoOcupado:
        return falhar(statusCampoOcupado, ocupado);
    case ResultadoImagem::NaoApareceu:
        return falhar(statusImagemNaoEntrou,
                      QStringLiteral("a pré-visualização da imagem não apareceu depois da colagem; o botão enviar não foi clicado"));
    case ResultadoImagem::LegendaNaoEntrou:
        return falhar(statusLegendaNaoEntrou, QStringLiteral("o campo da legenda não mostrou a legenda depois de duas colagens; a "
                                                             "pré-visualização foi fechada sem enviar"));
    case ResultadoImagem::SaidaNaoConfirmada:
        return verificar(statusImagemNaoConfirmada, QStringLiteral("A imagem"),
                         QStringLiteral("a pré-visualização continuou aberta depois do clique em enviar"));
    case ResultadoImagem::LegendaNaoSaiu:
        return verificar(statusImagemNaoConfirmada, QStringLiteral("A imagem"),
                         QStringLiteral("a conversa não mostrou a legenda depois do clique em enviar"));
    case ResultadoImagem::SemArquivo:
    case ResultadoImagem::Enviada:
        break;
    }
    switch (parada.anexo) {
    case ResultadoArquivo::NaoEntrou:
        return falhar(statusArquivoNaoEntrou, QStringLiteral("a pré-visualização do arquivo não apareceu depois da escolha; o "
                                                             "botão enviar não foi clicado"));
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
    case ResultadoTexto::Vazio:
    case ResultadoTexto::Enviado:
        return;
    }
}
