#pragma once

#include "core/Navegador.h"
#include "messaging/BlocosMensagem.h"
#include "messaging/DiarioEnvio.h"
#include "messaging/DicaCampoMensagem.h"
#include "messaging/LeituraConversa.h"
#include "messaging/PrevisaoEnvio.h"
#include "messaging/ResumoExecucao.h"

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class Aleatorio;
class AreaTransferencia;
class CLNegGrid;
class ContagemDiaria;
class RitmoEnvio;
class ConfigEnvio;
class LogGeral;
class Mensagens;
class Navegador;
class Registro;
class Relogio;
class TabelaContatos;

// The send run and the validation run: opening each contact's conversation in the web client,
// recognising what the page shows, sending the message's blocks and writing every row's outcome.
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

    // Bounds of the waits that would otherwise last until the page changes (a cancel request
    // ends them at once).
    // A disconnected client is waited for as long as the settings say (6-s rounds).
    static constexpr int maximoEsperasCarregando = 30;    // 2 s each: one minute
    // Reads, 0.5 s apart, for the page to change after a click on a search result.
    static constexpr int maximoLeiturasAposClique = 10;
    // Reads of a field under its point: 0.5 s apart for it to show (empty) before a paste and to
    // hold the text after one (each paste); 0.2 s apart, for 10 s, for the send click to empty it
    // and the text to show in the conversation (the engine often answers the first read before it
    // has handled the click). The preview's signs are read the same way.
    static constexpr int leiturasCampo = 4;
    static constexpr int leiturasEnvio = 51;

    // How a text block ended.
    enum class ResultadoTexto {
        Vazio,              // a blank text: nothing was done
        Enviado,            // the field held the text, and after the send click the conversation showed it
        CampoAusente,       // no editable field under the message field's point: nothing was pasted
        CampoOcupado,       // the field held something that could not be emptied: nothing was pasted
        NaoEntrou,          // pasted twice and the field never held the text: send was not clicked
        SaidaNaoConfirmada, // after the send click the conversation did not show the text
    };
    // How a picture block ended (CLEnvioMensagensImagem.cpp).
    enum class ResultadoImagem {
        SemArquivo,         // the file is missing or gives no link to a row: nothing was done
        Enviada,            // the preview opened, and the send click closed it (and the caption shows)
        CampoAusente,       // as for a text: the message field is not where its point is
        CampoOcupado,       // as for a text: the message field could not be emptied
        NaoApareceu,        // the paste opened no preview: the send button was not clicked
        LegendaNaoEntrou,   // the caption field never held the caption: the preview was closed unsent
        SaidaNaoConfirmada, // after the send click the preview stayed
        LegendaNaoSaiu,     // after the send click the conversation did not show the caption
    };
    // How a document or video block ended.
    enum class ResultadoArquivo {
        SemArquivo,         // the file is missing or gives no link to a row: nothing was done
        Enviado,            // the file's preview opened, and the send click closed it
        NaoEntrou,          // no preview opened after the file was chosen: send was not clicked
        SaidaNaoConfirmada, // after the send click the preview stayed
    };

    CLEnvioMensagens(Navegador &navegador, Relogio &relogio, Registro &registro, Mensagens &mensagens,
                     AreaTransferencia &areaTransferencia, ConfigEnvio &config, CLNegGrid &negGrid,
                     TabelaContatos &grid, LogGeral &log);
    ~CLEnvioMensagens();
    CLEnvioMensagens(const CLEnvioMensagens &) = delete;
    CLEnvioMensagens &operator=(const CLEnvioMensagens &) = delete;

    JanelaEnvio janela;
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

    // The web client's base address and host (registry, category "sistema").
    QString enderecoWeb();
    QString hostWeb();

    // Opening a conversation.
    QCoro::Task<bool> navegadorTemTexto(QString texto, bool reaproveitarUltimoTexto, bool respeitarCase);
    // Same, with the text taken from the registry ("whatsapp" category).
    QCoro::Task<bool> temTextoConfig(QString nome, bool reaproveitarUltimoTexto, bool respeitarCase);
    QCoro::Task<> testarWhatsappDesconectado();
    QCoro::Task<bool> wIrContatoNumero(QString numero);
    QCoro::Task<bool> wIrContatoSalvo(QString contato);

    enum class Estado { Invalido, Bloqueado, Pronto, NaoDetectado };
    QCoro::Task<Estado> classificarConversa();

    // Send actions; their result tells whether the block went to the page (a text: whether the page
    // showed it entering the message field and leaving it, CLEnvioMensagensTexto.cpp; a picture:
    // whether its preview opened and closed, CLEnvioMensagensImagem.cpp). Placeholders
    // take the cells of row `linha`, the row being sent.
    QCoro::Task<ResultadoTexto> wEnviarTexto(QString texto, int linha);
    QCoro::Task<ResultadoImagem> wEnviarImagem(QString caminho, int linha);
    QCoro::Task<ResultadoImagem> wEnviarImagemTexto(QString caminho, QString texto, int linha);
    QCoro::Task<ResultadoArquivo> wEnviarArquivo(QString caminho, int linha);
    QCoro::Task<ResultadoArquivo> wEnviarVideo(QString caminho, int linha);
    // Loads a picture file (a GIF's first frame, as PNG) into `imagem`; the clipboard's text is
    // emptied first. False when the file is missing or is no picture.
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

    QString gTemTexto;
    bool gJaNavegou = false;
    bool gModoValidacao = false;
    bool gCancelou = false;

