// The picture, document and video blocks of the send run and how the page confirms them: a
// pasted picture or a chosen file opens a preview whose sign (a page text of the registry) the
// page then shows, and the send click closes it; a caption must stand in its field before the send
// and in the conversation after it. A block the page does not show going both ways is never
// written "Processado".
#include "messaging/remetente/RemetenteEnvio.h"

#include "core/Mensagens.h"
#include "core/Navegador.h"
#include "core/Registro.h"
#include "messaging/documento/DocumentoMensagem.h"
#include "messaging/execucao/PassoExclusivo.h"
#include "messaging/documento/VariacoesMensagem.h"

#include <algorithm>

DicaCampoMensagem RemetenteEnvio::sinalPrevia(const QString &nome)
{
    return DicaCampoMensagem(m_registro.getConfig(QStringLiteral("whatsapp"), nome), QString());
}

QCoro::Task<RemetenteEnvio::ImagemColada> RemetenteEnvio::colarImagemComPrevia(QImage imagem, bool copiou, double espera)
{
    const DicaCampoMensagem sinal = sinalPrevia(QStringLiteral("texto legenda imagem"));
    ImagemColada colada;
    colada.conferivel = sinal.definida();
    // The picture goes through the clipboard the senders share, until its preview is seen.
    const PassoExclusivo::Vez vez = co_await m_campanha.exclusivo->entrar(this);
    // With several accounts the message field takes the keyboard focus again inside the step.
    if (m_nomearNoLog) {
        co_await clicar(QStringLiteral("campo de mensagem"));
        co_await esperar(0.1);
    }
    if (colada.conferivel)
        colada.antes = co_await contarDica(sinal);
    if (copiou)
        m_navegador.colarImagem(imagem);
    else
        m_navegador.colarTexto(QString());
    co_await esperar(espera);
    if (colada.conferivel)
        colada.aberta = co_await previaAbriu(sinal, colada.antes);
    co_return colada;
}

QCoro::Task<std::optional<DicaCampoMensagem::Contagem>> RemetenteEnvio::previaAbriu(DicaCampoMensagem sinal,
                                                                                      DicaCampoMensagem::Contagem antes)
{
    for (int leitura = 1;; ++leitura) {
        const DicaCampoMensagem::Contagem aberta = co_await contarDica(sinal);
        // Counted, not looked for: an earlier caption or a chat's text may hold the same words.
        if (aberta.principal > antes.principal)
            co_return aberta;
        if (leitura == leiturasCampo)
            co_return std::nullopt;
        co_await esperar(0.5);
    }
}

QCoro::Task<bool> RemetenteEnvio::previaFechou(DicaCampoMensagem sinal, DicaCampoMensagem::Contagem aberta)
{
    for (int leitura = 1;; ++leitura) {
        const DicaCampoMensagem::Contagem depois = co_await contarDica(sinal);
        if (depois.principal < aberta.principal)
            co_return true;
        if (leitura == leiturasEnvio)
            co_return false;
        co_await esperar(0.2);
    }
}

