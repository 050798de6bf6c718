#pragma once

#include "core/Navegador.h"
#include "messaging/documento/BlocosMensagem.h"
#include "messaging/diario/DiarioEnvio.h"
#include "messaging/remetente/DicaCampoMensagem.h"
#include "messaging/remetente/LeituraConversa.h"
#include "messaging/execucao/PrevisaoEnvio.h"
#include "messaging/remetente/RemetenteEnvio.h"
#include "messaging/diario/ResumoExecucao.h"

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class Aleatorio;
class AreaTransferencia;
class CLNegGrid;
class ConfigEnvio;
class LogGeral;
class Mensagens;
class Navegador;
class PassoExclusivo;
class Registro;
class Relogio;
class TabelaContatos;

// The campaign: a send run or a validation run over a list. It holds the list still, takes each row
// once into a contact value, decides what needs no page (blank, passed over, do-not-contact, missing
// files, the blocked hours), claims each contact in the journal for the account that takes it, and
// writes every row's outcome, the journal and the run's summary. The senders (RemetenteEnvio, one per
// active account) open the conversations and send; each takes the next row as it becomes free.
// It knows no window: the sender window gives it its doors and the few things it shows (JanelaEnvio).
class CLEnvioMensagens
{
public:
    // What the run asks of the windows around it; each may be left empty.
    struct JanelaEnvio
    {
        std::function<void()> fecharConfigEnvio;
        std::function<void()> travarJanelaWhatsapp;
        std::function<void()> abrirWhatsappWeb;
        std::function<void()> mostrarPaginaLista;
        std::function<void()> mostrarPaginaLog;
        // The browser's page area takes clicks (false during a run).
        std::function<void(bool)> habilitarNavegador;
        std::function<void(int posicao, int maximo)> progresso;
        std::function<void(const QString &)> legendaProgresso;
        std::function<void()> esconderBarraCancelando;
        // The pause notice of the send settings; empty hides it.
        std::function<void(const QString &)> showStatus;
        std::function<QString()> textoStatusVisivel;
        std::function<void()> atualizarStatusLista;
    };

    static constexpr int maximoEsperasCarregando = RemetenteEnvio::maximoEsperasCarregando;
    static constexpr int maximoLeiturasAposClique = RemetenteEnvio::maximoLeiturasAposClique;
    static constexpr int leiturasCampo = RemetenteEnvio::leiturasCampo;
    static constexpr int leiturasEnvio = RemetenteEnvio::leiturasEnvio;
    // An account whose conversations fail to open this many times in a row leaves the run (when
    // others share it): its page is not answering as the client should.
    static constexpr int falhasSeguidasParaSair = 5;
    using ResultadoTexto = RemetenteEnvio::ResultadoTexto;
    using ResultadoImagem = RemetenteEnvio::ResultadoImagem;
    using ResultadoArquivo = RemetenteEnvio::ResultadoArquivo;
    using Estado = RemetenteEnvio::Estado;

    CLEnvioMensagens(Navegador &navegador, Relogio &relogio, Registro &registro, Mensagens &mensagens,
                     AreaTransferencia &areaTransferencia, ConfigEnvio &config, CLNegGrid &negGrid,
                     TabelaContatos &grid, LogGeral &log);
    ~CLEnvioMensagens();
    CLEnvioMensagens(const CLEnvioMensagens &) = delete;
    CLEnvioMensagens &operator=(const CLEnvioMensagens &) = delete;

    JanelaEnvio janela;
    // The browser door of an account other than the first (null when it has none); the first
    // account's is the one given at construction.
    std::function<Navegador *(const ContaEnvio &)> navegadorDaConta;
    // "Abrir Whatsapp Web" in another account's window.
    std::function<void(const ContaEnvio &)> abrirWhatsappWebDaConta;
    // The message document as the run reads it; empty for a validation run.
    std::function<QString()> documento;
    // Whether a file exists (the disk unless a test says otherwise).
    std::function<bool(const QString &)> existeArquivo;
    // The list's journal: every outcome and the start of every send are on the disk before the
    // run goes on. None (tests, a list nobody saved) writes nothing.
    DiarioEnvio *diario = nullptr;
    // What the journal records of a run's start: the list's and the document's files.
    QString arquivoLista;
    QString arquivoDocumento;
    // Where the pause after each contact and the breaks are drawn (the system's source when empty).
    Aleatorio *aleatorio = nullptr;
    // The working folder: its "dados" holds the do-not-contact list and the count of messages per
    // day. Empty: no list, and the day's count lives only while the run goes.
    QString pastaTrabalho;

    // The first account's sender: what a run of one account sends through, and what the actions
    // below use outside a run.
    RemetenteEnvio &primeiroRemetente() { return *m_primeiro; }
    // The senders of the run in progress or of the last one (the first account's alone before any run).
    const QList<RemetenteEnvio *> &remetentes() const { return m_remetentes; }
    // The shared steps (clipboard, keyboard focus) of the senders.
    const PassoExclusivo &passoExclusivo() const { return *m_exclusivo; }

