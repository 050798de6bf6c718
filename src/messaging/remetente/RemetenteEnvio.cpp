#include "messaging/remetente/RemetenteEnvio.h"

#include "browser/PontoClique.h"
#include "core/AbortoSilencioso.h"
#include "core/AreaTransferencia.h"
#include "core/Mensagens.h"
#include "core/Navegador.h"
#include "core/Registro.h"
#include "core/Relogio.h"
#include "core/Texto.h"
#include "messaging/documento/BlocosMensagem.h"
#include "messaging/remetente/ClienteWeb.h"
#include "messaging/configuracao/ConfigEnvio.h"
#include "messaging/remetente/ContagemDiaria.h"
#include "messaging/documento/DocumentoMensagem.h"
#include "messaging/LogGeral.h"
#include "messaging/execucao/PassoExclusivo.h"
#include "messaging/remetente/RitmoEnvio.h"
#include "messaging/documento/VariacoesMensagem.h"

#include <QBuffer>
#include <QImageReader>
#include <utility>

namespace {
const QString categoria = QStringLiteral("whatsapp");

const QStringList &telasIniciais()
{
    static const QStringList textos{QStringLiteral("Envie e receba mensagens sem precisar"),
                                    QStringLiteral("Faça chamadas e envie mensagens sem precisar"),
                                    QStringLiteral("Agora pode enviar e receber mensagens")};
    return textos;
}
} // namespace

RemetenteEnvio::RemetenteEnvio(ContaEnvio conta, Navegador &navegador, Relogio &relogio, Registro &registro,
                               Mensagens &mensagens, AreaTransferencia &areaTransferencia, LogGeral &log,
                               Campanha campanha)
    : m_conta(std::move(conta)), m_navegador(navegador), m_relogio(relogio), m_registro(registro), m_mensagens(mensagens),
      m_areaTransferencia(areaTransferencia), m_log(log), m_campanha(std::move(campanha)), m_vivo(std::make_shared<int>(0))
{
}

RemetenteEnvio::~RemetenteEnvio() = default;

const ConfigEnvio &RemetenteEnvio::config() const
{
    return m_campanha.config();
}

void RemetenteEnvio::mostrarEstado(const QString &texto)
{
    if (m_campanha.estado)
        m_campanha.estado(*this, texto);
}

void RemetenteEnvio::continuar(const std::weak_ptr<void> &vivo, quint64 execucao) const
{
    // The window closed, or a newer run took over: this one has nothing left to do.
    if (vivo.expired() || execucao != execucaoAtual())
        abortarSilenciosamente();
}

void RemetenteEnvio::verificarCancelamento()
{
    if (*m_campanha.cancelou)
        throw Interrompido{};
}

void RemetenteEnvio::log(const QString &mensagem, int cor)
{
    m_log.setLogGeral(m_nomearNoLog ? QStringLiteral("[") + m_conta.nome + QStringLiteral("] ") + mensagem : mensagem, cor);
}

QString RemetenteEnvio::enderecoWeb()
{
    return ClienteWeb::enderecoDoEnvio(m_registro.getConfig(QStringLiteral("sistema"), QStringLiteral("endereço web")), emTreino);
}

QString RemetenteEnvio::hostWeb()
{
    return Texto::minusculas(Texto::aparar(m_registro.getConfig(QStringLiteral("sistema"), QStringLiteral("host web"))));
}

QCoro::Task<> RemetenteEnvio::esperar(double segundos)
{
    const std::weak_ptr<void> vivo = m_vivo;
    const quint64 execucao = execucaoAtual();
    co_await m_relogio.pausarSegundos(segundos);
    continuar(vivo, execucao);
}

QCoro::Task<> RemetenteEnvio::clicar(QString ponto)
{
    const std::weak_ptr<void> vivo = m_vivo;
    const quint64 execucao = execucaoAtual();
    co_await PontoClique::clicarPontoConfigurado(m_navegador, m_registro, ponto);
    continuar(vivo, execucao);
}

QCoro::Task<> RemetenteEnvio::pausaOperacional()
{
    if (const std::optional<double> p = config().pausaOperacional())
        co_await esperar(*p);
}

