/*
 * Walks a contact table and, through the web client in the browser, sends a document's blocks to
 * each eligible row, validates the numbers, or checks for replies, depending on the mode.
 * iniciarEnvioMensagens fixes the list, settings and blocks, runs processarLinhas and settles how
 * the run ended; outcomes go to the "status" and "envio" columns and to the journal. The page is
 * judged by its text, kept in gTemTexto: one test reads it and the following ones may reuse it, so
 * their order matters. Waits can outlive the window, so m_vivo and m_execucao are saved before
 * them and tested by continuar afterwards. Cancelling and journal failures travel up as
 * exceptions.
 */
#include "messaging/CLEnvioMensagens.h"

#include "core/AbortoSilencioso.h"
#include "core/Aleatorio.h"
#include "core/AreaTransferencia.h"
#include "core/Mensagens.h"
#include "core/Navegador.h"
#include "core/Registro.h"
#include "core/Relogio.h"
#include "core/Texto.h"
#include "browser/PontoClique.h"
#include "lists/CLNegGrid.h"
#include "lists/TabelaContatos.h"
#include "messaging/BlocosMensagem.h"
#include "messaging/ClienteWeb.h"
#include "messaging/ConfigEnvio.h"
#include "messaging/ContagemDiaria.h"
#include "messaging/DocumentoMensagem.h"
#include "messaging/LogGeral.h"
#include "messaging/RegrasTelefone.h"
#include "messaging/RitmoEnvio.h"
#include "messaging/VariacoesMensagem.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QPoint>
#include <QPointer>
#include <utility>

namespace {
// The registry section that holds the page texts looked for below; the addresses come from the
// section "sistema".
const QString categoria = QStringLiteral("whatsapp");

// "Cancelar o envio" reached inside a wait: the row in hand is left as it was (nothing was
// sent to it) and the run stops.
struct Interrompido
{
};

// The journal refused a record: nothing more is sent, since a crash could no longer tell who was
// served.
struct DiarioFalhou
{
    // iniciarEnvioMensagens recognises a journal failure by this text not being empty.
    QString motivo;
};

// Texts of the client's start screen. wIrContatoNumero takes them as a sign that no conversation
// has opened.
const QStringList &telasIniciais()
{
    static const QStringList textos{QStringLiteral("Envie e receba mensagens sem precisar"),
                                    QStringLiteral("Faça chamadas e envie mensagens sem precisar"),
                                    QStringLiteral("Agora pode enviar e receber mensagens")};
    return textos;
}
} // namespace

// The services, the settings and the table are held by reference and must outlive this object.
// m_vivo carries no data: its weak pointers expire when the object is destroyed, which is how a
// resumed coroutine finds out.
CLEnvioMensagens::CLEnvioMensagens(Navegador &navegador, Relogio &relogio, Registro &registro, Mensagens &mensagens,
                                   AreaTransferencia &areaTransferencia, ConfigEnvio &config, CLNegGrid &negGrid,
                                   TabelaContatos &grid, LogGeral &log)
    : m_navegador(navegador), m_relogio(relogio), m_registro(registro), m_mensagens(mensagens),
      m_areaTransferencia(areaTransferencia), m_config(config), m_negGrid(negGrid), m_grid(grid), m_log(log),
      m_vivo(std::make_shared<int>(0))
{
    // The default can be replaced. isFile() is false for a folder, so a path that names a folder
    // counts as a missing file.
    existeArquivo = [](const QString &caminho) { return QFileInfo(caminho).isFile(); };
}

CLEnvioMensagens::~CLEnvioMensagens() = default;

// During a run this is the copy made at its start, so changes to the settings do not reach a run
// in progress. Outside a run it is the live settings.
const ConfigEnvio &CLEnvioMensagens::configDaExecucao() const
{
    return m_configExecucao ? *m_configExecucao : m_config;
}

QString CLEnvioMensagens::statusArquivoNaoEncontrado(const QString &arquivo)
{
    return BlocosMensagem::statusDoProblema({BlocosMensagem::ProblemaArquivo::Tipo::NaoEncontrado, arquivo}, 0);
}

// vivo is tested first on purpose: once it has expired, m_execucao belongs to a destroyed object
// and must not be read. Callers save both values before their co_await and call this before
// touching a member again.
void CLEnvioMensagens::continuar(const std::weak_ptr<void> &vivo, quint64 execucao) const
{
    // The window closed, or a newer run took over: this one has nothing left to do.
    if (vivo.expired() || execucao != m_execucao)
        abortarSilenciosamente();
}

// The exception unwinds through the awaiting coroutines up to iniciarEnvioMensagens, which reports
// the interruption and clears the flag.
void CLEnvioMensagens::verificarCancelamento()
{
    if (gCancelou)
        throw Interrompido{};
}

void CLEnvioMensagens::log(const QString &mensagem, int cor)
{
    m_log.setLogGeral(mensagem, cor);
}

// Depends on m_emTreino, which verificarInicio sets from the page open at the start, so it is
// meaningful only after that check.
QString CLEnvioMensagens::enderecoWeb()
{
    return ClienteWeb::enderecoDoEnvio(m_registro.getConfig(QStringLiteral("sistema"), QStringLiteral("endereço web")), m_emTreino);
}

// Trimmed and put in lower case, so that spaces or capitals in the setting make no difference.
QString CLEnvioMensagens::hostWeb()
{
    return Texto::minusculas(Texto::aparar(m_registro.getConfig(QStringLiteral("sistema"), QStringLiteral("host web"))));
}

// A pause that also ends the coroutine if the window closed or a newer run began in the meantime.
// The two locals live in the coroutine's own frame and can be read even when the object is gone.
QCoro::Task<> CLEnvioMensagens::esperar(double segundos)
{
    const std::weak_ptr<void> vivo = m_vivo;
    const quint64 execucao = m_execucao;
    co_await m_relogio.pausarSegundos(segundos);
    continuar(vivo, execucao);
}

// ponto is taken by value so that the coroutine keeps its own copy across the suspension, whatever
// becomes of the caller's string.
QCoro::Task<> CLEnvioMensagens::clicar(QString ponto)
{
    const std::weak_ptr<void> vivo = m_vivo;
    const quint64 execucao = m_execucao;
    co_await PontoClique::clicarPontoConfigurado(m_navegador, m_registro, ponto);
    continuar(vivo, execucao);
}

QCoro::Task<> CLEnvioMensagens::pausaOperacional()
{
    // Without a configured value there is no pause at all.
    if (const std::optional<double> p = configDaExecucao().pausaOperacional())
        co_await esperar(*p);
}