    // The web client's base address and host (registry, category "sistema"), of the first account.
    QString enderecoWeb();
    QString hostWeb();

    // The first account's sender's actions, for one row of the list (RemetenteEnvio).
    QCoro::Task<bool> navegadorTemTexto(QString texto, bool reaproveitarUltimoTexto, bool respeitarCase);
    QCoro::Task<bool> temTextoConfig(QString nome, bool reaproveitarUltimoTexto, bool respeitarCase);
    QCoro::Task<> testarWhatsappDesconectado();
    QCoro::Task<bool> wIrContatoNumero(QString numero);
    QCoro::Task<bool> wIrContatoSalvo(QString contato);
    QCoro::Task<Estado> classificarConversa();
    // Placeholders take the cells of row `linha`, the row being sent.
    QCoro::Task<ResultadoTexto> wEnviarTexto(QString texto, int linha);
    QCoro::Task<ResultadoImagem> wEnviarImagem(QString caminho, int linha);
    QCoro::Task<ResultadoImagem> wEnviarImagemTexto(QString caminho, QString texto, int linha);
    QCoro::Task<ResultadoArquivo> wEnviarArquivo(QString caminho, int linha);
    QCoro::Task<ResultadoArquivo> wEnviarVideo(QString caminho, int linha);
    bool ImagemArquivoCopiar(const QString &caminho, QImage &imagem);

    // The whole run; returns when the table is done, on a fatal condition or on cancellation.
    QCoro::Task<> iniciarEnvioMensagens();
    // "Cancelar o envio": looked at between rows and inside the long waits.
    void cancelar() { gCancelou = true; }
    // "Resetar envio": empties "status" and "envio", keeping their headers.
    void btnResetarClick();

    bool emExecucao() const { return m_emExecucao; }
    // "Pré-visualizar envio": what a run started now would do with every row, by the same rules,
    // sending nothing and writing no status. Empty while a run goes.
    PrevisaoEnvio preverEnvio();
    // The settings the run in progress took at its start (the live ones when none runs).
    const ConfigEnvio &configDaExecucao() const;
    // The status a row that cannot receive its files gets ("Falha - arquivo não encontrado: ...").
    static QString statusArquivoNaoEncontrado(const QString &arquivo);

    // The check of replies ("Verificar respostas", CLEnvioMensagensRespostas.cpp): a run over the
    // contacts an earlier run served (the journal's outcome "Processado" and its time), opened as
    // a send opens them, with the same pace and do-not-contact rules, sending nothing. Each row gets
    // "entrega" and "resposta"; a reply that asks to stop puts the number on the do-not-contact
    // list and the row's status becomes "Pediu para sair".
    bool gModoRespostas = false;
    // A contact as the check reads its conversation.
    struct ContatoConferido
    {
        QString numero;
        QString textoEnviado; // the document's first text as this contact got it; empty for none
        QString enviadoEm;    // when its send ended (dd/MM/yyyy HH:mm:ss)
    };
    struct Conferencia
    {
        bool lida = false; // the page gave its text
        LeituraConversa::Resultado leitura;
        QString palavraSaida;  // the stop word a reply asked to stop with; empty for none
        QString mensagemSaida; // that reply
    };
    // Reads the open conversation of `contato` and judges it by the registry's page texts and stop
    // words. Knows no list: what it is given is all it reads.
    static QCoro::Task<Conferencia> conferirConversa(Navegador &navegador, Registro &registro, Relogio &relogio,
                                                     ContatoConferido contato);
    static inline const QString statusPediuParaSair = QStringLiteral("Pediu para sair");

