#include "messaging/execucao/CLEnvioMensagens.h"

#include "core/AbortoSilencioso.h"
#include "core/Aleatorio.h"
#include "core/AreaTransferencia.h"
#include "core/Mensagens.h"
#include "core/Navegador.h"
#include "core/Registro.h"
#include "core/Relogio.h"
#include "core/Texto.h"
#include "lists/CLNegGrid.h"
#include "lists/TabelaContatos.h"
#include "messaging/documento/BlocosMensagem.h"
#include "messaging/remetente/ClienteWeb.h"
#include "messaging/configuracao/ConfigEnvio.h"
#include "messaging/LogGeral.h"
#include "messaging/execucao/PassoExclusivo.h"
#include "messaging/numeros/RegrasTelefone.h"

#include <QFileInfo>
#include <QPointer>
#include <utility>

namespace {
const QString categoria = QStringLiteral("whatsapp");

using Interrompido = RemetenteEnvio::Interrompido;

// A sender holds a row: counted while it does (the counter outlives the campaign's coroutines).
class Ocupado
{
public:
    explicit Ocupado(std::shared_ptr<int> n) : m_n(std::move(n)) { ++*m_n; }
    ~Ocupado() { --*m_n; }
    Ocupado(const Ocupado &) = delete;
    Ocupado &operator=(const Ocupado &) = delete;

private:
    std::shared_ptr<int> m_n;
};

// The journal refused a record: nothing more is sent, since a crash could no longer tell who was
// served.
struct DiarioFalhou
{
    QString motivo;
};
} // namespace

CLEnvioMensagens::CLEnvioMensagens(Navegador &navegador, Relogio &relogio, Registro &registro, Mensagens &mensagens,
                                   AreaTransferencia &areaTransferencia, ConfigEnvio &config, CLNegGrid &negGrid,
                                   TabelaContatos &grid, LogGeral &log)
    : m_navegador(navegador), m_relogio(relogio), m_registro(registro), m_mensagens(mensagens),
      m_areaTransferencia(areaTransferencia), m_config(config), m_negGrid(negGrid), m_grid(grid), m_log(log),
      m_exclusivo(std::make_unique<PassoExclusivo>(relogio)), m_vivo(std::make_shared<int>(0))
{
    existeArquivo = [](const QString &caminho) { return QFileInfo(caminho).isFile(); };
    m_primeiro = std::make_unique<RemetenteEnvio>(config.contas().constFirst(), navegador, relogio, registro, mensagens,
                                                  areaTransferencia, log, campanhaDosRemetentes());
    m_remetentes = {m_primeiro.get()};
}

CLEnvioMensagens::~CLEnvioMensagens() = default;

RemetenteEnvio::Campanha CLEnvioMensagens::campanhaDosRemetentes()
{
    RemetenteEnvio::Campanha c;
    c.cancelou = &gCancelou;
    c.validacao = &gModoValidacao;
    c.respostas = &gModoRespostas;
    c.execucao = &m_execucao;
    c.config = [this]() -> const ConfigEnvio & { return configDaExecucao(); };
    c.existeArquivo = [this](const QString &caminho) { return existeArquivo(caminho); };
    c.blocos = &m_blocos;
    c.exclusivo = m_exclusivo.get();
    c.estado = [this](const RemetenteEnvio &remetente, const QString &texto) { mostrarEstado(remetente, texto); };
    c.linhasDaLista = [this]() { return m_grid.RowCount(); };
    return c;
}

const ConfigEnvio &CLEnvioMensagens::configDaExecucao() const
{
    return m_configExecucao ? *m_configExecucao : m_config;
}

QString CLEnvioMensagens::statusArquivoNaoEncontrado(const QString &arquivo)
{
    return BlocosMensagem::statusDoProblema({BlocosMensagem::ProblemaArquivo::Tipo::NaoEncontrado, arquivo}, 0);
}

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

QCoro::Task<> CLEnvioMensagens::esperar(double segundos)
{
    const std::weak_ptr<void> vivo = m_vivo;
    const quint64 execucao = m_execucao;
    co_await m_relogio.pausarSegundos(segundos);
    continuar(vivo, execucao);
}

void CLEnvioMensagens::mostrarEstado(const RemetenteEnvio &remetente, const QString &texto)
{
    if (!janela.legendaProgresso)
        return;
    if (m_remetentes.size() <= 1) {
        janela.legendaProgresso(texto);
        return;
    }
    m_estados.insert(&remetente, texto);
    QStringList partes;
    for (const RemetenteEnvio *r : std::as_const(m_remetentes))
        partes << r->conta().nome + QStringLiteral(": ") + m_estados.value(r);
    janela.legendaProgresso(partes.join(QStringLiteral(" | ")));
}