private:
    struct Execucao;
    // Account safety (CLEnvioMensagensRitmo.cpp): the pace, the daily limit, the do-not-contact list.
    QCoro::Task<bool> prepararSeguranca();
    // Whether the contact is on the do-not-contact list, as the file stands now: a number added
    // while the run goes is never sent to either.
    bool naoContatar(const QString &valor);
    QCoro::Task<> pausaAposContato(bool enviado);
    // False when the day's limit is reached and the run is to end there.
    QCoro::Task<bool> respeitarLimiteDiario();
    // Waits `ms` in steps of at most a second, showing `aviso` with what is left in the progress
    // caption; returns early on "Cancelar o envio".
    QCoro::Task<> esperarComAviso(qint64 ms, QString aviso);
    QCoro::Task<> esperar(double segundos);
    QCoro::Task<> clicar(QString ponto);
    QCoro::Task<> pausaOperacional();
    QCoro::Task<ResultadoArquivo> enviarAnexo(QString caminho, QString pontoMenu, int linha);
    // The page shows an open conversation, a blocked contact or the invalid-number notice.
    QCoro::Task<bool> paginaDeConversa();
    // The message field under its point carries the hint in its attributes: a client that draws
    // the hint from there shows an open conversation without the hint in the page's text.
    QCoro::Task<bool> campoComDica();
    QCoro::Task<> esperarHoraPermitida();
    QCoro::Task<> processarLinhas();
    QCoro::Task<bool> verificarInicio();
    QCoro::Task<bool> confirmarArquivosFaltando();
    // Why a contact's blocks stopped before the end; nothing when every block went.
    struct ParadaBlocos
    {
        BlocosMensagem::ProblemaArquivo arquivo;
        ResultadoTexto texto = ResultadoTexto::Enviado;
        ResultadoImagem imagem = ResultadoImagem::Enviada;
        ResultadoArquivo anexo = ResultadoArquivo::Enviado;
        int anteriores = 0; // blocks that went before the one that stopped
        explicit operator bool() const
        {
            return bool(arquivo) || (texto != ResultadoTexto::Enviado && texto != ResultadoTexto::Vazio)
                || (imagem != ResultadoImagem::Enviada && imagem != ResultadoImagem::SemArquivo)
                || (anexo != ResultadoArquivo::Enviado && anexo != ResultadoArquivo::SemArquivo);
        }
    };
    // Sends the run's blocks to row `linha`; a file that cannot be sent or a block the page does not
    // confirm stops there and is told.
    QCoro::Task<ParadaBlocos> enviarBlocos(int linha);
    // The row's status and log line for a contact whose blocks stopped (CLEnvioMensagensTexto.cpp).
    void gravarParada(int linha, const QString &valor, const ParadaBlocos &parada);

    // The field under the point named `ponto` (CLEnvioMensagensTexto.cpp).
    QCoro::Task<CampoNaPagina> lerCampo(QString ponto);
    enum class Preparo { Vazio, Ausente, Ocupado };
    // Makes the field under `ponto` ready for a paste: it must show, and what it holds is emptied as
    // a person would and read again.
    QCoro::Task<Preparo> esvaziarCampo(QString ponto);
    // Empties the field under `ponto` (a click into it, select all, delete); whether it is empty now.
    QCoro::Task<bool> apagarCampo(QString ponto);
    // Pastes `texto` into the (empty) field under `ponto` until the field holds it: a lost paste is
    // pasted once more, something else in the field is emptied first. Only an empty field is
    // pasted into.
    QCoro::Task<bool> colarNoCampo(QString ponto, QString texto);
    // After the send click: whether the conversation shows `texto` once more than `antes` (its
    // signature counted with the field empty), while the field under `ponto` no longer holds it
    // (or still does, but the text stands in the conversation besides: `noCampo` is how much the
    // field's own text adds to the count). Whatever stays in the field is emptied.
    QCoro::Task<bool> confirmarSaida(QString ponto, QString texto, int antes, int noCampo);
    // How many times the signature of `texto` stands on the page now (a fresh read).
    QCoro::Task<int> contarNaPagina(QString texto);

    // How many times each wording of a page sign stands on the page now (a fresh read).
    QCoro::Task<DicaCampoMensagem::Contagem> contarDica(DicaCampoMensagem dica);
    // A preview's sign from the registry ("texto legenda imagem", "texto prévia arquivo"); its count
    // rises when the preview opens and falls when the send click closes it. An empty wording (a
    // client the user has not calibrated for it) leaves that block unchecked.
    DicaCampoMensagem sinalPrevia(const QString &nome);
    // Whether a preview opened (reads 0.5 s apart); the sign's count with the preview open.
    QCoro::Task<std::optional<DicaCampoMensagem::Contagem>> previaAbriu(DicaCampoMensagem sinal, DicaCampoMensagem::Contagem antes);
    // Whether the preview closed after the send click (reads 0.2 s apart, for 10 s).
    QCoro::Task<bool> previaFechou(DicaCampoMensagem sinal, DicaCampoMensagem::Contagem aberta);
    // A picture pasted into the conversation (an empty text when it could not be read), `espera`
    // seconds allowed, and, when the page can tell, the preview seen opening.
    struct ImagemColada
    {
        bool conferivel = false;           // the page shows the preview's hint
        DicaCampoMensagem::Contagem antes; // the hint counted before the paste
        std::optional<DicaCampoMensagem::Contagem> aberta; // counted with the preview open
        bool naoApareceu() const { return conferivel && !aberta; }
    };
    QCoro::Task<ImagemColada> colarImagemComPrevia(QImage imagem, bool copiou, double espera);
    // Whether row `linha` is passed over without a look at the page: blank, or its status filled
    // (unless the condition forces it).
    bool linhaIgnorada(int linha) const;
    QString celulaCondicao(int linha) const;
    void log(const QString &mensagem, int cor);
    // A row's outcome; in a check of replies, a contact that could not be looked at gets "Não
    // encontrada" as its delivery instead, and its status stays.
    void gravarResultado(int linha, const QString &status, bool comData);
    void gravarStatus(int linha, const QString &status, bool comData);
    // The check of replies (CLEnvioMensagensRespostas.cpp): which rows were served and when.
    void prepararConferencia();
    QCoro::Task<> conferirContato(int linha, QString valor, bool aberta);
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
                           const QString &envio = QString());
    void continuar(const std::weak_ptr<void> &vivo, quint64 execucao) const;
    void verificarCancelamento();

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
    // The run started on the practice client, so conversations open there.
    bool m_emTreino = false;
    std::unique_ptr<Aleatorio> m_aleatorioProprio;
    std::unique_ptr<RitmoEnvio> m_ritmo;
    std::unique_ptr<ContagemDiaria> m_contagem;
    // The previous contact ended with a block the page did not confirm (its number and status): what
    // it may have left on the page explains a before-unload prompt at the next opening.
    QString m_pendenciaAnterior;
    QSet<QString> m_naoContatar;
    QDateTime m_naoContatarLidoEm;
    qint64 m_naoContatarTamanho = -1;
    // Coroutines that outlive this object stop at their next step.
    std::shared_ptr<void> m_vivo;
};
