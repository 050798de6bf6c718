#include "messaging/CLEnvioMensagens.h"

#include "core/AbortoSilencioso.h"
#include "core/AreaTransferencia.h"
#include "core/Mensagens.h"
#include "core/Navegador.h"
#include "core/Registro.h"
#include "core/Relogio.h"
#include "core/Texto.h"
#include "browser/PontoClique.h"
#include "lists/CLNegGrid.h"
#include "lists/TabelaContatos.h"
#include "messaging/ClienteWeb.h"
#include "messaging/ConfigEnvio.h"
#include "messaging/DocumentoMensagem.h"
#include "messaging/LogGeral.h"
#include "messaging/RegrasTelefone.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QPoint>

namespace {
const QString categoria = QStringLiteral("whatsapp");

// "Cancelar o envio" reached inside a wait: the row in hand is left as it was (nothing was
// sent to it) and the run stops.
struct Interrompido
{
};

const QStringList &telasIniciais()
{
    static const QStringList textos{QStringLiteral("Envie e receba mensagens sem precisar"),
                                    QStringLiteral("Faça chamadas e envie mensagens sem precisar"),
                                    QStringLiteral("Agora pode enviar e receber mensagens")};
    return textos;
}
} // namespace

CLEnvioMensagens::CLEnvioMensagens(Navegador &navegador, Relogio &relogio, Registro &registro, Mensagens &mensagens,
                                   AreaTransferencia &areaTransferencia, ConfigEnvio &config, CLNegGrid &negGrid,
                                   TabelaContatos &grid, LogGeral &log)
    : m_navegador(navegador), m_relogio(relogio), m_registro(registro), m_mensagens(mensagens),
      m_areaTransferencia(areaTransferencia), m_config(config), m_negGrid(negGrid), m_grid(grid), m_log(log),
      m_vivo(std::make_shared<int>(0))
{
    existeArquivo = [](const QString &caminho) { return QFileInfo(caminho).isFile(); };
}

CLEnvioMensagens::~CLEnvioMensagens() = default;

void CLEnvioMensagens::continuar(const std::weak_ptr<void> &vivo, quint64 execucao) const
{
    // The window closed, or a newer run took over: this one has nothing left to do.
    if (vivo.expired() || execucao != m_execucao)
        abortarSilenciosamente();
}

void CLEnvioMensagens::verificarCancelamento()
{
    if (gCancelou)
        throw Interrompido{};
}

void CLEnvioMensagens::log(const QString &mensagem, int cor)
{
    m_log.setLogGeral(mensagem, cor);
}

QString CLEnvioMensagens::enderecoWeb()
{
    return ClienteWeb::enderecoDoEnvio(m_registro.getConfig(QStringLiteral("sistema"), QStringLiteral("endereço web")), m_emTreino);
}

QString CLEnvioMensagens::hostWeb()
{
    return Texto::minusculas(Texto::aparar(m_registro.getConfig(QStringLiteral("sistema"), QStringLiteral("host web"))));
}

QCoro::Task<> CLEnvioMensagens::esperar(double segundos)
{
    const std::weak_ptr<void> vivo = m_vivo;
    const quint64 execucao = m_execucao;
    co_await m_relogio.pausarSegundos(segundos);
    continuar(vivo, execucao);
}

QCoro::Task<> CLEnvioMensagens::clicar(QString ponto)
{
    const std::weak_ptr<void> vivo = m_vivo;
    const quint64 execucao = m_execucao;
    co_await PontoClique::clicarPontoConfigurado(m_navegador, m_registro, ponto);
    continuar(vivo, execucao);
}

QCoro::Task<> CLEnvioMensagens::pausaOperacional()
{
    if (const std::optional<double> p = m_config.pausaOperacional())
        co_await esperar(*p);
}