QCoro::Task<bool> RemetenteEnvio::navegadorTemTexto(QString texto, bool reaproveitarUltimoTexto, bool respeitarCase)
{
    if (!reaproveitarUltimoTexto) {
        const std::weak_ptr<void> vivo = m_vivo;
        const quint64 execucao = execucaoAtual();
        QString pagina = co_await m_navegador.getTexto();
        continuar(vivo, execucao);
        gTemTexto = std::move(pagina);
    }
    if (texto.isEmpty())
        co_return false;
    if (respeitarCase)
        co_return gTemTexto.contains(texto);
    co_return Texto::minusculas(gTemTexto).contains(Texto::minusculas(texto));
}

QCoro::Task<bool> RemetenteEnvio::temTextoConfig(QString nome, bool reaproveitarUltimoTexto, bool respeitarCase)
{
    const QString texto = m_registro.getConfig(categoria, nome);
    co_return co_await navegadorTemTexto(texto, reaproveitarUltimoTexto, respeitarCase);
}

QCoro::Task<> RemetenteEnvio::testarWhatsappDesconectado()
{
    const bool conectado = co_await esperarReconexao();
    if (!conectado)
        abortarSilenciosamente();
}

QCoro::Task<bool> RemetenteEnvio::esperarReconexao()
{
    const std::weak_ptr<void> vivo = m_vivo;
    const quint64 execucao = execucaoAtual();
    int esperas = 0;
    while (co_await temTextoConfig(QStringLiteral("texto desconectado"), false, false)) {
        verificarCancelamento();
        const int minutos = config().esperaReconexaoMinutos();
        if (esperas == minutos * 10 && m_nomearNoLog) {
            // One account of several: it leaves the run, the others go on with its contacts.
            log(QStringLiteral("Erro: A conta \"%1\" continua desconectada depois de %2 minutos e saiu do envio; os "
                               "contatos que ela não começou vão para as outras contas")
                    .arg(m_conta.nome)
                    .arg(minutos),
                CorLog::Erro);
            co_return false;
        }
        if (esperas == minutos * 10) {
            log(QStringLiteral("Erro fatal: O Whatsapp Web continua desconectado depois de %1 minutos. O envio foi interrompido")
                    .arg(minutos),
                CorLog::Erro);
            // Closes by itself: an unattended run must not leave a box waiting for nobody.
            co_await m_mensagens.mostrarErroAssinc(
                QStringLiteral("O Whatsapp web continua desconectado. O envio foi interrompido; os contatos que faltam "
                               "continuam com o status vazio e serão enviados quando você iniciar o envio de novo."),
                60);
            continuar(vivo, execucao);
            co_return false;
        }
        ++esperas;
        log(QStringLiteral("Whatsapp desconectado. Aguardando...")
                + QString::number(m_campanha.linhasDaLista ? m_campanha.linhasDaLista() : 0),
            CorLog::Desconectado);
        co_await m_mensagens.mostrarAvisoAssinc(
            QStringLiteral("O Whatsapp web está desconectado! Verifique sua conexão de Internet e abra no seu celular o "
                           "Whatsapp para ele tentar sincronizar"),
            3);
        continuar(vivo, execucao);
        // The six seconds in steps of one, so a cancel request is seen at once.
        for (int i = 0; i < 6; ++i) {
            verificarCancelamento();
            co_await esperar(1);
        }
    }
    co_return true;
}