QString CLEnvioMensagens::enderecoWeb()
{
    return m_primeiro->enderecoWeb();
}

QString CLEnvioMensagens::hostWeb()
{
    return m_primeiro->hostWeb();
}

QCoro::Task<bool> CLEnvioMensagens::navegadorTemTexto(QString texto, bool reaproveitarUltimoTexto, bool respeitarCase)
{
    co_return co_await m_primeiro->navegadorTemTexto(std::move(texto), reaproveitarUltimoTexto, respeitarCase);
}

QCoro::Task<bool> CLEnvioMensagens::temTextoConfig(QString nome, bool reaproveitarUltimoTexto, bool respeitarCase)
{
    co_return co_await m_primeiro->temTextoConfig(std::move(nome), reaproveitarUltimoTexto, respeitarCase);
}

QCoro::Task<> CLEnvioMensagens::testarWhatsappDesconectado()
{
    co_await m_primeiro->testarWhatsappDesconectado();
}

QCoro::Task<bool> CLEnvioMensagens::wIrContatoNumero(QString numero)
{
    co_return co_await m_primeiro->wIrContatoNumero(std::move(numero));
}

QCoro::Task<bool> CLEnvioMensagens::wIrContatoSalvo(QString contato)
{
    co_return co_await m_primeiro->wIrContatoSalvo(std::move(contato));
}

QCoro::Task<CLEnvioMensagens::Estado> CLEnvioMensagens::classificarConversa()
{
    co_return co_await m_primeiro->classificarConversa();
}

QCoro::Task<CLEnvioMensagens::ResultadoTexto> CLEnvioMensagens::wEnviarTexto(QString texto, int linha)
{
    ContatoEnvio contato = ContatoEnvio::daLinha(m_grid, linha);
    co_return co_await m_primeiro->wEnviarTexto(std::move(texto), std::move(contato));
}

QCoro::Task<CLEnvioMensagens::ResultadoImagem> CLEnvioMensagens::wEnviarImagem(QString caminho, int linha)
{
    ContatoEnvio contato = ContatoEnvio::daLinha(m_grid, linha);
    co_return co_await m_primeiro->wEnviarImagem(std::move(caminho), std::move(contato));
}

QCoro::Task<CLEnvioMensagens::ResultadoImagem> CLEnvioMensagens::wEnviarImagemTexto(QString caminho, QString texto, int linha)
{
    ContatoEnvio contato = ContatoEnvio::daLinha(m_grid, linha);
    co_return co_await m_primeiro->wEnviarImagemTexto(std::move(caminho), std::move(texto), std::move(contato));
}

QCoro::Task<CLEnvioMensagens::ResultadoArquivo> CLEnvioMensagens::wEnviarArquivo(QString caminho, int linha)
{
    ContatoEnvio contato = ContatoEnvio::daLinha(m_grid, linha);
    co_return co_await m_primeiro->wEnviarArquivo(std::move(caminho), std::move(contato));
}

QCoro::Task<CLEnvioMensagens::ResultadoArquivo> CLEnvioMensagens::wEnviarVideo(QString caminho, int linha)
{
    ContatoEnvio contato = ContatoEnvio::daLinha(m_grid, linha);
    co_return co_await m_primeiro->wEnviarVideo(std::move(caminho), std::move(contato));
}

bool CLEnvioMensagens::ImagemArquivoCopiar(const QString &caminho, QImage &imagem)
{
    return m_primeiro->ImagemArquivoCopiar(caminho, imagem);
}

int CLEnvioMensagens::colunaDoResultado(const QString &nome)
{
    const int c = m_negGrid.colunabyNameGetIndice(m_grid, nome);
    return c >= 0 ? c : m_negGrid.ColunaCriarSeNaoExistir(m_grid, nome, 100);
}

void CLEnvioMensagens::gravarResultado(int linha, const QString &status, bool comData, const RemetenteEnvio *remetente)
{
    if (gModoRespostas) {
        // A contact the check could not look at keeps its status; one on the do-not-contact list
        // is not looked at either, and gets nothing.
        if (!status.startsWith(QStringLiteral("Não contatar")))
            gravarConferencia(linha, LeituraConversa::Entrega::NaoEncontrada, QString());
        return;
    }
    gravarStatus(linha, status, comData, remetente);
}

