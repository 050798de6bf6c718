// The picture blocks of the send run and how the page confirms them: a pasted picture opens a
// preview whose caption hint the page then shows, and the send click closes it. A picture the page
// does not show going both ways is never written "Processado".
#include "messaging/CLEnvioMensagens.h"

#include "core/Mensagens.h"
#include "core/Navegador.h"
#include "core/Registro.h"
#include "lists/CLNegGrid.h"
#include "lists/TabelaContatos.h"
#include "messaging/DocumentoMensagem.h"
#include "messaging/VariacoesMensagem.h"

DicaCampoMensagem CLEnvioMensagens::dicaPrevia()
{
    return DicaCampoMensagem(m_registro.configSeExistir(QStringLiteral("whatsapp"), QStringLiteral("texto legenda imagem")).value_or(QString()),
                             QString());
}

bool CLEnvioMensagens::previaConferivel()
{
    // Without the hint's wording (a configuration kept from a version before it, or emptied) the
    // page cannot tell, and the picture goes unchecked.
    return !m_registro.configSeExistir(QStringLiteral("whatsapp"), QStringLiteral("texto legenda imagem")).value_or(QString()).isEmpty();
}

QCoro::Task<CLEnvioMensagens::ImagemColada> CLEnvioMensagens::colarImagemComPrevia(QImage imagem, bool copiou, double espera)
{
    ImagemColada colada;
    colada.conferivel = previaConferivel();
    if (colada.conferivel)
        colada.antes = co_await contarDica(dicaPrevia());
    if (copiou)
        m_navegador.colarImagem(imagem);
    else
        m_navegador.colarTexto(QString());
    co_await esperar(espera);
    if (colada.conferivel)
        colada.aberta = co_await previaAbriu(colada.antes);
    co_return colada;
}

QCoro::Task<std::optional<DicaCampoMensagem::Contagem>> CLEnvioMensagens::previaAbriu(DicaCampoMensagem::Contagem antes)
{
    const DicaCampoMensagem dica = dicaPrevia();
    for (int leitura = 1;; ++leitura) {
        const DicaCampoMensagem::Contagem aberta = co_await contarDica(dica);
        // Counted, not looked for: an earlier caption or a chat's text may hold the same words.
        if (aberta.principal > antes.principal)
            co_return aberta;
        if (leitura == leiturasDicaColagem)
            co_return std::nullopt;
        co_await esperar(0.5);
    }
}

QCoro::Task<bool> CLEnvioMensagens::previaFechou(DicaCampoMensagem::Contagem aberta)
{
    const DicaCampoMensagem dica = dicaPrevia();
    for (int leitura = 1;; ++leitura) {
        const DicaCampoMensagem::Contagem depois = co_await contarDica(dica);
        if (depois.principal < aberta.principal)
            co_return true;
        if (leitura == leiturasDicaEnvio)
            co_return false;
        co_await esperar(0.2);
    }
}

QCoro::Task<CLEnvioMensagens::ResultadoImagem> CLEnvioMensagens::wEnviarImagem(QString caminho, int linha)
{
    const DocumentoMensagem::ArquivoDaLinha arquivo = DocumentoMensagem::resolverArquivo(m_negGrid, m_grid, caminho, linha);
    if (!arquivo.valido)
        co_return ResultadoImagem::SemArquivo;
    caminho = arquivo.caminho;
    if (!existeArquivo(caminho)) {
        const std::weak_ptr<void> vivo = m_vivo;
        const quint64 execucao = m_execucao;
        co_await m_mensagens.mostrarErroAssinc(QStringLiteral("O arquivo ") + caminho + QStringLiteral(" não existe!"));
        continuar(vivo, execucao);
        co_return ResultadoImagem::SemArquivo;
    }
    QImage imagem;
    const bool copiou = ImagemArquivoCopiar(caminho, imagem);
    co_await clicar(QStringLiteral("campo de mensagem"));
    co_await esperar(1);
    const ImagemColada colada = co_await colarImagemComPrevia(imagem, copiou, 1);
    if (colada.naoApareceu())
        co_return ResultadoImagem::NaoApareceu;
    co_await pausaOperacional();
    co_await clicar(QStringLiteral("botão enviar imagem"));
    if (colada.aberta) {
        const bool fechou = co_await previaFechou(*colada.aberta);
        if (!fechou)
            co_return ResultadoImagem::SaidaNaoConfirmada;
    }
    co_return ResultadoImagem::Enviada;
}

QCoro::Task<CLEnvioMensagens::ResultadoImagem> CLEnvioMensagens::wEnviarImagemTexto(QString caminho, QString texto, int linha)
{
    const DocumentoMensagem::ArquivoDaLinha arquivo = DocumentoMensagem::resolverArquivo(m_negGrid, m_grid, caminho, linha);
    if (!arquivo.valido)
        co_return ResultadoImagem::SemArquivo;
    caminho = arquivo.caminho;
    texto = VariacoesMensagem::textoDoContato(m_negGrid, m_grid, texto, linha);
    QImage imagem;
    const bool copiou = ImagemArquivoCopiar(caminho, imagem);
    co_await clicar(QStringLiteral("campo de mensagem"));
    co_await esperar(0.5);
    const ImagemColada colada = co_await colarImagemComPrevia(imagem, copiou, 3);
    // No preview: the caption would go into the message field, so nothing more is done.
    if (colada.naoApareceu())
        co_return ResultadoImagem::NaoApareceu;
    co_await pausaOperacional();
    co_await clicar(QStringLiteral("campo legenda imagem"));
    co_await clicar(QStringLiteral("campo legenda imagem"));
    co_await esperar(0.5);
    m_navegador.colarTexto(texto);
    co_await esperar(1);
    co_await pausaOperacional();
    // The caption hides the hint while it stands in its field; only a hint still shown (a blank
    // caption) can tell that the send click closed the preview.
    DicaCampoMensagem::Contagem comLegenda;
    if (colada.conferivel)
        comLegenda = co_await contarDica(dicaPrevia());
    const bool fechamentoConferivel = colada.conferivel && comLegenda.principal > colada.antes.principal;
    co_await clicar(QStringLiteral("botão enviar imagem"));
    if (fechamentoConferivel) {
        const bool fechou = co_await previaFechou(comLegenda);
        if (!fechou)
            co_return ResultadoImagem::SaidaNaoConfirmada;
    }
    co_await pausaOperacional();
    co_return ResultadoImagem::Enviada;
}