// Searches the page text, reading it afresh unless told to reuse the last reading. In a group of
// tests the first must read and the others may reuse, which makes them judge one and the same
// state of the page.
QCoro::Task<bool> CLEnvioMensagens::navegadorTemTexto(QString texto, bool reaproveitarUltimoTexto, bool respeitarCase)
{
    if (!reaproveitarUltimoTexto) {
        const std::weak_ptr<void> vivo = m_vivo;
        const quint64 execucao = m_execucao;
        // Kept in a local until continuar has confirmed that the object still exists; only then
        // may the member be written.
        QString pagina = co_await m_navegador.getTexto();
        continuar(vivo, execucao);
        gTemTexto = std::move(pagina);
    }
    // An empty string is contained in any text, so a text left unset would match whatever the page
    // shows. The reading above has already happened, which lets wIrContatoSalvo pass an empty text
    // just to refresh gTemTexto.
    if (texto.isEmpty())
        co_return false;
    if (respeitarCase)
        co_return gTemTexto.contains(texto);
    co_return Texto::minusculas(gTemTexto).contains(Texto::minusculas(texto));
}

// A setting that comes back empty counts as not found, through the empty-text rule of
// navegadorTemTexto.
QCoro::Task<bool> CLEnvioMensagens::temTextoConfig(QString nome, bool reaproveitarUltimoTexto, bool respeitarCase)
{
    const QString texto = m_registro.getConfig(categoria, nome);
    co_return co_await navegadorTemTexto(texto, reaproveitarUltimoTexto, respeitarCase);
}