void CLEnvioMensagens::gravarStatus(int linha, const QString &status, bool comData, const RemetenteEnvio *remetente)
{
    if (linha < 1 || linha >= m_grid.RowCount())
        return;
    // Several accounts share the run: the row tells which one served it.
    if (remetente && m_remetentes.size() > 1)
        m_grid.setCelula(colunaDoResultado(QStringLiteral("conta")), linha, remetente->conta().nome);
    if (comData)
        m_grid.setCelula(colunaDoResultado(QStringLiteral("envio")), linha,
                         m_relogio.agora().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
    m_grid.setCelula(colunaDoResultado(QStringLiteral("status")), linha, status);
    // However the run ends later, the outcomes already written must not be lost unsaved.
    m_grid.setEditado(true);
    registrarNoDiario(DiarioEnvio::Registro::Tipo::Resultado, linha, status,
                      m_negGrid.colunaByNameGetValue(m_grid, QStringLiteral("envio"), linha),
                      remetente ? remetente->conta().id : QString());
}

void CLEnvioMensagens::registrarNoDiario(DiarioEnvio::Registro::Tipo tipo, int linha, const QString &status,
                                         const QString &envio, const QString &conta)
{
    if (!diario)
        return;
    DiarioEnvio::Registro r;
    r.tipo = tipo;
    if (linha > 0)
        r.linha = DiarioEnvio::identidadeDe(m_negGrid, m_grid, linha);
    r.status = status;
    r.envio = envio;
    r.conta = conta;
    if (tipo == DiarioEnvio::Registro::Tipo::InicioExecucao) {
        r.lista = arquivoLista;
        r.documento = arquivoDocumento;
        r.validacao = gModoValidacao;
        r.respostas = gModoRespostas;
    }
    r.quando = m_relogio.agora().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    if (!diario->registrar(r))
        throw DiarioFalhou{diario->falha()};
    if (tipo == DiarioEnvio::Registro::Tipo::InicioExecucao)
        m_resumoDoDiario.terminar();
    m_resumoDoDiario.tratar(r);
}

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
        std::copy(std::begin(m_conferencia.contagens), std::end(m_conferencia.contagens), std::begin(resumo.contagens));
    }
    // The summary names the accounts as the user calls them.
    for (auto &[conta, n] : resumo.porConta) {
        for (const RemetenteEnvio *r : std::as_const(m_remetentes))
            if (r->conta().id == conta)
                conta = r->conta().nome;
    }
    if (!diario->registrar(resumo.registroDeResumo()))
        throw DiarioFalhou{diario->falha()};
}

void CLEnvioMensagens::btnResetarClick()
{
    m_negGrid.esvaziarColunas(m_grid, {QStringLiteral("status"), QStringLiteral("envio")});
}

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
        if (janela.showStatus && (!janela.textoStatusVisivel || janela.textoStatusVisivel() != texto))
            janela.showStatus(texto);
        verificarCancelamento();
        co_await esperar(2);
    }
}