QCoro::Task<bool> CLEnvioMensagens::navegadorTemTexto(QString texto, bool reaproveitarUltimoTexto, bool respeitarCase)
{
    if (!reaproveitarUltimoTexto) {
        const std::weak_ptr<void> vivo = m_vivo;
        const quint64 execucao = m_execucao;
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

QCoro::Task<bool> CLEnvioMensagens::temTextoConfig(QString nome, bool reaproveitarUltimoTexto, bool respeitarCase)
{
    const QString texto = m_registro.getConfig(categoria, nome);
    co_return co_await navegadorTemTexto(texto, reaproveitarUltimoTexto, respeitarCase);
}

QCoro::Task<> CLEnvioMensagens::testarWhatsappDesconectado()
{
    const std::weak_ptr<void> vivo = m_vivo;
    const quint64 execucao = m_execucao;
    int esperas = 0;
    while (co_await temTextoConfig(QStringLiteral("texto desconectado"), false, false)) {
        verificarCancelamento();
        if (esperas == maximoEsperasDesconectado) {
            log(QStringLiteral("Erro fatal: O Whatsapp Web continua desconectado depois de 5 minutos. O envio foi interrompido"),
                CorLog::Erro);
            co_await m_mensagens.mostrarErroAssinc(
                QStringLiteral("O Whatsapp web continua desconectado. O envio foi interrompido; os contatos que faltam "
                               "continuam com o status vazio e serão enviados quando você iniciar o envio de novo."));
            continuar(vivo, execucao);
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

QCoro::Task<bool> CLEnvioMensagens::wIrContatoNumero(QString numero)
{
    const std::weak_ptr<void> vivo = m_vivo;
    const quint64 execucao = m_execucao;
    if (!gModoValidacao) {
        co_await esperar(2);
        co_await pausaOperacional();
    }
    co_await esperar(0.5);

    m_navegador.setTemJavascriptAlert(false);
    const qint64 inicio = m_relogio.msDecorridos();
    const QString endereco = enderecoWeb() + QStringLiteral("/send?phone=") + numero;
    co_await m_navegador.navegar(endereco, true);
    continuar(vivo, execucao);

    for (int repeticoes = 0; m_navegador.temJavascriptAlert(); ++repeticoes) {
        if (repeticoes == 0) {
            co_await m_mensagens.mostrarAvisoAssinc(
                QStringLiteral("Aguardando o processamento do contato anterior ser concluído... "), 3);
            continuar(vivo, execucao);
        }
        if (repeticoes == 4) {
            co_await m_mensagens.mostrarAvisoAssinc(
                QStringLiteral("Não foi possível concluir o envio da mensagem anterior. O processamento continuará, mas "
                               "se essa mensagem persistir, você deve cancelar o envio e rever as configurações dos "
                               "tempos de pausa entre envios e pausa de processamento"),
                10);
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
        if (co_await temTextoConfig(QStringLiteral("texto campo mensagem"), false, false)
            || co_await temTextoConfig(QStringLiteral("texto campo mensagem 2"), true, true)
            || co_await temTextoConfig(QStringLiteral("texto contato bloqueado"), true, false)
            || co_await temTextoConfig(QStringLiteral("texto número inválido"), true, false)) {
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

    const double limite = m_config.pausaOperacional().value_or(0.0) + 7.0;
    for (;;) {
        if (co_await temTextoConfig(QStringLiteral("texto conversas"), false, true)
            || co_await temTextoConfig(QStringLiteral("texto contatos"), true, true))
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
    co_await clicar(QStringLiteral("primeiro resultado"));
    co_await esperar(0.5);
    log(QStringLiteral("Contato encontrado! ") + contato, CorLog::Sucesso);
    co_return true;
}

QCoro::Task<CLEnvioMensagens::Estado> CLEnvioMensagens::classificarConversa()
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
    if (co_await temTextoConfig(QStringLiteral("texto campo mensagem"), true, false)
        || co_await temTextoConfig(QStringLiteral("texto campo mensagem 2"), true, true))
        co_return Estado::Pronto;
    co_return Estado::NaoDetectado;
}

QCoro::Task<bool> CLEnvioMensagens::wEnviarTexto(QString texto)
{
    if (Texto::aparar(texto).isEmpty())
        co_return false;
    co_await esperar(0.5);
    m_navegador.hitEsc();
    texto = DocumentoMensagem::processParam(m_negGrid, m_grid, texto);
    co_await clicar(QStringLiteral("campo de mensagem"));
    co_await esperar(0.1);
    m_navegador.colarTexto(texto);
    co_await esperar(0.5);
    co_await pausaOperacional();
    co_await clicar(QStringLiteral("botão enviar mensagem"));
    co_return true;
}

bool CLEnvioMensagens::ImagemArquivoCopiar(const QString &caminho, QImage &imagem)
{
    m_areaTransferencia.setTexto(QString());
    imagem = QImage();
    if (!existeArquivo(caminho))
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

QCoro::Task<bool> CLEnvioMensagens::wEnviarImagem(QString caminho)
{
    caminho = DocumentoMensagem::processParam(m_negGrid, m_grid, caminho);
    if (!existeArquivo(caminho)) {
        const std::weak_ptr<void> vivo = m_vivo;
        const quint64 execucao = m_execucao;
        co_await m_mensagens.mostrarErroAssinc(QStringLiteral("O arquivo ") + caminho + QStringLiteral(" não existe!"));
        continuar(vivo, execucao);
        co_return false;
    }
    QImage imagem;
    const bool copiou = ImagemArquivoCopiar(caminho, imagem);
    co_await clicar(QStringLiteral("campo de mensagem"));
    co_await esperar(1);
    if (copiou)
        m_navegador.colarImagem(imagem);
    else
        m_navegador.colarTexto(QString());
    co_await esperar(1);
    co_await pausaOperacional();
    co_await clicar(QStringLiteral("botão enviar imagem"));
    co_return copiou;
}

QCoro::Task<bool> CLEnvioMensagens::wEnviarImagemTexto(QString caminho, QString texto)
{
    caminho = DocumentoMensagem::processParam(m_negGrid, m_grid, caminho);
    texto = DocumentoMensagem::processParam(m_negGrid, m_grid, texto);
    QImage imagem;
    const bool copiou = ImagemArquivoCopiar(caminho, imagem);
    co_await clicar(QStringLiteral("campo de mensagem"));
    co_await esperar(0.5);
    if (copiou)
        m_navegador.colarImagem(imagem);
    else
        m_navegador.colarTexto(QString());
    co_await esperar(3);
    co_await pausaOperacional();
    co_await clicar(QStringLiteral("campo legenda imagem"));
    co_await clicar(QStringLiteral("campo legenda imagem"));
    co_await esperar(0.5);
    m_navegador.colarTexto(texto);
    co_await esperar(1);
    co_await pausaOperacional();
    co_await clicar(QStringLiteral("botão enviar imagem"));
    co_await pausaOperacional();
    co_return copiou;
}

QCoro::Task<bool> CLEnvioMensagens::enviarAnexo(QString caminho, QString pontoMenu)
{
    caminho = DocumentoMensagem::processParam(m_negGrid, m_grid, caminho);
    if (!existeArquivo(caminho))
        co_return false;
    co_await esperar(1);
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
    co_await pausaOperacional();
    co_await clicar(QStringLiteral("botão enviar arquivo"));
    co_await esperar(1);
    co_return true;
}

QCoro::Task<bool> CLEnvioMensagens::wEnviarArquivo(QString caminho)
{
    co_return co_await enviarAnexo(std::move(caminho), QStringLiteral("anexar documento"));
}

QCoro::Task<bool> CLEnvioMensagens::wEnviarVideo(QString caminho)
{
    co_return co_await enviarAnexo(std::move(caminho), QStringLiteral("anexar vídeo"));
}

void CLEnvioMensagens::gravarResultado(int linha, const QString &status, bool comData)
{
    if (comData)
        m_negGrid.colunaSetValue(m_grid, linha, QStringLiteral("envio"),
                                 m_relogio.agora().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
    m_negGrid.colunaSetValue(m_grid, linha, QStringLiteral("status"), status);
    // However the run ends later, the outcomes already written must not be lost unsaved.
    m_grid.setEditado(true);
}

void CLEnvioMensagens::btnResetarClick()
{
    for (const QString &nome : {QStringLiteral("status"), QStringLiteral("envio")}) {
        const int c = m_negGrid.colunabyNameGetIndice(m_grid, nome);
        if (c < 0)
            continue;
        for (int linha = 1; linha < m_grid.RowCount(); ++linha)
            m_grid.setCelula(c, linha, QString());
    }
}

QCoro::Task<> CLEnvioMensagens::esperarHoraPermitida()
{
    for (;;) {
        const int hora = m_relogio.agora().time().hour();
        if (m_config.podeEnviarHora(hora)) {
            if (janela.showStatus)
                janela.showStatus(QString());
            co_return;
        }
        const QString texto = QStringLiteral("O sistema está configurado para não enviar mensagens neste horário (")
                            + QString::number(hora) + QStringLiteral("h)");
        if (janela.showStatus && (!janela.textoStatusVisivel || janela.textoStatusVisivel() != texto))
            janela.showStatus(texto);
        verificarCancelamento();
        co_await esperar(2);
    }
}

QCoro::Task<> CLEnvioMensagens::enviarBlocos()
{
    gLeitor.setDocumento(documento ? documento() : QString());
    gLeitor.setExisteArquivo(existeArquivo);
    gLeitor.gMsgLine = 0;
    QString tipo, texto, arquivo;
    while (gLeitor.msgReadNext(tipo, texto, arquivo)) {
        co_await pausaOperacional();
        const QString t = Texto::minusculas(Texto::aparar(tipo));
        if (t == QLatin1String("#mensagem"))
            co_await wEnviarTexto(texto);
        else if (t == QLatin1String("#imagem"))
            co_await wEnviarImagem(texto);
        else if (t == QLatin1String("#imagem/mensagem"))
            co_await wEnviarImagemTexto(arquivo, texto);
        else if (t == QLatin1String("#arquivo"))
            co_await wEnviarArquivo(texto);
        else if (t == QStringLiteral("#vídeo") || t == QLatin1String("#video"))
            co_await wEnviarVideo(texto);
    }
}

QCoro::Task<> CLEnvioMensagens::processarLinhas()
{
    const std::weak_ptr<void> vivo = m_vivo;
    const quint64 execucao = m_execucao;
    const QString whatsapp = QStringLiteral("whatsapp");

    if (janela.fecharConfigEnvio)
        janela.fecharConfigEnvio();
    log(QStringLiteral("Processo iniciado"), CorLog::Preto);

    if (m_negGrid.colunabyNameGetIndice(m_grid, whatsapp) < 0) {
        co_await m_mensagens.mostrarErroAssinc(
            QStringLiteral("Atenção: A coluna que contém os números de Whatsapp a serem processados precisa se chamar "
                           "\"whatsapp\". Por favor corrija isso e tente novamente."));
        continuar(vivo, execucao);
        log(QStringLiteral("Erro fatal: Não há uma coluna chamada \"whatsapp\""), CorLog::Erro);
        co_return;
    }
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
        co_return;
    }
    const bool carregado = co_await temTextoConfig(QStringLiteral("texto campo pesquisa"), false, false)
                        || co_await temTextoConfig(QStringLiteral("texto campo pesquisa inglês"), true, false)
                        || co_await temTextoConfig(QStringLiteral("texto campo pesquisa 2"), true, false);
    if (!carregado) {
        co_await m_mensagens.mostrarErroAssinc(
            QStringLiteral("Aparentemente o Whatsapp Web ainda não está carregado ou disponível para enviar mensagens."));
        continuar(vivo, execucao);
        log(QStringLiteral("Erro fatal: Aguarde o Whatsapp estar conectado para iniciar o envio"), CorLog::Erro);
        m_navegador.hitEsc();
        co_return;
    }

    m_negGrid.ColunaCriarSeNaoExistir(m_grid, QStringLiteral("status"), 100);
    m_negGrid.ColunaCriarSeNaoExistir(m_grid, QStringLiteral("envio"), 100);
    if (janela.travarJanelaWhatsapp)
        janela.travarJanelaWhatsapp();
    log(QStringLiteral("Verificações iniciais concluídas!"), CorLog::Sucesso);
    if (gModoValidacao && janela.mostrarPaginaLista)
        janela.mostrarPaginaLista();
    if (!gModoValidacao && janela.mostrarPaginaLog)
        janela.mostrarPaginaLog();
    co_await esperar(1);

    const int total = m_grid.RowCount() - 1;
    log(QStringLiteral("Iniciando o envio. Total de contatos da lista: ") + QString::number(total), CorLog::Progresso);
    if (janela.habilitarNavegador)
        janela.habilitarNavegador(false);
    int posicao = 0;
    if (janela.progresso)
        janela.progresso(posicao, total);
    gJaNavegou = false;

    for (int linha = 0; linha < m_grid.RowCount() - 1;) {
        if (janela.travarJanelaWhatsapp)
            janela.travarJanelaWhatsapp();
        co_await esperarHoraPermitida();
        ++linha;
        // Columns are looked up for every row: the user may edit the list while it runs.
        const int colWhatsapp = m_negGrid.colunabyNameGetIndice(m_grid, whatsapp);
        if (colWhatsapp < 0)
            break;
        const QString status = Texto::aparar(m_negGrid.colunaByNameGetValue(m_grid, QStringLiteral("status"), linha));
        const QString celulaCondicao =
            m_config.colunaCondicao >= 0 ? m_grid.celula(m_config.colunaCondicao, linha) : QString();
        const bool forcada =
            m_config.condicaoAtiva() && m_config.forcarCondicao && m_config.atendeCondicao(celulaCondicao);
        if (!status.isEmpty() && !forcada) {
            if (janela.progresso)
                janela.progresso(++posicao, total);
            continue;
        }

        const QString pagina = co_await m_navegador.getTexto();
        continuar(vivo, execucao);
        if (pagina.isEmpty()) {
            if (janela.abrirWhatsappWeb)
                janela.abrirWhatsappWeb();
            co_await esperar(5);
        }
        if (janela.progresso)
            janela.progresso(++posicao, total);
        if (janela.legendaProgresso)
            janela.legendaProgresso(QStringLiteral("Enviando %1 de %2").arg(linha).arg(total));

        if (!m_config.deveEnviar(status, celulaCondicao))
            continue;
        verificarCancelamento();

        const QString celula = m_grid.celula(colWhatsapp, linha);
        log(QStringLiteral("----- Contato: ") + celula, CorLog::Preto);
        co_await testarWhatsappDesconectado();
        m_grid.setCelulaAtual(colWhatsapp, linha);

        const RegrasTelefone::ContatoPreparado preparado =
            RegrasTelefone::prepararContato(celula, m_config.usarCodPais, m_config.codPais);
        if (preparado.situacao == RegrasTelefone::ContatoPreparado::Situacao::Vazio) {
            gravarResultado(linha, QStringLiteral("Contato não definido (vazio)"), false);
            log(QStringLiteral("Erro: Contato não definido (vazio)..."), CorLog::Erro);
            continue;
        }
        if (preparado.situacao == RegrasTelefone::ContatoPreparado::Situacao::SemCodigoPais) {
            log(QStringLiteral("Erro fatal: É necessário definir o código de país"), CorLog::Erro);
            co_return;
        }
        if (!preparado.codigoAdicionado.isEmpty())
            log(QStringLiteral("Código ") + preparado.codigoAdicionado + QStringLiteral(" adicionado ao número"),
                CorLog::Progresso);
        const QString valor = preparado.valor;

        bool aberto = false;
        bool porNumero = true;
        const int tipo = m_config.tipoEnvio;
        if (!gModoValidacao && (tipo == ConfigEnvio::TentarLocalizar || tipo == ConfigEnvio::SeContatoExistir)) {
            log(QStringLiteral("Localizando o contato..."), CorLog::Progresso);
            co_await testarWhatsappDesconectado();
            const bool achou = co_await wIrContatoSalvo(valor);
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

        const Estado estado = co_await classificarConversa();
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
            if (gModoValidacao) {
                gravarResultado(linha, QStringLiteral("número válido"), true);
                log(QStringLiteral("O número ") + valor + QStringLiteral(" tem conta de Whatsapp"), CorLog::Sucesso);
                m_fezAlgo = true;
                continue;
            }
            if (porNumero)
                co_await esperar(1);
            log(QStringLiteral("Contato encontrado! Enviando mensagem(ns)..."), CorLog::Progresso);
            co_await enviarBlocos();
            gravarResultado(linha, QStringLiteral("Processado"), true);
            log(QStringLiteral("Ciclo de envio efetuado! Indo para o próximo contato..."), CorLog::Sucesso);
        } else {
            gravarResultado(linha, QStringLiteral("Falha - Não detectamos a abertura correta do contato"), true);
            log(QStringLiteral("Erro: Houve algum problema... Vamos pular esse contato e ir para o próximo"), CorLog::Erro);
        }
        if (const std::optional<int> pausa = m_config.pausaEntreEnvios(); pausa && *pausa > 0) {
            // Whole seconds one at a time: a cancel request cuts the pause short.
            for (int s = 0; s < *pausa && !gCancelou; ++s)
                co_await esperar(1);
        }
        m_fezAlgo = true;
    }

    if (m_fezAlgo) {
        co_await m_mensagens.mostrarInformacaoAssinc(QStringLiteral("Fim do envio"), 3);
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

QCoro::Task<> CLEnvioMensagens::iniciarEnvioMensagens()
{
    // One run at a time: a second start while one goes on does nothing.
    if (m_emExecucao)
        co_return;
    m_emExecucao = true;
    m_fezAlgo = false;
    const quint64 execucao = ++m_execucao;
    const std::weak_ptr<void> vivo = m_vivo;
    // Kept here: the browser's page must take clicks again even when the window went away mid-run.
    const std::function<void(bool)> habilitarNavegador = janela.habilitarNavegador;

    bool interrompido = false;
    std::exception_ptr falha;
    try {
        co_await processarLinhas();
    } catch (const Interrompido &) {
        interrompido = true;
    } catch (...) {
        falha = std::current_exception();
    }
    if (vivo.expired() || execucao != m_execucao) {
        if (vivo.expired() && habilitarNavegador)
            habilitarNavegador(true);
        if (falha)
            std::rethrow_exception(falha);
        co_return;
    }
    m_emExecucao = false;
    if (habilitarNavegador)
        habilitarNavegador(true);
    if (interrompido) {
        gCancelou = false;
        if (janela.esconderBarraCancelando)
            janela.esconderBarraCancelando();
        co_await m_mensagens.mostrarInformacaoAssinc(QStringLiteral("Processamento interrompido"));
    }
    if (falha)
        std::rethrow_exception(falha);
}