QCoro::Task<bool> RemetenteEnvio::wIrContatoNumero(QString numero)
{
    const std::weak_ptr<void> vivo = m_vivo;
    const quint64 execucao = execucaoAtual();
    if (!validacao()) {
        co_await esperar(2);
        co_await pausaOperacional();
    }
    co_await esperar(0.5);

    m_navegador.setTemJavascriptAlert(false);
    const qint64 inicio = m_relogio.msDecorridos();
    const QString endereco = enderecoWeb() + QStringLiteral("/send?phone=") + numero;
    co_await m_navegador.navegar(endereco, true);
    continuar(vivo, execucao);

    // What the previous contact left unconfirmed is what the page asks about before leaving: it is
    // left behind at once, and the notice says where to look.
    const QString pendencia = std::exchange(m_pendenciaAnterior, QString());
    for (int repeticoes = 0; m_navegador.temJavascriptAlert(); ++repeticoes) {
        if (repeticoes == 0 && pendencia.isEmpty()) {
            co_await m_mensagens.mostrarAvisoAssinc(
                QStringLiteral("Aguardando o processamento do contato anterior ser concluído... "), 3);
            continuar(vivo, execucao);
        }
        if (repeticoes == 4 || !pendencia.isEmpty()) {
            if (pendencia.isEmpty()) {
                co_await m_mensagens.mostrarAvisoAssinc(
                    QStringLiteral("Não foi possível concluir o envio da mensagem anterior. O processamento continuará, mas "
                                   "se essa mensagem persistir, você deve cancelar o envio e rever as configurações dos "
                                   "tempos de pausa entre envios e pausa de processamento"),
                    10);
            } else {
                log(QStringLiteral("A conversa de ") + pendencia
                        + QStringLiteral(" ficou com texto ou anexo não confirmado; ele foi descartado para abrir o próximo contato"),
                    CorLog::Progresso);
                co_await m_mensagens.mostrarAvisoAssinc(
                    QStringLiteral("A conversa de ") + pendencia
                        + QStringLiteral(" ficou com um texto ou anexo cujo envio não foi confirmado. Ele foi descartado para "
                                         "abrir o próximo contato; confira essa conversa no celular antes de limpar o status."),
                    10);
            }
            continuar(vivo, execucao);
            m_navegador.setForcarSaidaJavaScript(true);
            m_navegador.setTemJavascriptAlert(false);
            co_await m_navegador.navegar(endereco, true);
            continuar(vivo, execucao);
            break;
        }
        m_navegador.setTemJavascriptAlert(false);
        co_await m_navegador.navegar(endereco, true);
        continuar(vivo, execucao);
    }

    if (!gJaNavegou) {
        co_await esperar(5);
        gJaNavegou = true;
    }

    int faltas = 0;
    while ((m_relogio.msDecorridos() - inicio) / 1000 <= 45) {
        // Until the page asked for has replaced the previous one, the texts shown are the previous
        // contact's and say nothing about this one.
        if (!m_navegador.paginaNovaConfirmada()) {
            co_await esperar(0.9);
            continue;
        }
        if (co_await paginaDeConversa()) {
            co_await esperar(1);
            co_return true;
        }
        if (m_relogio.msDecorridos() - inicio >= 10000) {
            bool inicial = gTemTexto.isEmpty();
            for (const QString &tela : telasIniciais())
                inicial = inicial || gTemTexto.contains(tela);
            if (inicial && ++faltas == 5) {
                log(QStringLiteral("Falha 2601 - O contato não foi aberto corretamente. Pode indicar número inválido ou "
                                   "falha na API do Whatsapp"),
                    CorLog::Erro);
                co_return false;
            }
        }
        co_await esperar(0.9);
    }
    log(QStringLiteral("Falha 3101 - A abertura do contato ") + numero
            + QStringLiteral(" não foi detectada. Vamos pular para o próximo contato"),
        CorLog::Erro);
    co_return false;
}

QCoro::Task<bool> RemetenteEnvio::paginaDeConversa()
{
    // One awaited test per statement, each reading the text it means to (see the README's traps).
    bool reconhecida = co_await temTextoConfig(QStringLiteral("texto campo mensagem"), false, false);
    if (!reconhecida)
        reconhecida = co_await temTextoConfig(QStringLiteral("texto campo mensagem 2"), true, true);
    if (!reconhecida)
        reconhecida = co_await temTextoConfig(QStringLiteral("texto contato bloqueado"), true, false);
    if (!reconhecida)
        reconhecida = co_await temTextoConfig(QStringLiteral("texto número inválido"), true, false);
    if (!reconhecida)
        reconhecida = co_await campoComDica();
    co_return reconhecida;
}

QCoro::Task<bool> RemetenteEnvio::campoComDica()
{
    const CampoNaPagina campo = co_await lerCampo(QStringLiteral("campo de mensagem"));
    if (!campo.encontrado)
        co_return false;
    const QString principal = m_registro.getConfig(categoria, QStringLiteral("texto campo mensagem"));
    const QString alternativa = m_registro.getConfig(categoria, QStringLiteral("texto campo mensagem 2"));
    co_return (!principal.isEmpty() && campo.dicas.contains(principal, Qt::CaseInsensitive))
        || (!alternativa.isEmpty() && campo.dicas.contains(alternativa));
}