    bool gModoValidacao = false;
    bool gCancelou = false;

private:
    using ParadaBlocos = RemetenteEnvio::ParadaBlocos;
    // Account safety (CLEnvioMensagensRitmo.cpp): each sender's pace and daily count, the
    // do-not-contact list.
    QCoro::Task<bool> prepararSeguranca();
    // Whether the contact is on the do-not-contact list, as the file stands now: a number added
    // while the run goes is never sent to either.
    bool naoContatar(const QString &valor);
    QCoro::Task<> esperar(double segundos);
    QCoro::Task<> esperarHoraPermitida();
    QCoro::Task<> processarLinhas();
    // The senders of this run, each checked on its page; false when none can send.
    QCoro::Task<bool> verificarInicio();
    QCoro::Task<bool> confirmarArquivosFaltando();
    // One sender's part of the run: it takes the next row until none is left, the run stops or the
    // account leaves. What it throws stops the others at their next row and is thrown by the run.
    QCoro::Task<> servir(RemetenteEnvio *remetente);
    QCoro::Task<> atenderContatos(RemetenteEnvio &remetente);
    // The row `remetente` takes next (0: none left for it): rows set aside for it, rows given back,
    // then the list's next row.
    int proximaLinha(RemetenteEnvio &remetente);
    // An account leaves the run: the log and a notice say why, its state shows it; the row it held
    // (`linhaDevolvida`, not begun; 0 for none) and the rows it did not take go to the others.
    QCoro::Task<> retirar(RemetenteEnvio &remetente, QString porque, int linhaDevolvida);
    // The row's status and log line for a contact whose blocks stopped (CLEnvioMensagensTexto.cpp).
    void gravarParada(RemetenteEnvio &remetente, const ContatoEnvio &contato, const ParadaBlocos &parada);
    // Whether row `linha` is passed over without a look at the page: blank, or its status filled
    // (unless the condition forces it).
    bool linhaIgnorada(int linha) const;
    QString celulaCondicao(int linha) const;
    void log(const QString &mensagem, int cor);
    // The outcome of a row; with several accounts its "conta" too (the account's name). In a check
    // of replies, a contact that could not be looked at gets "Não encontrada" as its delivery
    // instead, and its status stays.
    void gravarResultado(int linha, const QString &status, bool comData, const RemetenteEnvio *remetente = nullptr);
    void gravarStatus(int linha, const QString &status, bool comData, const RemetenteEnvio *remetente = nullptr);
    // The check of replies (CLEnvioMensagensRespostas.cpp): which rows were served and when; the
    // conversation of row `linha` read through the door of the account that opened it.
    void prepararConferencia();
    QCoro::Task<> conferirContato(int linha, QString valor, bool aberta, RemetenteEnvio &remetente);
    void gravarConferencia(int linha, LeituraConversa::Entrega entrega, const QString &resposta);
    QString textoEnviadoA(int linha) const;
    QHash<int, QString> m_servidos;
    ResumoExecucao m_conferencia;
    // The column an outcome goes into: the one the run reads it from (names compared trimmed, so
    // a header written " status" is the status column), made when the list has none.
    int colunaDoResultado(const QString &nome);
    // One record in the journal; a record that cannot be written stops the run.
    // The run's records gathered as they are written: its summary record when it ends.
    ResumoExecucao::Acumulador m_resumoDoDiario;
    void registrarResumo(const QString &comoTerminou);
    void registrarNoDiario(DiarioEnvio::Registro::Tipo tipo, int linha = 0, const QString &status = QString(),
                           const QString &envio = QString(), const QString &conta = QString());
    void continuar(const std::weak_ptr<void> &vivo, quint64 execucao) const;
    void verificarCancelamento();
    // A sender's state changed: the progress caption shows it (every account's with several).
    void mostrarEstado(const RemetenteEnvio &remetente, const QString &texto);
    RemetenteEnvio::Campanha campanhaDosRemetentes();

    Navegador &m_navegador;
    Relogio &m_relogio;
    Registro &m_registro;
    Mensagens &m_mensagens;
    AreaTransferencia &m_areaTransferencia;
    ConfigEnvio &m_config;
    CLNegGrid &m_negGrid;
    TabelaContatos &m_grid;
    LogGeral &m_log;
    bool m_emExecucao = false;
    bool m_fezAlgo = false;
    // What the run in progress reads: the settings and the document as they were at its start.
    std::unique_ptr<ConfigEnvio> m_configExecucao;
    QList<BlocosMensagem::Bloco> m_blocos;
    // Which run is going: a wait that resumes into a newer run stops.
    quint64 m_execucao = 0;
    std::unique_ptr<Aleatorio> m_aleatorioProprio;
    std::unique_ptr<PassoExclusivo> m_exclusivo;
    std::unique_ptr<RemetenteEnvio> m_primeiro;
    // The other accounts' senders of the run in progress.
    std::vector<std::unique_ptr<RemetenteEnvio>> m_outros;
    QList<RemetenteEnvio *> m_remetentes;
    // What each sender is doing, for the progress caption of a run of several.
    QHash<const RemetenteEnvio *, QString> m_estados;
    // The walk over the list shared by the senders: the last row taken, the rows counted for the
    // progress and the list's titles.
    int m_linhaAtual = 0;
    int m_posicao = 0;
    int m_total = 0;
    QStringList m_colunas;
    // A sender met what ends the run (cancel, journal, fatal error): the others stop at their next
    // row, and the first such thing is what the run throws.
    bool m_parar = false;
    // The run ended on a fatal condition: no end notice.
    bool m_fatal = false;
    // Rows a leaving account had taken and not begun: the next sender takes them first.
    QList<int> m_devolvidas;
    // A check of replies with several accounts: rows met by one account and kept for the account
    // that sent to them.
    QHash<const RemetenteEnvio *, QList<int>> m_reservadas;
    // How many senders hold a row now.
    std::shared_ptr<int> m_ocupados = std::make_shared<int>(0);
    std::exception_ptr m_falhaDeRemetente;
    QSet<QString> m_naoContatar;
    QDateTime m_naoContatarLidoEm;
    qint64 m_naoContatarTamanho = -1;
    // Coroutines that outlive this object stop at their next step.
    std::shared_ptr<void> m_vivo;
};