// Returns at once when the page does not show the disconnected text. Otherwise it warns, waits and
// reads again until the text goes away, the user cancels, or the limit of rounds is reached.
QCoro::Task<> CLEnvioMensagens::testarWhatsappDesconectado()
{
    const std::weak_ptr<void> vivo = m_vivo;
    const quint64 execucao = m_execucao;
    int esperas = 0;
    while (co_await temTextoConfig(QStringLiteral("texto desconectado"), false, false)) {
        verificarCancelamento();
        const int minutos = configDaExecucao().esperaReconexaoMinutos();
        // The limit is counted in rounds, not by the clock. With 5 minutes configured it is 50:
        // fifty rounds of notice and waiting are made, and the fifty-first time the text is found
        // ends the run.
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
            // Gives up the whole run, not just this contact. processarLinhas calls this check
            // before writing a row's outcome, so the row in hand keeps the status it had.
            abortarSilenciosamente();
        }
        ++esperas;
        log(QStringLiteral("Whatsapp desconectado. Aguardando...") + QString::number(m_grid.RowCount()),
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
}

// Opens a conversation by address and waits until the page can be recognised. True means only that
// the page has answered: the invalid number and blocked contact notices count too, and
// classificarConversa tells them apart. False means that the start screen persisted or the time
// ran out.
QCoro::Task<bool> CLEnvioMensagens::wIrContatoNumero(QString numero)
{
    const std::weak_ptr<void> vivo = m_vivo;
    const quint64 execucao = m_execucao;
    // A validation run skips these two pauses and keeps only the half second that follows.
    if (!gModoValidacao) {
        co_await esperar(2);
        co_await pausaOperacional();
    }
    co_await esperar(0.5);

    // Cleared before navigating, so that a true value afterwards belongs to this navigation and
    // not to an earlier one.
    m_navegador.setTemJavascriptAlert(false);
    // The time limits below count from here, so they include what is spent on the page's questions
    // and notices.
    const qint64 inicio = m_relogio.msDecorridos();
    const QString endereco = enderecoWeb() + QStringLiteral("/send?phone=") + numero;
    co_await m_navegador.navegar(endereco, true);
    continuar(vivo, execucao);

    // What the previous contact left unconfirmed is what the page asks about before leaving: it is
    // left behind at once, and the notice says where to look.
    const QString pendencia = std::exchange(m_pendenciaAnterior, QString());
    // When nothing is known to be pending, the same address is tried again after repetitions 0 to
    // 3, and the page is left by force at repetition 4. When the previous contact left something
    // unconfirmed, that happens in the first round. The flag is cleared before each new attempt,
    // so the loop judges only the latest one.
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
            // Set before navigating once more; the loop then ends without testing for another
            // question.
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

    // The first opening of a run gets five extra seconds. processarLinhas clears gJaNavegou, so
    // this applies once per run.
    if (!gJaNavegou) {
        co_await esperar(5);
        gJaNavegou = true;
    }

    int faltas = 0;
    // The division drops fractions: 45,900 ms still gives 45 and continues, 46,000 ms gives 46 and
    // stops.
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
        // Before ten seconds have passed, an empty page or the start screen may just mean slow
        // loading. After that such readings are counted, not necessarily in a row, and the fifth
        // one gives up without waiting for the full limit. The text examined is the one
        // paginaDeConversa has just read.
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

// Only the first test reads the page; the next three reuse that text. campoComDica comes last
// because it has to ask the page again. The notices for a blocked contact and an invalid number
// count as recognised, so that the caller stops waiting for them.
QCoro::Task<bool> CLEnvioMensagens::paginaDeConversa()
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

// Looks at the hints of the message field itself, for when they are absent from the page's text.
// As in the text tests, the first setting is compared without regard to case and the second
// exactly. Empty settings are left out, since an empty string would match any hint.
QCoro::Task<bool> CLEnvioMensagens::campoComDica()
{
    const CampoNaPagina campo = co_await lerCampo(QStringLiteral("campo de mensagem"));
    if (!campo.encontrado)
        co_return false;
    const QString principal = m_registro.getConfig(categoria, QStringLiteral("texto campo mensagem"));
    const QString alternativa = m_registro.getConfig(categoria, QStringLiteral("texto campo mensagem 2"));
    co_return (!principal.isEmpty() && campo.dicas.contains(principal, Qt::CaseInsensitive))
        || (!alternativa.isEmpty() && campo.dicas.contains(alternativa));
}

// Uses the client's own search and opens the first result. It returns true only after the page has
// changed following the click; it does not check which conversation opened.
QCoro::Task<bool> CLEnvioMensagens::wIrContatoSalvo(QString contato)
{
    const qint64 inicio = m_relogio.msDecorridos();
    co_await clicar(QStringLiteral("campo de pesquisa"));
    co_await esperar(0.3);
    co_await clicar(QStringLiteral("campo de pesquisa"));
    m_areaTransferencia.setTexto(contato);
    co_await esperar(0.2);
    m_navegador.colarTexto(contato);
    co_await esperar(1);
    co_await pausaOperacional();

    // The configured pause has already been spent since inicio, so it is added to the seven
    // seconds. With a pause of 3 the limit is 10. The elapsed time is cut to whole seconds and
    // must exceed the limit, so without a pause the search gives up from the eighth second on.
    const double limite = configDaExecucao().pausaOperacional().value_or(0.0) + 7.0;
    for (;;) {
        // This test reads the page; the others in the same round reuse that reading, so results,
        // "searching" and "nothing found" are judged from one state.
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
        // leituras starts at 0, so maximoLeiturasAposClique + 1 readings are made, half a second
        // apart, before giving up.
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

// Turns the open page into one state. The invalid and blocked notices are tested before the
// message field, so a page that shows both a notice and a field is not taken as ready. If nothing
// is recognised the result is NaoDetectado, which a sending run records as a failure.
QCoro::Task<CLEnvioMensagens::Estado> CLEnvioMensagens::classificarConversa()
{
    co_await esperar(1.5);
    // The fragment matches any text in which it occurs, such as "Carregando conversa". The page is
    // read again every two seconds while it is there.
    for (int esperas = 0; co_await navegadorTemTexto(QStringLiteral("ando conversa"), false, false); ++esperas) {
        verificarCancelamento();
        // A conversation that keeps loading for a minute is classified as it stands.
        if (esperas == maximoEsperasCarregando)
            break;
        co_await esperar(2);
    }
    // Reads the page afresh, since the loop may have ended on an older text; the tests that follow
    // reuse this reading.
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

// Loads a picture into imagem and onto the clipboard. Both are emptied first, so when it returns
// false neither still holds an earlier contact's picture that could be pasted by mistake.
bool CLEnvioMensagens::ImagemArquivoCopiar(const QString &caminho, QImage &imagem)
{
    m_areaTransferencia.setTexto(QString());
    imagem = QImage();
    if (!existeArquivo(caminho))
        return false;
    QImageReader leitor(caminho);
    // The format is judged by the file's content, so a PNG named .jpg still loads.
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

// Attaches a file through the menu and the file chooser. SemArquivo means the page was not
// touched, NaoEntrou that the preview did not appear and nothing was sent, and SaidaNaoConfirmada
// that the send button was clicked but the preview did not close. The last is kept apart because
// the contact may have received the file.
QCoro::Task<CLEnvioMensagens::ResultadoArquivo> CLEnvioMensagens::enviarAnexo(QString caminho, QString pontoMenu, int linha)
{
    const DocumentoMensagem::ArquivoDaLinha arquivo = DocumentoMensagem::resolverArquivo(m_negGrid, m_grid, caminho, linha);
    if (!arquivo.valido)
        co_return ResultadoArquivo::SemArquivo;
    caminho = arquivo.caminho;
    if (!existeArquivo(caminho))
        co_return ResultadoArquivo::SemArquivo;
    // Without a defined signal neither preview check can be made: the clicks and waits are then
    // all there is, and the result is Enviado.
    const DicaCampoMensagem sinal = sinalPrevia(QStringLiteral("texto prévia arquivo"));
    const bool conferivel = sinal.definida();
    DicaCampoMensagem::Contagem antes;
    co_await esperar(1);
    // Counted before the menu is opened, so that previaAbriu has the page without the attachment
    // to compare with.
    if (conferivel)
        antes = co_await contarDica(sinal);
    co_await clicar(QStringLiteral("botão anexar"));
    co_await esperar(1);
    co_await clicar(pontoMenu);
    // The chooser needs time to open and take the keyboard; keys sent too early would go to the
    // page instead.
    co_await esperar(2);
    co_await pausaOperacional();
    // The web client has opened the file chooser: the path is typed into it.
    m_areaTransferencia.setTexto(caminho);
    m_navegador.teclarCtrlV();
    co_await esperar(1);
    m_navegador.teclarEnter();
    co_await esperar(2);
    std::optional<DicaCampoMensagem::Contagem> aberta;
    if (conferivel) {
        aberta = co_await previaAbriu(sinal, antes);
        if (!aberta) {
            // A chooser still open, or the attach menu, goes away unsent.
            m_navegador.hitEsc();
            co_return ResultadoArquivo::NaoEntrou;
        }
    }
    co_await pausaOperacional();
    co_await clicar(QStringLiteral("botão enviar arquivo"));
    co_await esperar(1);
    if (aberta) {
        // Compared with the count taken while the preview was open, not with the one from before
        // the attachment.
        const bool fechou = co_await previaFechou(sinal, *aberta);
        if (!fechou) {
            m_navegador.hitEsc();
            co_return ResultadoArquivo::SaidaNaoConfirmada;
        }
    }
    co_return ResultadoArquivo::Enviado;
}

// Documents and videos take the same path and differ only in the menu entry that is clicked.
QCoro::Task<CLEnvioMensagens::ResultadoArquivo> CLEnvioMensagens::wEnviarArquivo(QString caminho, int linha)
{
    co_return co_await enviarAnexo(std::move(caminho), QStringLiteral("anexar documento"), linha);
}

QCoro::Task<CLEnvioMensagens::ResultadoArquivo> CLEnvioMensagens::wEnviarVideo(QString caminho, int linha)
{
    co_return co_await enviarAnexo(std::move(caminho), QStringLiteral("anexar vídeo"), linha);
}

// An existing column is used where it stands; only a missing one is created. Creating one changes
// the table's columns, which is why processarLinhas calls this for both result columns before its
// loop.
int CLEnvioMensagens::colunaDoResultado(const QString &nome)
{
    const int c = m_negGrid.colunabyNameGetIndice(m_grid, nome);
    return c >= 0 ? c : m_negGrid.ColunaCriarSeNaoExistir(m_grid, nome, 100);
}

// The check of replies must not overwrite the statuses of the run it examines, so in that mode the
// text is dropped and the contact is recorded as one that could not be looked at. The exception is
// recognised by how the text begins: changing "Não contatar" in processarLinhas means changing it
// here too.
void CLEnvioMensagens::gravarResultado(int linha, const QString &status, bool comData)
{
    if (gModoRespostas) {
        // A contact the check could not look at keeps its status; one on the do-not-contact list
        // is not looked at either, and gets nothing.
        if (!status.startsWith(QStringLiteral("Não contatar")))
            gravarConferencia(linha, LeituraConversa::Entrega::NaoEncontrada, QString());
        return;
    }
    gravarStatus(linha, status, comData);
}

// Rows outside 1 to RowCount() - 1 are ignored, which protects the heading row. The cells are
// written before the journal, so if the journal refuses the record the table already shows the
// outcome when the exception stops the run. Without comData the record carries whatever date the
// "envio" cell already had.
void CLEnvioMensagens::gravarStatus(int linha, const QString &status, bool comData)
{
    if (linha < 1 || linha >= m_grid.RowCount())
        return;
    if (comData)
        m_grid.setCelula(colunaDoResultado(QStringLiteral("envio")), linha,
                         m_relogio.agora().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
    m_grid.setCelula(colunaDoResultado(QStringLiteral("status")), linha, status);
    // However the run ends later, the outcomes already written must not be lost unsaved.
    m_grid.setEditado(true);
    registrarNoDiario(DiarioEnvio::Registro::Tipo::Resultado, linha, status,
                      m_negGrid.colunaByNameGetValue(m_grid, QStringLiteral("envio"), linha));
}

// Does nothing without a journal, so a run can go on without one. A row number of 0 marks a record
// about the run as a whole, which carries no contact.
void CLEnvioMensagens::registrarNoDiario(DiarioEnvio::Registro::Tipo tipo, int linha, const QString &status,
                                         const QString &envio)
{
    if (!diario)
        return;
    DiarioEnvio::Registro r;
    r.tipo = tipo;
    if (linha > 0)
        r.linha = DiarioEnvio::identidadeDe(m_negGrid, m_grid, linha);
    r.status = status;
    r.envio = envio;
    // The list, the document and the mode go only into the record that opens the run; the other
    // records do not repeat them.
    if (tipo == DiarioEnvio::Registro::Tipo::InicioExecucao) {
        r.lista = arquivoLista;
        r.documento = arquivoDocumento;
        r.validacao = gModoValidacao;
        r.respostas = gModoRespostas;
    }
    r.quando = m_relogio.agora().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    // The running summary takes a record only after the journal has accepted it, so its counts do
    // not run ahead of what was recorded.
    if (!diario->registrar(r))
        throw DiarioFalhou{diario->falha()};
    // Closes whatever an earlier run left in the summary, so that its counts are not mixed with
    // those of the run now starting.
    if (tipo == DiarioEnvio::Registro::Tipo::InicioExecucao)
        m_resumoDoDiario.terminar();
    m_resumoDoDiario.tratar(r);
}

// Adds one record with the counts of the run that has just ended, which is the last one in the
// list terminar() returns. It writes nothing without a journal or when no run was recorded.
void CLEnvioMensagens::registrarResumo(const QString &comoTerminou)
{
    if (!diario)
        return;
    const QList<ResumoExecucao> execucoes = m_resumoDoDiario.terminar();
    if (execucoes.isEmpty())
        return;
    ResumoExecucao resumo = execucoes.last();
    resumo.comoTerminou = comoTerminou;
    if (gModoRespostas) {
        // A check's counts are its funnel, not the statuses it wrote.
        resumo.respostas = true;
        // std::copy does not check the size of its target, so the two arrays must keep the same
        // length.
        std::copy(std::begin(m_conferencia.contagens), std::end(m_conferencia.contagens), std::begin(resumo.contagens));
    }
    if (!diario->registrar(resumo.registroDeResumo()))
        throw DiarioFalhou{diario->falha()};
}

// Clearing "status" is what makes the rows eligible again, since linhaIgnorada passes over rows
// where it is filled.
void CLEnvioMensagens::btnResetarClick()
{
    m_negGrid.esvaziarColunas(m_grid, {QStringLiteral("status"), QStringLiteral("envio")});
}

// Holds the run until the current hour is allowed, looking again every two seconds. Only the hour
// counts, so 8:00 and 8:59 are treated alike. A cancel request is honoured between looks, and the
// notice is cleared once sending may go on.
QCoro::Task<> CLEnvioMensagens::esperarHoraPermitida()
{
    for (;;) {
        const int hora = m_relogio.agora().time().hour();
        if (configDaExecucao().podeEnviarHora(hora)) {
            if (janela.showStatus)
                janela.showStatus(QString());
            co_return;
        }
        const QString texto = QStringLiteral("O sistema está configurado para não enviar mensagens neste horário (")
                            + QString::number(hora) + QStringLiteral("h)");
        // The notice is rewritten only when its text differs from the one shown, for instance when
        // the hour changes. If the window cannot tell what it shows, it is rewritten in each
        // round.
        if (janela.showStatus && (!janela.textoStatusVisivel || janela.textoStatusVisivel() != texto))
            janela.showStatus(texto);
        verificarCancelamento();
        co_await esperar(2);
    }
}

// Sends the blocks in the document's order and stops at the first one that cannot be confirmed.
// The result then says what went wrong and how many blocks came before it: if the third of four
// fails, anteriores is 2 and the fourth is not tried. On success a fresh value is returned,
// without the count.
QCoro::Task<CLEnvioMensagens::ParadaBlocos> CLEnvioMensagens::enviarBlocos(int linha)
{
    ParadaBlocos parada;
    for (const BlocosMensagem::Bloco &bloco : std::as_const(m_blocos)) {
        co_await pausaOperacional();
        // A file that went away since the run started is told, and nothing more goes to this contact.
        const QString caminho = BlocosMensagem::caminhoDoBloco(bloco);
        if (!caminho.isEmpty()) {
            parada.arquivo = BlocosMensagem::verificarArquivos({bloco}, m_negGrid, m_grid, linha, existeArquivo);
            if (parada)
                co_return parada;
        }
        const QString &t = bloco.tag;
        // The tag is accepted with or without the accent.
        const bool video = t == QStringLiteral("#vídeo") || t == QLatin1String("#video");
        if (t == QLatin1String("#mensagem")) {
            // A text the page does not show entering the field and leaving it stops this contact too.
            parada.texto = co_await wEnviarTexto(bloco.texto, linha);
            if (parada)
                co_return parada;
        } else if (t == QLatin1String("#imagem") || t == QLatin1String("#imagem/mensagem")) {
            // So does a picture whose preview the page does not show opening and closing.
            if (t == QLatin1String("#imagem"))
                parada.imagem = co_await wEnviarImagem(bloco.texto, linha);
            else
                parada.imagem = co_await wEnviarImagemTexto(bloco.arquivo, bloco.texto, linha);
            if (parada)
                co_return parada;
        } else if (t == QLatin1String("#arquivo") || video) {
            // And a document or video whose preview the page does not show opening and closing.
            if (video)
                parada.anexo = co_await wEnviarVideo(bloco.texto, linha);
            else
                parada.anexo = co_await wEnviarArquivo(bloco.texto, linha);
            if (parada)
                co_return parada;
        }
        ++parada.anteriores;
    }
    co_return ParadaBlocos{};
}

// A negative column means that no condition column is set, and the condition is then judged on an
// empty text.
QString CLEnvioMensagens::celulaCondicao(int linha) const
{
    const int coluna = configDaExecucao().colunaCondicao;
    return coluna >= 0 ? m_grid.celula(coluna, linha) : QString();
}

// Decides which rows a run passes over. In a sending or validation run a filled status is enough,
// unless the settings force rows that meet the condition: a row marked "Processado" is normally
// skipped, but is taken again when forcarCondicao is on and its condition cell matches.
bool CLEnvioMensagens::linhaIgnorada(int linha) const
{
    // A row with nothing in it (the table's blank last row among them) is no contact.
    if (m_grid.linhaEmBranco(linha))
        return true;
    // A check of replies looks only at the contacts a run served.
    if (gModoRespostas)
        return !m_servidos.contains(linha);
    const ConfigEnvio &config = configDaExecucao();
    const QString status = Texto::aparar(m_negGrid.colunaByNameGetValue(m_grid, QStringLiteral("status"), linha));
    const bool forcada = config.condicaoAtiva() && config.forcarCondicao && config.atendeCondicao(celulaCondicao(linha));
    return !status.isEmpty() && !forcada;
}

// Checks in turn that the table has a "whatsapp" column, that the browser is on an accepted page,
// and that this page has loaded. The first check to fail shows its message, writes to the log and
// returns false before any contact is opened.
QCoro::Task<bool> CLEnvioMensagens::verificarInicio()
{
    const std::weak_ptr<void> vivo = m_vivo;
    const quint64 execucao = m_execucao;
    if (m_negGrid.colunabyNameGetIndice(m_grid, QStringLiteral("whatsapp")) < 0) {
        co_await m_mensagens.mostrarErroAssinc(
            QStringLiteral("Atenção: A coluna que contém os números de Whatsapp a serem processados precisa se chamar "
                           "\"whatsapp\". Por favor corrija isso e tente novamente."));
        continuar(vivo, execucao);
        log(QStringLiteral("Erro fatal: Não há uma coluna chamada \"whatsapp\""), CorLog::Erro);
        co_return false;
    }
    // Set here because enderecoWeb needs it to choose the address for the rest of the run.
    m_emTreino = ClienteWeb::ehTreino(m_navegador.urlAtual());
    if (!ClienteWeb::paginaAceita(m_navegador.urlAtual(), hostWeb())) {
        co_await m_mensagens.mostrarErroAssinc(
            QStringLiteral("Você precisa entrar em uma conta do Whatsapp para poder iniciar o envio das mensagens. No "
                           "navegador, leia o código QR do Whatsapp Web com o celular e espere as conversas aparecerem; "
                           "para ensaiar sem conta, use \"Mais opções\" → \"Abrir cliente de treino\". Depois tente "
                           "novamente."));
        continuar(vivo, execucao);
        if (janela.abrirWhatsappWeb)
            janela.abrirWhatsappWeb();
        log(QStringLiteral("Erro fatal: O Whatsapp Web precisa estar conectado. Corrija e tente novamente"), CorLog::Erro);
        co_return false;
    }
    // One awaited test per statement: the first reads the page, the others reuse that text.
    bool carregado = co_await temTextoConfig(QStringLiteral("texto campo pesquisa"), false, false);
    if (!carregado)
        carregado = co_await temTextoConfig(QStringLiteral("texto campo pesquisa inglês"), true, false);
    if (!carregado)
        carregado = co_await temTextoConfig(QStringLiteral("texto campo pesquisa 2"), true, false);
    if (!carregado) {
        co_await m_mensagens.mostrarErroAssinc(
            QStringLiteral("Aparentemente o Whatsapp Web ainda não está carregado ou disponível para enviar mensagens."));
        continuar(vivo, execucao);
        log(QStringLiteral("Erro fatal: Aguarde o Whatsapp estar conectado para iniciar o envio"), CorLog::Erro);
        m_navegador.hitEsc();
        co_return false;
    }
    co_return true;
}

// Goes through the rows before the first send, with the same filters as the main loop, so that
// missing files are known while nothing has gone out yet. It returns true without asking when
// nothing is missing.
QCoro::Task<bool> CLEnvioMensagens::confirmarArquivosFaltando()
{
    const std::weak_ptr<void> vivo = m_vivo;
    const quint64 execucao = m_execucao;
    const int colWhatsapp = m_negGrid.colunabyNameGetIndice(m_grid, QStringLiteral("whatsapp"));
    // Limits the lines in the question, not the count. With 15 affected rows, 12 are listed and
    // the last line says that there are 3 more.
    constexpr int mostrados = 12;
    QStringList faltas;
    int total = 0;
    for (int linha = 1; linha < m_grid.RowCount(); ++linha) {
        if (linhaIgnorada(linha))
            continue;
        const QString status = Texto::aparar(m_negGrid.colunaByNameGetValue(m_grid, QStringLiteral("status"), linha));
        if (!configDaExecucao().deveEnviar(status, celulaCondicao(linha)))
            continue;
        const BlocosMensagem::ProblemaArquivo problema =
            BlocosMensagem::verificarArquivos(m_blocos, m_negGrid, m_grid, linha, existeArquivo);
        if (!problema)
            continue;
        if (++total <= mostrados)
            faltas << QStringLiteral("Linha %1 (%2): %3")
                          .arg(linha)
                          .arg(Texto::aparar(m_grid.celula(colWhatsapp, linha)),
                               problema.tipo == BlocosMensagem::ProblemaArquivo::Tipo::NomeInvalido
                                   ? QStringLiteral("nome de arquivo inválido")
                                   : problema.arquivo);
    }
    if (total == 0)
        co_return true;
    if (total > mostrados)
        faltas << QStringLiteral("... e mais %1").arg(total - mostrados);
    const int resposta = co_await m_mensagens.perguntarAssinc(
        QStringLiteral("Faltam arquivos da mensagem para %1 contato(s):\\n\\n").arg(total) + faltas.join(QStringLiteral("\\n"))
        + QStringLiteral("\\n\\nEsses contatos não receberão nada e ficarão com o status de falha. Deseja iniciar o envio "
                         "mesmo assim?"));
    continuar(vivo, execucao);
    // Any answer other than yes stops the run. After a yes, the affected rows are still checked
    // one by one in the main loop and get their failure status there.
    if (resposta == ResultadoModal::Sim) {
        log(QStringLiteral("Arquivos da mensagem não encontrados para %1 contato(s); eles ficarão com o status de falha")
                .arg(total),
            CorLog::Erro);
        co_return true;
    }
    log(QStringLiteral("Erro fatal: Faltam arquivos da mensagem. Corrija e tente novamente"), CorLog::Erro);
    co_return false;
}

// Makes the initial checks and then one pass over the table. A continue in the loop means that the
// row is finished, its outcome usually written, while break and co_return end the pass. Cancelling
// and journal failures leave as exceptions, so the closing message is shown only when the loop
// ends by itself.
QCoro::Task<> CLEnvioMensagens::processarLinhas()
{
    const std::weak_ptr<void> vivo = m_vivo;
    const quint64 execucao = m_execucao;
    const QString whatsapp = QStringLiteral("whatsapp");
    // A reference to the run's own copy of the settings; it stays valid because
    // iniciarEnvioMensagens discards that copy only after this coroutine has ended.
    const ConfigEnvio &config = configDaExecucao();

    if (janela.fecharConfigEnvio)
        janela.fecharConfigEnvio();
    log(QStringLiteral("Processo iniciado"), CorLog::Preto);

    const bool podeIniciar = co_await verificarInicio();
    if (!podeIniciar)
        co_return;
    const bool seguro = co_await prepararSeguranca();
    if (!seguro)
        co_return;
    if (!gModoValidacao && !gModoRespostas) {
        const bool seguir = co_await confirmarArquivosFaltando();
        if (!seguir)
            co_return;
    }
    if (gModoRespostas)
        prepararConferencia();

    // Both result columns are made to exist before colWhatsapp is looked up, so that adding them
    // cannot make that index wrong.
    colunaDoResultado(QStringLiteral("status"));
    colunaDoResultado(QStringLiteral("envio"));
    if (janela.travarJanelaWhatsapp)
        janela.travarJanelaWhatsapp();
    log(QStringLiteral("Verificações iniciais concluídas!"), CorLog::Sucesso);
    if (gModoValidacao && janela.mostrarPaginaLista)
        janela.mostrarPaginaLista();
    if (!gModoValidacao && janela.mostrarPaginaLog)
        janela.mostrarPaginaLog();
    co_await esperar(1);

    // The heading row is left out, but blank and skipped rows count: a table of 11 rows gives a
    // total of 10.
    const int total = m_grid.RowCount() - 1;
    log((gModoRespostas ? QStringLiteral("Iniciando a verificação de respostas. Total de contatos da lista: ")
                        : QStringLiteral("Iniciando o envio. Total de contatos da lista: "))
            + QString::number(total),
        CorLog::Progresso);
    if (janela.habilitarNavegador)
        janela.habilitarNavegador(false);
    int posicao = 0;
    if (janela.progresso)
        janela.progresso(posicao, total);
    gJaNavegou = false;
    // The list is held still for the whole run: a row index names the same contact throughout.
    const int colWhatsapp = m_negGrid.colunabyNameGetIndice(m_grid, whatsapp);

    // linha is raised inside the body, after the wait for a permitted hour, and so before any
    // continue. With RowCount() = 4 the condition sees 0, 1 and 2, and the rows handled are 1, 2
    // and 3.
    for (int linha = 0; linha < m_grid.RowCount() - 1;) {
        if (janela.travarJanelaWhatsapp)
            janela.travarJanelaWhatsapp();
        co_await esperarHoraPermitida();
        ++linha;
        // Progress moves on for a skipped row as well, so the bar can still reach the total.
        if (linhaIgnorada(linha)) {
            if (janela.progresso)
                janela.progresso(++posicao, total);
            continue;
        }
        const QString status = Texto::aparar(m_negGrid.colunaByNameGetValue(m_grid, QStringLiteral("status"), linha));

        const QString pagina = co_await m_navegador.getTexto();
        continuar(vivo, execucao);
        // An empty text is taken to mean that the page is gone: it is opened again and given five
        // seconds before the row goes on.
        if (pagina.isEmpty()) {
            if (janela.abrirWhatsappWeb)
                janela.abrirWhatsappWeb();
            co_await esperar(5);
        }
        if (janela.progresso)
            janela.progresso(++posicao, total);
        if (janela.legendaProgresso)
            janela.legendaProgresso((gModoRespostas ? QStringLiteral("Verificando %1 de %2") : QStringLiteral("Enviando %1 de %2"))
                                        .arg(linha)
                                        .arg(total));

        // The check of replies does not ask this, since linhaIgnorada has already chosen its rows
        // from those served.
        if (!gModoRespostas && !config.deveEnviar(status, celulaCondicao(linha)))
            continue;
        // Nothing has been written for this row yet, so a cancel here leaves it as it was for the
        // next run.
        verificarCancelamento();

        const QString celula = m_grid.celula(colWhatsapp, linha);
        log(QStringLiteral("----- Contato: ") + celula, CorLog::Preto);
        co_await testarWhatsappDesconectado();
        m_grid.setCelulaAtual(colWhatsapp, linha);

        const RegrasTelefone::ContatoPreparado preparado =
            RegrasTelefone::prepararContato(celula, config.usarCodPais, config.codPais);
        if (preparado.situacao == RegrasTelefone::ContatoPreparado::Situacao::Vazio) {
            gravarResultado(linha, QStringLiteral("Contato não definido (vazio)"), false);
            log(QStringLiteral("Erro: Contato não definido (vazio)..."), CorLog::Erro);
            continue;
        }
        // Ends the run and not only this row: what is missing is a setting, and other rows without
        // a country code would stop at the same point.
        if (preparado.situacao == RegrasTelefone::ContatoPreparado::Situacao::SemCodigoPais) {
            log(QStringLiteral("Erro fatal: É necessário definir o código de país"), CorLog::Erro);
            co_return;
        }
        if (!preparado.codigoAdicionado.isEmpty())
            log(QStringLiteral("Código ") + preparado.codigoAdicionado + QStringLiteral(" adicionado ao número"),
                CorLog::Progresso);
        const QString valor = preparado.valor;
        // Tested on the prepared value, after a country code may have been added, and in each of
        // the modes before the conversation is opened.
        if (naoContatar(valor)) {
            gravarResultado(linha, QStringLiteral("Não contatar"), true);
            log(QStringLiteral("Não contatar: ") + valor + QStringLiteral(" está na lista de não contatar; nada foi feito"),
                CorLog::Progresso);
            continue;
        }
        if (!gModoValidacao && !gModoRespostas) {
            const bool dentroDoLimite = co_await respeitarLimiteDiario();
            // break and not co_return, so the closing message and the update of the list's status
            // after the loop still take place.
            if (!dentroDoLimite)
                break;
        }

        // A contact whose files cannot all be sent gets nothing at all, and its conversation is not opened.
        if (!gModoValidacao && !gModoRespostas) {
            // Repeats for this row what confirmarArquivosFaltando checked at the start, since
            // files can disappear during a long run and the user may have chosen to go on without
            // some of them.
            const BlocosMensagem::ProblemaArquivo problema =
                BlocosMensagem::verificarArquivos(m_blocos, m_negGrid, m_grid, linha, existeArquivo);
            if (problema) {
                const QString falha = BlocosMensagem::statusDoProblema(problema, linha);
                gravarResultado(linha, falha, true);
                log(QStringLiteral("Erro: ") + falha + QStringLiteral(". Nada foi enviado a ") + valor, CorLog::Erro);
                continue;
            }
        }

        bool aberto = false;
        bool porNumero = true;
        const int tipo = config.tipoEnvio;
        // Both types search among the saved contacts first. If that fails, TentarLocalizar falls
        // through to the address further down, while SeContatoExistir records the failure and
        // moves on. A validation run goes straight to the address.
        if (!gModoValidacao && (tipo == ConfigEnvio::TentarLocalizar || tipo == ConfigEnvio::SeContatoExistir)) {
            log(QStringLiteral("Localizando o contato..."), CorLog::Progresso);
            co_await testarWhatsappDesconectado();
            const bool achou = co_await wIrContatoSalvo(valor);
            // Clicked whether or not the contact was found, so that the search does not stay open
            // for what follows.
            co_await clicar(QStringLiteral("botão cancelar pesquisa"));
            co_await esperar(0.1);
            if (achou) {
                aberto = true;
                porNumero = false;
            } else if (tipo == ConfigEnvio::SeContatoExistir) {
                gravarResultado(linha, QStringLiteral("O contato não foi localizado"), true);
                m_navegador.setHandleNavegador(m_navegador.getNavegadorHandle2());
                log(QStringLiteral("Calibrando identificador do navegador..."), CorLog::Sucesso);
                continue;
            }
        }
        if (!aberto) {
            // The address takes only a number, so a contact given by name can go no further if the
            // search did not open it.
            if (!RegrasTelefone::EhNumero(valor)) {
                gravarResultado(linha, QStringLiteral("Nesta configuração o contato precisa ser um número"), true);
                log(QStringLiteral("Erro: Ignorando contato não localizado..."), CorLog::Erro);
                continue;
            }
            log(QStringLiteral("Acessando o contato via URL direta (modo bruto)"), CorLog::Progresso);
            co_await testarWhatsappDesconectado();
            const bool abriu = co_await wIrContatoNumero(valor);
            m_navegador.setHandleNavegador(m_navegador.getNavegadorHandle2());
            log(QStringLiteral("Calibrando identificador do navegador..."), CorLog::Sucesso);
            if (!abriu) {
                if (gModoValidacao) {
                    gravarResultado(linha, QStringLiteral("Indefinido. Abertura de contato com comportamento inesperado") + valor,
                                    true);
                    log(QStringLiteral("Erro - Não foi detectada a abertura correta da página do contato ") + valor,
                        CorLog::Erro);
                } else {
                    gravarResultado(linha, QStringLiteral("Falha 2601 - O contato não foi aberto corretamente: ") + valor,
                                    true);
                    log(QStringLiteral("Erro - Não foi detectada a abertura correta da página"), CorLog::Erro);
                }
                continue;
            }
        }

        // Not constant: a validation run may still raise Invalido to Pronto below, when the
        // number's other form turns out to have an account.
        Estado estado = co_await classificarConversa();
        // The check of replies reads the conversation the run opened, and sends nothing.
        if (gModoRespostas) {
            co_await conferirContato(linha, valor, estado == Estado::Pronto);
            co_await pausaAposContato(true);
            m_fezAlgo = true;
            continue;
        }
        // A Brazilian mobile without an account may have one in its other form (with or without the
        // ninth digit): a validation run tries that form once.
        QString formaValidada;
        // The state changes only if the other form opens and is classified as ready. In the other
        // cases it stays Invalido and the row is recorded as such. An empty result means that
        // there is no other form to try.
        if (estado == Estado::Invalido && gModoValidacao && config.testarNonoDigito) {
            const QString outra = RegrasTelefone::outraFormaNonoDigito(valor);
            if (!outra.isEmpty()) {
                log(QStringLiteral("Testando o número também na forma ") + outra, CorLog::Progresso);
                const bool abriuOutra = co_await wIrContatoNumero(outra);
                if (abriuOutra) {
                    const Estado estadoOutra = co_await classificarConversa();
                    if (estadoOutra == Estado::Pronto) {
                        estado = Estado::Pronto;
                        formaValidada = outra;
                    }
                }
            }
        }
        if (estado == Estado::Invalido) {
            gravarResultado(linha,
                            gModoValidacao ? QStringLiteral("inválido")
                                           : QStringLiteral("Falha - número whatsapp inválido: ") + valor,
                            true);
            log(QStringLiteral("Erro 101: O número ") + valor + QStringLiteral(" é inválido,") + QStringLiteral(" detecção: ")
                    + m_registro.getConfig(categoria, QStringLiteral("texto número inválido")),
                CorLog::Erro);
            continue;
        }
        if (estado == Estado::Bloqueado) {
            gravarResultado(linha, QStringLiteral("contato bloqueado"), true);
            log(QStringLiteral("Erro: O contato está bloqueado. Não é possível enviar uma mensagem"), CorLog::Erro);
            continue;
        }
        if (estado == Estado::Pronto) {
            if (gModoValidacao && !formaValidada.isEmpty()) {
                // A Brazilian mobile number has 13 digits with the ninth digit, counting two for
                // the country, two for the area and nine for the number, and 12 without it.
                const QString status = formaValidada.size() == 13 ? QStringLiteral("Validado - com nono dígito")
                                                                  : QStringLiteral("Validado - sem nono dígito");
                gravarResultado(linha, status, true);
                log(QStringLiteral("O número ") + valor + QStringLiteral(" tem conta de Whatsapp na forma ") + formaValidada,
                    CorLog::Sucesso);
                m_fezAlgo = true;
                continue;
            }
            if (gModoValidacao) {
                gravarResultado(linha, QStringLiteral("número válido"), true);
                log(QStringLiteral("O número ") + valor + QStringLiteral(" tem conta de Whatsapp"), CorLog::Sucesso);
                m_fezAlgo = true;
                continue;
            }
            // Only conversations opened by address get this extra second; those found by the
            // search have already waited for the page to change.
            if (porNumero)
                co_await esperar(1);
            log(QStringLiteral("Contato encontrado! Enviando mensagem(ns)..."), CorLog::Progresso);
            // On the disk before the first block: after a crash this contact is known to have begun.
            registrarNoDiario(DiarioEnvio::Registro::Tipo::InicioEnvio, linha);
            const ParadaBlocos parada = co_await enviarBlocos(linha);
            if (parada) {
                gravarParada(linha, valor, parada);
            } else {
                // Written only when none of the blocks stopped the contact; a partial send goes
                // through gravarParada instead.
                gravarResultado(linha, QStringLiteral("Processado"), true);
                log(QStringLiteral("Ciclo de envio efetuado! Indo para o próximo contato..."), CorLog::Sucesso);
            }
        } else {
            gravarResultado(linha, QStringLiteral("Falha - Não detectamos a abertura correta do contato"), true);
            log(QStringLiteral("Erro: Houve algum problema... Vamos pular esse contato e ir para o próximo"), CorLog::Erro);
        }
        // Reached after a send, complete or stopped, and after a page that was not recognised; the
        // argument tells the two apart. Rows that ended earlier in a continue do not get this
        // pause, except in the check of replies, which makes its own.
        co_await pausaAposContato(estado == Estado::Pronto);
        m_fezAlgo = true;
    }

    // Without any work done, the message explains for the mode in use why rows may have been
    // passed over, since a filled "status" is easily overlooked.
    if (m_fezAlgo) {
        const QString fim = gModoRespostas ? QStringLiteral("Fim da verificação de respostas") : QStringLiteral("Fim do envio");
        co_await m_mensagens.mostrarInformacaoAssinc(fim, 3);
    } else if (gModoRespostas) {
        co_await m_mensagens.mostrarAvisoAssinc(
            QStringLiteral("Nenhuma conversa foi verificada. A verificação de respostas lê as conversas dos contatos com o "
                           "status \"Processado\" desta lista (de um envio registrado)."));
    } else if (gModoValidacao) {
        co_await m_mensagens.mostrarAvisoAssinc(
            QStringLiteral("Nenhum número foi validado. Verifique se a coluna que contém os números se chama "
                           "\"whatsapp\". Apenas os números com o campo \"status\" vazio serão validados. Clique no "
                           "botão \"Resetar envio\" caso queira zerar a coluna \"status\" inteira"));
    } else {
        co_await m_mensagens.mostrarAvisoAssinc(
            QStringLiteral("Nenhuma mensagem foi enviada. Se a coluna \"status\" estiver preenchida, o Pombalestro vai "
                           "ignorar contato. Clique no botão \"Resetar envio\" se quiser enviar novamente para uma lista "
                           "já processada antes"));
    }
    continuar(vivo, execucao);
    m_grid.setEditado(true);
    if (janela.atualizarStatusLista)
        janela.atualizarStatusLista();
}

namespace {
// The list stays as it is from a run's start to its end, whichever way the run ends; the table may
// be gone by then (its window closed mid-run).
class ListaTravada
{
public:
    // Locks the table as soon as the object exists, so a run holds the lock for as long as it
    // keeps this object.
    explicit ListaTravada(TabelaContatos &tabela) : m_tabela(&tabela) { tabela.setTravada(true); }
    // Covers the ways out of iniciarEnvioMensagens that do not reach its own call to liberar.
    ~ListaTravada() { liberar(); }
    // With two copies, the first to be destroyed would unlock the list while the other still
    // relied on the lock.
    ListaTravada(const ListaTravada &) = delete;
    ListaTravada &operator=(const ListaTravada &) = delete;
    // May be called more than once: the pointer is cleared, so the destructor does nothing after
    // an explicit release.
    void liberar()
    {
        if (m_tabela)
            m_tabela->setTravada(false);
        m_tabela = nullptr;
    }

private:
    // Becomes null by itself when the table is destroyed, and liberar tests for that before
    // unlocking.
    QPointer<TabelaContatos> m_tabela;
};
} // namespace

// Starts a run in the mode that is set and brings it to an end in a fixed order: closing records
// in the journal, release of the list and settings, the browser enabled again, and only then the
// messages to the user.
QCoro::Task<> CLEnvioMensagens::iniciarEnvioMensagens()
{
    // One run at a time: a second start while one goes on does nothing.
    if (m_emExecucao)
        co_return;
    // Set before the first co_await, so a second start made while this one is suspended already
    // finds it.
    m_emExecucao = true;
    m_fezAlgo = false;
    // The new number makes continuar end coroutines that belong to an earlier run as soon as they
    // resume.
    const quint64 execucao = ++m_execucao;
    const std::weak_ptr<void> vivo = m_vivo;
    // Kept here: the browser's page must take clicks again even when the window went away mid-run.
    const std::function<void(bool)> habilitarNavegador = janela.habilitarNavegador;
    // What this run sends, to whom and how is fixed now: the list, the settings and the document.
    ListaTravada trava(m_grid);
    m_configExecucao = m_config.copia();
    // A validation run has no blocks. In the other modes a missing document callback is treated as
    // an empty document.
    m_blocos = gModoValidacao ? QList<BlocosMensagem::Bloco>() : BlocosMensagem::ler(documento ? documento() : QString());

    // The handlers below only note what happened, because C++ does not allow co_await inside a
    // catch block; the messages that have to be awaited come after it.
    bool interrompido = false;
    QString falhaDiario;
    std::exception_ptr falha;
    try {
        registrarNoDiario(DiarioEnvio::Registro::Tipo::InicioExecucao);
        co_await processarLinhas();
    } catch (const Interrompido &) {
        interrompido = true;
    } catch (const DiarioFalhou &f) {
        falhaDiario = f.motivo;
    } catch (...) {
        falha = std::current_exception();
    }
    // When the window is gone no member may be touched any more, so this path uses only locals:
    // the saved callback, and the lock, which watches the table itself. If a newer run has taken
    // over, the browser is left alone, as it is now that run's to hold.
    if (vivo.expired() || execucao != m_execucao) {
        if (vivo.expired() && habilitarNavegador)
            habilitarNavegador(true);
        if (falha)
            std::rethrow_exception(falha);
        co_return;
    }
    // Once the journal has refused a record no closing record is attempted. If one of the closing
    // records is itself refused, the run is reported in the same way as a failure during the pass.
    if (falhaDiario.isEmpty()) {
        // The summary goes last: a reader that finds it need not read the run's outcomes. A run
        // stopped by an error has no end record, and its summary says so.
        try {
            if (!falha)
                registrarNoDiario(DiarioEnvio::Registro::Tipo::FimExecucao);
            registrarResumo(falha ? QStringLiteral("erro")
                            : interrompido ? QStringLiteral("cancelado")
                                           : QStringLiteral("concluido"));
        } catch (const DiarioFalhou &f) {
            falhaDiario = f.motivo;
        }
    }
    // Released before any message is shown: the boxes wait for the user, and meanwhile the list
    // should be editable and a new run possible.
    trava.liberar();
    m_configExecucao.reset();
    m_blocos.clear();
    m_emExecucao = false;
    if (habilitarNavegador)
        habilitarNavegador(true);
    if (!falhaDiario.isEmpty()) {
        const QString texto = QStringLiteral("Não foi possível gravar o registro do envio (%1). O envio foi interrompido "
                                             "para que ninguém receba a mensagem duas vezes.")
                                  .arg(falhaDiario);
        log(QStringLiteral("Erro fatal: ") + texto, CorLog::Erro);
        co_await m_mensagens.mostrarErroAssinc(texto);
    }
    if (interrompido) {
        // Cleared once the cancel has been honoured; left set, it would stop the next run at its
        // first check.
        gCancelou = false;
        if (janela.esconderBarraCancelando)
            janela.esconderBarraCancelando();
        co_await m_mensagens.mostrarInformacaoAssinc(QStringLiteral("Processamento interrompido"));
    }
    // Passed on last, so that the lock, the settings and the browser are already restored when the
    // caller sees the error.
    if (falha)
        std::rethrow_exception(falha);
}