QString CLEnvioMensagens::celulaCondicao(int linha) const
{
    const int coluna = configDaExecucao().colunaCondicao;
    return coluna >= 0 ? m_grid.celula(coluna, linha) : QString();
}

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
    // The senders of this run: one per active account that has a browser.
    m_outros.clear();
    m_remetentes.clear();
    m_estados.clear();
    for (const ContaEnvio &conta : configDaExecucao().contasAtivas()) {
        if (conta.primeira()) {
            m_primeiro->setConta(conta);
            m_remetentes << m_primeiro.get();
            continue;
        }
        Navegador *navegador = navegadorDaConta ? navegadorDaConta(conta) : nullptr;
        if (!navegador) {
            log(QStringLiteral("A conta \"%1\" não tem navegador; ela não participa deste envio").arg(conta.nome), CorLog::Erro);
            continue;
        }
        m_outros.push_back(std::make_unique<RemetenteEnvio>(conta, *navegador, m_relogio, m_registro, m_mensagens,
                                                            m_areaTransferencia, m_log, campanhaDosRemetentes()));
        m_remetentes << m_outros.back().get();
    }
    if (m_remetentes.isEmpty()) {
        m_remetentes = {m_primeiro.get()};
        co_await m_mensagens.mostrarErroAssinc(
            QStringLiteral("Nenhuma conta ativa tem o navegador aberto. Abra o Whatsapp Web de uma das contas e tente "
                           "novamente."));
        continuar(vivo, execucao);
        log(QStringLiteral("Erro fatal: Nenhuma conta ativa pode enviar"), CorLog::Erro);
        co_return false;
    }
    const bool varias = m_remetentes.size() > 1;
    // Each page must be the web client's, loaded. With several accounts one that is not is left
    // out (told in the log); the run needs one at least.
    QList<RemetenteEnvio *> prontos;
    int primeiroProblema = 0;
    RemetenteEnvio *comProblema = nullptr;
    for (RemetenteEnvio *r : std::as_const(m_remetentes)) {
        r->setNomearNoLog(varias);
        Navegador &navegador = r->navegador();
        r->emTreino = ClienteWeb::ehTreino(navegador.urlAtual());
        int problema = 0;
        if (!ClienteWeb::paginaAceita(navegador.urlAtual(), r->hostWeb())) {
            problema = 1;
        } else {
            // One awaited test per statement: the first reads the page, the others reuse that text.
            bool carregado = co_await r->temTextoConfig(QStringLiteral("texto campo pesquisa"), false, false);
            if (!carregado)
                carregado = co_await r->temTextoConfig(QStringLiteral("texto campo pesquisa inglês"), true, false);
            if (!carregado)
                carregado = co_await r->temTextoConfig(QStringLiteral("texto campo pesquisa 2"), true, false);
            if (!carregado)
                problema = 2;
        }
        if (problema == 0) {
            prontos << r;
            continue;
        }
        if (!comProblema) {
            comProblema = r;
            primeiroProblema = problema;
        }
        if (varias)
            r->log(problema == 1 ? QStringLiteral("Esta conta não está no Whatsapp Web (leia o código QR no navegador dela); "
                                                  "ela não participa deste envio")
                                 : QStringLiteral("O Whatsapp Web desta conta ainda não carregou; ela não participa deste envio"),
                   CorLog::Erro);
    }
    if (!prontos.isEmpty()) {
        m_remetentes = prontos;
        for (RemetenteEnvio *r : std::as_const(m_remetentes))
            r->setNomearNoLog(m_remetentes.size() > 1);
        co_return true;
    }
    if (primeiroProblema == 1) {
        co_await m_mensagens.mostrarErroAssinc(
            QStringLiteral("Você precisa entrar em uma conta do Whatsapp para poder iniciar o envio das mensagens. No "
                           "navegador, leia o código QR do Whatsapp Web com o celular e espere as conversas aparecerem; "
                           "para ensaiar sem conta, use \"Mais opções\" → \"Abrir cliente de treino\". Depois tente "
                           "novamente."));
        continuar(vivo, execucao);
        if (comProblema->conta().primeira() && janela.abrirWhatsappWeb)
            janela.abrirWhatsappWeb();
        else if (!comProblema->conta().primeira() && abrirWhatsappWebDaConta)
            abrirWhatsappWebDaConta(comProblema->conta());
        log(QStringLiteral("Erro fatal: O Whatsapp Web precisa estar conectado. Corrija e tente novamente"), CorLog::Erro);
        co_return false;
    }
    co_await m_mensagens.mostrarErroAssinc(
        QStringLiteral("Aparentemente o Whatsapp Web ainda não está carregado ou disponível para enviar mensagens."));
    continuar(vivo, execucao);
    log(QStringLiteral("Erro fatal: Aguarde o Whatsapp estar conectado para iniciar o envio"), CorLog::Erro);
    comProblema->navegador().hitEsc();
    co_return false;
}

QCoro::Task<bool> CLEnvioMensagens::confirmarArquivosFaltando()
{
    const std::weak_ptr<void> vivo = m_vivo;
    const quint64 execucao = m_execucao;
    const int colWhatsapp = m_negGrid.colunabyNameGetIndice(m_grid, QStringLiteral("whatsapp"));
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
    if (resposta == ResultadoModal::Sim) {
        log(QStringLiteral("Arquivos da mensagem não encontrados para %1 contato(s); eles ficarão com o status de falha")
                .arg(total),
            CorLog::Erro);
        co_return true;
    }
    log(QStringLiteral("Erro fatal: Faltam arquivos da mensagem. Corrija e tente novamente"), CorLog::Erro);
    co_return false;
}