QCoro::Task<bool> RemetenteEnvio::wIrContatoSalvo(QString contato)
{
    const qint64 inicio = m_relogio.msDecorridos();
    {
        // The search field's focus and the clipboard are the senders' shared goods.
        const PassoExclusivo::Vez vez = co_await m_campanha.exclusivo->entrar(this);
        co_await clicar(QStringLiteral("campo de pesquisa"));
        co_await esperar(0.3);
        co_await clicar(QStringLiteral("campo de pesquisa"));
        m_areaTransferencia.setTexto(contato);
        co_await esperar(0.2);
        m_navegador.colarTexto(contato);
        co_await esperar(1);
    }
    co_await pausaOperacional();

    const double limite = config().pausaOperacional().value_or(0.0) + 7.0;
    for (;;) {
        bool resultados = co_await temTextoConfig(QStringLiteral("texto conversas"), false, true);
        if (!resultados)
            resultados = co_await temTextoConfig(QStringLiteral("texto contatos"), true, true);
        if (resultados)
            break;
        bool esperou = false;
        if (co_await temTextoConfig(QStringLiteral("texto procurando"), true, false)) {
            co_await esperar(0.5);
            esperou = true;
        }
        if (co_await temTextoConfig(QStringLiteral("texto falha pesquisa"), true, false)) {
            log(QStringLiteral("Contato não encontrado! ") + contato, CorLog::Erro);
            co_return false;
        }
        if (double((m_relogio.msDecorridos() - inicio) / 1000) > limite) {
            log(QStringLiteral("Tempo esgotado para encontrar o contato ") + contato, CorLog::Erro);
            co_return false;
        }
        // A page that answers at once would otherwise be read without rest.
        if (!esperou)
            co_await esperar(0.1);
    }
    const QString resultadosNaTela = gTemTexto;
    co_await clicar(QStringLiteral("primeiro resultado"));
    co_await esperar(0.5);
    // The conversation open before the search must not pass for the one clicked: the page has to
    // change after the click before anything is read from it.
    for (int leituras = 0;; ++leituras) {
        co_await navegadorTemTexto(QString(), false, false); // a fresh read into gTemTexto
        if (gTemTexto != resultadosNaTela)
            break;
        if (leituras == maximoLeiturasAposClique) {
            log(QStringLiteral("O contato ") + contato + QStringLiteral(" não abriu depois do clique no resultado da pesquisa"),
                CorLog::Erro);
            co_return false;
        }
        co_await esperar(0.5);
    }
    log(QStringLiteral("Contato encontrado! ") + contato, CorLog::Sucesso);
    co_return true;
}

QCoro::Task<RemetenteEnvio::Estado> RemetenteEnvio::classificarConversa()
{
    co_await esperar(1.5);
    for (int esperas = 0; co_await navegadorTemTexto(QStringLiteral("ando conversa"), false, false); ++esperas) {
        verificarCancelamento();
        // A conversation that keeps loading for a minute is classified as it stands.
        if (esperas == maximoEsperasCarregando)
            break;
        co_await esperar(2);
    }
    if (co_await temTextoConfig(QStringLiteral("texto número inválido"), false, false))
        co_return Estado::Invalido;
    if (co_await temTextoConfig(QStringLiteral("texto contato bloqueado"), true, false))
        co_return Estado::Bloqueado;
    bool pronto = co_await temTextoConfig(QStringLiteral("texto campo mensagem"), true, false);
    if (!pronto)
        pronto = co_await temTextoConfig(QStringLiteral("texto campo mensagem 2"), true, true);
    if (!pronto)
        pronto = co_await campoComDica();
    if (pronto)
        co_return Estado::Pronto;
    co_return Estado::NaoDetectado;
}

bool RemetenteEnvio::ImagemArquivoCopiar(const QString &caminho, QImage &imagem)
{
    m_areaTransferencia.setTexto(QString());
    imagem = QImage();
    if (!m_campanha.existeArquivo(caminho))
        return false;
    QImageReader leitor(caminho);
    leitor.setDecideFormatFromContent(true);
    QImage lida = leitor.read();
    if (lida.isNull())
        return false;
    if (Texto::minusculas(caminho).contains(QLatin1String(".gif"))) {
        // Only the first frame survives, as a still PNG.
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        lida.save(&buffer, "PNG");
        lida = QImage::fromData(png, "PNG");
        if (lida.isNull())
            return false;
    }
    imagem = lida;
    m_areaTransferencia.setImagem(imagem);
    return true;
}