QCoro::Task<RemetenteEnvio::ResultadoImagem> RemetenteEnvio::wEnviarImagem(QString caminho, ContatoEnvio contato)
{
    const DocumentoMensagem::ArquivoDaLinha arquivo = DocumentoMensagem::resolverArquivo(contato, caminho);
    if (!arquivo.valido)
        co_return ResultadoImagem::SemArquivo;
    caminho = arquivo.caminho;
    if (!m_campanha.existeArquivo(caminho)) {
        const std::weak_ptr<void> vivo = m_vivo;
        const quint64 execucao = execucaoAtual();
        co_await m_mensagens.mostrarErroAssinc(QStringLiteral("O arquivo ") + caminho + QStringLiteral(" não existe!"));
        continuar(vivo, execucao);
        co_return ResultadoImagem::SemArquivo;
    }
    QImage imagem;
    const bool copiou = ImagemArquivoCopiar(caminho, imagem);
    co_await clicar(QStringLiteral("campo de mensagem"));
    co_await esperar(1);
    // A picture pasted beside a text would take the text along.
    const Preparo preparo = co_await esvaziarCampo(QStringLiteral("campo de mensagem"));
    if (preparo == Preparo::Ausente)
        co_return ResultadoImagem::CampoAusente;
    if (preparo == Preparo::Ocupado)
        co_return ResultadoImagem::CampoOcupado;
    // The clipboard held the picture before the field was read; a field emptied meanwhile kept it.
    const ImagemColada colada = co_await colarImagemComPrevia(imagem, copiou, 1);
    if (colada.naoApareceu())
        co_return ResultadoImagem::NaoApareceu;
    co_await pausaOperacional();
    co_await clicar(QStringLiteral("botão enviar imagem"));
    if (colada.aberta) {
        const bool fechou = co_await previaFechou(sinalPrevia(QStringLiteral("texto legenda imagem")), *colada.aberta);
        if (!fechou) {
            // Closed unsent, so it cannot go out later with whatever is typed next.
            m_navegador.hitEsc();
            co_return ResultadoImagem::SaidaNaoConfirmada;
        }
    }
    co_return ResultadoImagem::Enviada;
}

QCoro::Task<RemetenteEnvio::ResultadoImagem> RemetenteEnvio::wEnviarImagemTexto(QString caminho, QString texto, ContatoEnvio contato)
{
    const DocumentoMensagem::ArquivoDaLinha arquivo = DocumentoMensagem::resolverArquivo(contato, caminho);
    if (!arquivo.valido)
        co_return ResultadoImagem::SemArquivo;
    caminho = arquivo.caminho;
    texto = VariacoesMensagem::textoDoContato(contato, texto);
    QImage imagem;
    const bool copiou = ImagemArquivoCopiar(caminho, imagem);
    co_await clicar(QStringLiteral("campo de mensagem"));
    co_await esperar(0.5);
    const Preparo preparo = co_await esvaziarCampo(QStringLiteral("campo de mensagem"));
    if (preparo == Preparo::Ausente)
        co_return ResultadoImagem::CampoAusente;
    if (preparo == Preparo::Ocupado)
        co_return ResultadoImagem::CampoOcupado;
    const ImagemColada colada = co_await colarImagemComPrevia(imagem, copiou, 3);
    // No preview: the caption would go into the message field, so nothing more is done.
    if (colada.naoApareceu())
        co_return ResultadoImagem::NaoApareceu;
    co_await pausaOperacional();
    const QString legenda = QStringLiteral("campo legenda imagem");
    co_await clicar(legenda);
    co_await clicar(legenda);
    co_await esperar(0.5);
    // Without the preview's caption field there is no preview, whatever its sign said.
    const Preparo preparoLegenda = co_await esvaziarCampo(legenda);
    if (preparoLegenda == Preparo::Ausente) {
        m_navegador.hitEsc();
        co_return ResultadoImagem::NaoApareceu;
    }
    if (preparoLegenda == Preparo::Ocupado) {
        m_navegador.hitEsc();
        co_return ResultadoImagem::LegendaNaoEntrou;
    }
    const int antes = co_await contarNaPagina(texto);
    const bool entrou = co_await colarNoCampo(legenda, texto);
    if (!entrou) {
        m_navegador.hitEsc();
        co_return ResultadoImagem::LegendaNaoEntrou;
    }
    co_await pausaOperacional();
    const int comLegenda = co_await contarNaPagina(texto);
    co_await clicar(QStringLiteral("botão enviar imagem"));
    // The caption standing in the conversation tells the picture went with it.
    const bool saiu = co_await confirmarSaida(legenda, texto, antes, std::max(0, comLegenda - antes));
    if (!saiu) {
        m_navegador.hitEsc();
        co_return ResultadoImagem::LegendaNaoSaiu;
    }
    co_await pausaOperacional();
    co_return ResultadoImagem::Enviada;
}