QCoro::Task<> CLEnvioMensagens::processarLinhas()
{
    const std::weak_ptr<void> vivo = m_vivo;
    const quint64 execucao = m_execucao;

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

    colunaDoResultado(QStringLiteral("status"));
    colunaDoResultado(QStringLiteral("envio"));
    const bool varias = m_remetentes.size() > 1;
    if (varias)
        colunaDoResultado(QStringLiteral("conta"));
    if (janela.travarJanelaWhatsapp)
        janela.travarJanelaWhatsapp();
    log(QStringLiteral("Verificações iniciais concluídas!"), CorLog::Sucesso);
    if (gModoValidacao && janela.mostrarPaginaLista)
        janela.mostrarPaginaLista();
    if (!gModoValidacao && janela.mostrarPaginaLog)
        janela.mostrarPaginaLog();
    co_await esperar(1);

    m_total = m_grid.RowCount() - 1;
    log((gModoRespostas ? QStringLiteral("Iniciando a verificação de respostas. Total de contatos da lista: ")
                        : QStringLiteral("Iniciando o envio. Total de contatos da lista: "))
            + QString::number(m_total),
        CorLog::Progresso);
    if (varias) {
        QStringList nomes;
        for (const RemetenteEnvio *r : std::as_const(m_remetentes))
            nomes << r->conta().nome;
        log(QStringLiteral("Contas neste envio: ") + nomes.join(QStringLiteral(", ")), CorLog::Progresso);
    }
    if (janela.habilitarNavegador)
        janela.habilitarNavegador(false);
    m_posicao = 0;
    if (janela.progresso)
        janela.progresso(m_posicao, m_total);
    // The list is held still for the whole run: a row index names the same contact throughout.
    m_linhaAtual = 0;
    m_devolvidas.clear();
    m_reservadas.clear();
    m_colunas = ContatoEnvio::colunasDe(m_grid);
    m_parar = false;
    m_fatal = false;
    m_falhaDeRemetente = nullptr;
    for (RemetenteEnvio *r : std::as_const(m_remetentes)) {
        r->gJaNavegou = false;
        r->falhasSeguidas = 0;
        r->setSituacao(RemetenteEnvio::Situacao::Parado);
    }

    if (!varias) {
        co_await servir(m_remetentes.constFirst());
    } else {
        // Every sender takes rows as it becomes free; the run goes on until each one is done.
        std::vector<QCoro::Task<>> tarefas;
        tarefas.reserve(size_t(m_remetentes.size()));
        for (RemetenteEnvio *r : std::as_const(m_remetentes))
            tarefas.push_back(servir(r));
        for (QCoro::Task<> &tarefa : tarefas)
            co_await tarefa;
    }
    continuar(vivo, execucao);
    if (m_falhaDeRemetente)
        std::rethrow_exception(std::exchange(m_falhaDeRemetente, nullptr));
    if (m_fatal)
        co_return;
    if (varias) {
        bool todasSairam = true;
        for (const RemetenteEnvio *r : std::as_const(m_remetentes))
            todasSairam = todasSairam && r->situacao() == RemetenteEnvio::Situacao::Saiu;
        if (todasSairam && (m_linhaAtual < m_grid.RowCount() - 1 || !m_devolvidas.isEmpty()))
            log(QStringLiteral("Todas as contas saíram do envio. Os contatos que faltam continuam com o status vazio e "
                               "serão enviados quando você iniciar o envio de novo"),
                CorLog::Erro);
    }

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

QCoro::Task<> CLEnvioMensagens::servir(RemetenteEnvio *remetente)
{
    const std::weak_ptr<void> vivo = m_vivo;
    try {
        co_await atenderContatos(*remetente);
    } catch (...) {
        // The campaign is gone: nothing of it may be touched.
        if (vivo.expired())
            throw;
        if (!m_falhaDeRemetente)
            m_falhaDeRemetente = std::current_exception();
        m_parar = true;
    }
    if (!vivo.expired() && remetente->situacao() != RemetenteEnvio::Situacao::Saiu)
        remetente->setSituacao(RemetenteEnvio::Situacao::Parado);
}

QCoro::Task<> CLEnvioMensagens::retirar(RemetenteEnvio &remetente, QString porque, int linhaDevolvida)
{
    const std::weak_ptr<void> vivo = m_vivo;
    const quint64 execucao = m_execucao;
    remetente.setSituacao(RemetenteEnvio::Situacao::Saiu);
    // The row it held, not begun, goes to the others first.
    if (linhaDevolvida > 0) {
        m_devolvidas.append(linhaDevolvida);
        --m_posicao;
    }
    mostrarEstado(remetente, QStringLiteral("saiu do envio"));
    log(QStringLiteral("A conta \"%1\" saiu do envio: %2. Os contatos que ela não começou vão para as outras contas")
            .arg(remetente.conta().nome, porque),
        CorLog::Erro);
    co_await m_mensagens.mostrarAvisoAssinc(
        QStringLiteral("A conta \"%1\" saiu do envio: %2. As outras contas continuam com os contatos que faltam.")
            .arg(remetente.conta().nome, porque),
        10);
    continuar(vivo, execucao);
}

int CLEnvioMensagens::proximaLinha(RemetenteEnvio &remetente)
{
    if (!m_reservadas.value(&remetente).isEmpty())
        return m_reservadas[&remetente].takeFirst();
    if (!m_devolvidas.isEmpty())
        return m_devolvidas.takeFirst();
    while (m_linhaAtual < m_grid.RowCount() - 1) {
        const int linha = ++m_linhaAtual;
        // A check of replies reads each conversation in the account that sent to it (the row's
        // "conta"); a row of an account not in this run is anyone's.
        if (!gModoRespostas || m_remetentes.size() < 2)
            return linha;
        const QString nome = Texto::aparar(m_negGrid.colunaByNameGetValue(m_grid, QStringLiteral("conta"), linha));
        RemetenteEnvio *dono = nullptr;
        for (RemetenteEnvio *outro : std::as_const(m_remetentes))
            if (!nome.isEmpty() && outro->conta().nome == nome && outro->situacao() != RemetenteEnvio::Situacao::Saiu)
                dono = outro;
        if (!dono || dono == &remetente)
            return linha;
        m_reservadas[dono].append(linha);
    }
    return 0;
}

QCoro::Task<> CLEnvioMensagens::atenderContatos(RemetenteEnvio &r)
{
    const std::weak_ptr<void> vivo = m_vivo;
    const quint64 execucao = m_execucao;
    const ConfigEnvio &config = configDaExecucao();
    const bool varias = m_remetentes.size() > 1;
    const int colWhatsapp = m_negGrid.colunabyNameGetIndice(m_grid, QStringLiteral("whatsapp"));
    const auto haLinhas = [this, &r]() {
        return !m_devolvidas.isEmpty() || !m_reservadas.value(&r).isEmpty() || m_linhaAtual < m_grid.RowCount() - 1;
    };

    for (;;) {
        if (m_parar)
            break;
        if (!haLinhas()) {
            // Another account still holds a row it may give back (it leaves): this one waits for it.
            if (*m_ocupados > 0) {
                co_await esperar(1);
                continue;
            }
            break;
        }
        if (janela.travarJanelaWhatsapp)
            janela.travarJanelaWhatsapp();
        co_await esperarHoraPermitida();
        // Another sender may have taken the last row meanwhile.
        if (!haLinhas() || m_parar)
            continue;
        // The row is this sender's from here: no other takes it.
        const int linha = proximaLinha(r);
        if (linha == 0)
            continue;
        const Ocupado ocupado(m_ocupados);
        if (linhaIgnorada(linha)) {
            if (janela.progresso)
                janela.progresso(++m_posicao, m_total);
            continue;
        }
        const QString status = Texto::aparar(m_negGrid.colunaByNameGetValue(m_grid, QStringLiteral("status"), linha));
        ContatoEnvio contato = ContatoEnvio::daLinha(m_grid, linha, m_colunas);

        const QString pagina = co_await r.navegador().getTexto();
        continuar(vivo, execucao);
        if (pagina.isEmpty()) {
            if (r.conta().primeira() && janela.abrirWhatsappWeb)
                janela.abrirWhatsappWeb();
            else if (!r.conta().primeira() && abrirWhatsappWebDaConta)
                abrirWhatsappWebDaConta(r.conta());
            co_await esperar(5);
        }
        if (janela.progresso)
            janela.progresso(++m_posicao, m_total);
        r.setSituacao(RemetenteEnvio::Situacao::Enviando);
        if (varias)
            mostrarEstado(r, (gModoRespostas   ? QStringLiteral("verificando %1 (%2 de %3)")
                              : gModoValidacao ? QStringLiteral("validando %1 (%2 de %3)")
                                               : QStringLiteral("enviando a %1 (%2 de %3)"))
                                 .arg(Texto::aparar(contato.celulaContato)).arg(linha).arg(m_total));
        else if (janela.legendaProgresso)
            janela.legendaProgresso((gModoRespostas ? QStringLiteral("Verificando %1 de %2") : QStringLiteral("Enviando %1 de %2"))
                                        .arg(linha)
                                        .arg(m_total));

        if (!gModoRespostas && !config.deveEnviar(status, celulaCondicao(linha)))
            continue;
        verificarCancelamento();

        r.log(QStringLiteral("----- Contato: ") + contato.celulaContato, CorLog::Preto);
        if (varias) {
            const bool conectada = co_await r.esperarReconexao();
            if (!conectada) {
                co_await retirar(r, QStringLiteral("o Whatsapp Web continua desconectado"), linha);
                co_return;
            }
        } else {
            co_await r.testarWhatsappDesconectado();
        }
        m_grid.setCelulaAtual(colWhatsapp, linha);

        const RegrasTelefone::ContatoPreparado preparado =
            RegrasTelefone::prepararContato(contato.celulaContato, config.usarCodPais, config.codPais);
        if (preparado.situacao == RegrasTelefone::ContatoPreparado::Situacao::Vazio) {
            gravarResultado(linha, QStringLiteral("Contato não definido (vazio)"), false);
            r.log(QStringLiteral("Erro: Contato não definido (vazio)..."), CorLog::Erro);
            continue;
        }
        if (preparado.situacao == RegrasTelefone::ContatoPreparado::Situacao::SemCodigoPais) {
            log(QStringLiteral("Erro fatal: É necessário definir o código de país"), CorLog::Erro);
            m_parar = true;
            m_fatal = true;
            co_return;
        }
        if (!preparado.codigoAdicionado.isEmpty())
            r.log(QStringLiteral("Código ") + preparado.codigoAdicionado + QStringLiteral(" adicionado ao número"),
                  CorLog::Progresso);
        contato.valor = preparado.valor;
        const QString valor = contato.valor;
        if (naoContatar(valor)) {
            gravarResultado(linha, QStringLiteral("Não contatar"), true);
            r.log(QStringLiteral("Não contatar: ") + valor + QStringLiteral(" está na lista de não contatar; nada foi feito"),
                  CorLog::Progresso);
            continue;
        }
        if (!gModoValidacao && !gModoRespostas) {
            const bool dentroDoLimite = co_await r.respeitarLimiteDiario();
            if (!dentroDoLimite && varias) {
                co_await retirar(r, QStringLiteral("atingiu o limite diário de envios"), linha);
                co_return;
            }
            if (!dentroDoLimite) {
                m_parar = true;
                co_return;
            }
            r.setSituacao(RemetenteEnvio::Situacao::Enviando);
        }

        // A contact whose files cannot all be sent gets nothing at all, and its conversation is not opened.
        if (!gModoValidacao && !gModoRespostas) {
            const BlocosMensagem::ProblemaArquivo problema = BlocosMensagem::verificarArquivos(m_blocos, contato, existeArquivo);
            if (problema) {
                const QString falha = BlocosMensagem::statusDoProblema(problema, linha);
                gravarResultado(linha, falha, true);
                r.log(QStringLiteral("Erro: ") + falha + QStringLiteral(". Nada foi enviado a ") + valor, CorLog::Erro);
                continue;
            }
            // Claimed on the disk for this account before its conversation is opened: after a crash
            // this contact is known to have begun, and no other account takes it.
            registrarNoDiario(DiarioEnvio::Registro::Tipo::InicioEnvio, linha, QString(), QString(), r.conta().id);
        }

        bool aberto = false;
        bool porNumero = true;
        const int tipo = config.tipoEnvio;
        if (!gModoValidacao && (tipo == ConfigEnvio::TentarLocalizar || tipo == ConfigEnvio::SeContatoExistir)) {
            r.log(QStringLiteral("Localizando o contato..."), CorLog::Progresso);
            co_await r.testarWhatsappDesconectado();
            const bool achou = co_await r.wIrContatoSalvo(valor);
            co_await r.clicarPonto(QStringLiteral("botão cancelar pesquisa"));
            co_await r.esperar(0.1);
            if (achou) {
                aberto = true;
                porNumero = false;
            } else if (tipo == ConfigEnvio::SeContatoExistir) {
                gravarResultado(linha, QStringLiteral("O contato não foi localizado"), true, &r);
                r.navegador().setHandleNavegador(r.navegador().getNavegadorHandle2());
                r.log(QStringLiteral("Calibrando identificador do navegador..."), CorLog::Sucesso);
                continue;
            }
        }
        if (!aberto) {
            if (!RegrasTelefone::EhNumero(valor)) {
                gravarResultado(linha, QStringLiteral("Nesta configuração o contato precisa ser um número"), true, &r);
                r.log(QStringLiteral("Erro: Ignorando contato não localizado..."), CorLog::Erro);
                continue;
            }
            r.log(QStringLiteral("Acessando o contato via URL direta (modo bruto)"), CorLog::Progresso);
            co_await r.testarWhatsappDesconectado();
            const bool abriu = co_await r.wIrContatoNumero(valor);
            r.navegador().setHandleNavegador(r.navegador().getNavegadorHandle2());
            r.log(QStringLiteral("Calibrando identificador do navegador..."), CorLog::Sucesso);
            if (!abriu) {
                if (gModoValidacao) {
                    gravarResultado(linha, QStringLiteral("Indefinido. Abertura de contato com comportamento inesperado") + valor,
                                    true, &r);
                    r.log(QStringLiteral("Erro - Não foi detectada a abertura correta da página do contato ") + valor,
                          CorLog::Erro);
                } else {
                    gravarResultado(linha, QStringLiteral("Falha 2601 - O contato não foi aberto corretamente: ") + valor,
                                    true, &r);
                    r.log(QStringLiteral("Erro - Não foi detectada a abertura correta da página"), CorLog::Erro);
                }
                // An account whose conversations keep failing to open leaves a run it shares.
                if (++r.falhasSeguidas >= falhasSeguidasParaSair && varias) {
                    co_await retirar(r, QStringLiteral("%1 conversas seguidas não abriram").arg(r.falhasSeguidas), 0);
                    co_return;
                }
                continue;
            }
        }
        r.falhasSeguidas = 0;

        Estado estado = co_await r.classificarConversa();
        // The check of replies reads the conversation the run opened, and sends nothing.
        if (gModoRespostas) {
            co_await conferirContato(linha, valor, estado == Estado::Pronto, r);
            co_await r.pausaAposContato(true);
            r.setSituacao(RemetenteEnvio::Situacao::Parado);
            m_fezAlgo = true;
            continue;
        }
        // A Brazilian mobile without an account may have one in its other form (with or without the
        // ninth digit): a validation run tries that form once.
        QString formaValidada;
        if (estado == Estado::Invalido && gModoValidacao && config.testarNonoDigito) {
            const QString outra = RegrasTelefone::outraFormaNonoDigito(valor);
            if (!outra.isEmpty()) {
                r.log(QStringLiteral("Testando o número também na forma ") + outra, CorLog::Progresso);
                const bool abriuOutra = co_await r.wIrContatoNumero(outra);
                if (abriuOutra) {
                    const Estado estadoOutra = co_await r.classificarConversa();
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
                            true, &r);
            r.log(QStringLiteral("Erro 101: O número ") + valor + QStringLiteral(" é inválido,") + QStringLiteral(" detecção: ")
                      + m_registro.getConfig(categoria, QStringLiteral("texto número inválido")),
                  CorLog::Erro);
            continue;
        }
        if (estado == Estado::Bloqueado) {
            gravarResultado(linha, QStringLiteral("contato bloqueado"), true, &r);
            r.log(QStringLiteral("Erro: O contato está bloqueado. Não é possível enviar uma mensagem"), CorLog::Erro);
            continue;
        }
        if (estado == Estado::Pronto) {
            if (gModoValidacao && !formaValidada.isEmpty()) {
                const QString validado = formaValidada.size() == 13 ? QStringLiteral("Validado - com nono dígito")
                                                                    : QStringLiteral("Validado - sem nono dígito");
                gravarResultado(linha, validado, true, &r);
                r.log(QStringLiteral("O número ") + valor + QStringLiteral(" tem conta de Whatsapp na forma ") + formaValidada,
                      CorLog::Sucesso);
                m_fezAlgo = true;
                continue;
            }
            if (gModoValidacao) {
                gravarResultado(linha, QStringLiteral("número válido"), true, &r);
                r.log(QStringLiteral("O número ") + valor + QStringLiteral(" tem conta de Whatsapp"), CorLog::Sucesso);
                m_fezAlgo = true;
                continue;
            }
            if (porNumero)
                co_await r.esperar(1);
            r.log(QStringLiteral("Contato encontrado! Enviando mensagem(ns)..."), CorLog::Progresso);
            const ParadaBlocos parada = co_await r.enviarBlocos(contato);
            if (parada) {
                gravarParada(r, contato, parada);
            } else {
                gravarResultado(linha, QStringLiteral("Processado"), true, &r);
                r.log(QStringLiteral("Ciclo de envio efetuado! Indo para o próximo contato..."), CorLog::Sucesso);
            }
        } else {
            gravarResultado(linha, QStringLiteral("Falha - Não detectamos a abertura correta do contato"), true, &r);
            r.log(QStringLiteral("Erro: Houve algum problema... Vamos pular esse contato e ir para o próximo"), CorLog::Erro);
        }
        co_await r.pausaAposContato(estado == Estado::Pronto);
        r.setSituacao(RemetenteEnvio::Situacao::Parado);
        m_fezAlgo = true;
    }
}

namespace {
// The list stays as it is from a run's start to its end, whichever way the run ends; the table may
// be gone by then (its window closed mid-run).
class ListaTravada
{
public:
    explicit ListaTravada(TabelaContatos &tabela) : m_tabela(&tabela) { tabela.setTravada(true); }
    ~ListaTravada() { liberar(); }
    ListaTravada(const ListaTravada &) = delete;
    ListaTravada &operator=(const ListaTravada &) = delete;
    void liberar()
    {
        if (m_tabela)
            m_tabela->setTravada(false);
        m_tabela = nullptr;
    }

private:
    QPointer<TabelaContatos> m_tabela;
};
} // namespace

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
    // What this run sends, to whom and how is fixed now: the list, the settings and the document.
    ListaTravada trava(m_grid);
    m_configExecucao = m_config.copia();
    m_blocos = gModoValidacao ? QList<BlocosMensagem::Bloco>() : BlocosMensagem::ler(documento ? documento() : QString());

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
    if (vivo.expired() || execucao != m_execucao) {
        if (vivo.expired() && habilitarNavegador)
            habilitarNavegador(true);
        if (falha)
            std::rethrow_exception(falha);
        co_return;
    }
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
        gCancelou = false;
        if (janela.esconderBarraCancelando)
            janela.esconderBarraCancelando();
        co_await m_mensagens.mostrarInformacaoAssinc(QStringLiteral("Processamento interrompido"));
    }
    if (falha)
        std::rethrow_exception(falha);
}