QCoro::Task<RemetenteEnvio::ResultadoArquivo> RemetenteEnvio::enviarAnexo(QString caminho, QString pontoMenu, ContatoEnvio contato)
{
    const DocumentoMensagem::ArquivoDaLinha arquivo = DocumentoMensagem::resolverArquivo(contato, caminho);
    if (!arquivo.valido)
        co_return ResultadoArquivo::SemArquivo;
    caminho = arquivo.caminho;
    if (!m_campanha.existeArquivo(caminho))
        co_return ResultadoArquivo::SemArquivo;
    const DicaCampoMensagem sinal = sinalPrevia(QStringLiteral("texto prévia arquivo"));
    const bool conferivel = sinal.definida();
    DicaCampoMensagem::Contagem antes;
    co_await esperar(1);
    if (conferivel)
        antes = co_await contarDica(sinal);
    std::optional<DicaCampoMensagem::Contagem> aberta;
    {
        // The file chooser takes the keyboard focus and the path through the shared clipboard: one
        // sender at a time, until the preview shows.
        const PassoExclusivo::Vez vez = co_await m_campanha.exclusivo->entrar(this);
        co_await clicar(QStringLiteral("botão anexar"));
        co_await esperar(1);
        co_await clicar(pontoMenu);
        co_await esperar(2);
        co_await pausaOperacional();
        // The web client has opened the file chooser: the path is typed into it.
        m_areaTransferencia.setTexto(caminho);
        m_navegador.teclarCtrlV();
        co_await esperar(1);
        m_navegador.teclarEnter();
        co_await esperar(2);
        if (conferivel) {
            aberta = co_await previaAbriu(sinal, antes);
            if (!aberta) {
                // A chooser still open, or the attach menu, goes away unsent.
                m_navegador.hitEsc();
                co_return ResultadoArquivo::NaoEntrou;
            }
        }
    }
    co_await pausaOperacional();
    co_await clicar(QStringLiteral("botão enviar arquivo"));
    co_await esperar(1);
    if (aberta) {
        const bool fechou = co_await previaFechou(sinal, *aberta);
        if (!fechou) {
            m_navegador.hitEsc();
            co_return ResultadoArquivo::SaidaNaoConfirmada;
        }
    }
    co_return ResultadoArquivo::Enviado;
}

QCoro::Task<RemetenteEnvio::ResultadoArquivo> RemetenteEnvio::wEnviarArquivo(QString caminho, ContatoEnvio contato)
{
    co_return co_await enviarAnexo(std::move(caminho), QStringLiteral("anexar documento"), contato);
}

QCoro::Task<RemetenteEnvio::ResultadoArquivo> RemetenteEnvio::wEnviarVideo(QString caminho, ContatoEnvio contato)
{
    co_return co_await enviarAnexo(std::move(caminho), QStringLiteral("anexar vídeo"), contato);
}

QCoro::Task<RemetenteEnvio::ParadaBlocos> RemetenteEnvio::enviarBlocos(ContatoEnvio contato)
{
    ParadaBlocos parada;
    for (const BlocosMensagem::Bloco &bloco : std::as_const(*m_campanha.blocos)) {
        co_await pausaOperacional();
        // A file that went away since the run started is told, and nothing more goes to this contact.
        const QString caminho = BlocosMensagem::caminhoDoBloco(bloco);
        if (!caminho.isEmpty()) {
            parada.arquivo = BlocosMensagem::verificarArquivos({bloco}, contato, m_campanha.existeArquivo);
            if (parada)
                co_return parada;
        }
        const QString &t = bloco.tag;
        const bool video = t == QStringLiteral("#vídeo") || t == QLatin1String("#video");
        if (t == QLatin1String("#mensagem")) {
            // A text the page does not show entering the field and leaving it stops this contact too.
            parada.texto = co_await wEnviarTexto(bloco.texto, contato);
            if (parada)
                co_return parada;
        } else if (t == QLatin1String("#imagem") || t == QLatin1String("#imagem/mensagem")) {
            // So does a picture whose preview the page does not show opening and closing.
            if (t == QLatin1String("#imagem"))
                parada.imagem = co_await wEnviarImagem(bloco.texto, contato);
            else
                parada.imagem = co_await wEnviarImagemTexto(bloco.arquivo, bloco.texto, contato);
            if (parada)
                co_return parada;
        } else if (t == QLatin1String("#arquivo") || video) {
            // And a document or video whose preview the page does not show opening and closing.
            if (video)
                parada.anexo = co_await wEnviarVideo(bloco.texto, contato);
            else
                parada.anexo = co_await wEnviarArquivo(bloco.texto, contato);
            if (parada)
                co_return parada;
        }
        ++parada.anteriores;
    }
    co_return ParadaBlocos{};
}
