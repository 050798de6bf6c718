#pragma once

#include "core/Navegador.h"
#include "messaging/documento/BlocosMensagem.h"
#include "messaging/configuracao/ContaEnvio.h"
#include "messaging/execucao/ContatoEnvio.h"
#include "messaging/remetente/DicaCampoMensagem.h"

#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class Aleatorio;
class AreaTransferencia;
class ConfigEnvio;
class ContagemDiaria;
class LogGeral;
class Mensagens;
class PassoExclusivo;
class Registro;
class Relogio;
class RitmoEnvio;

// One account's side of a run: its browser door, how it recognises the web client's pages, how it
// opens a contact's conversation, sends the message's blocks to it and confirms each, and its own
// pace, breaks and daily count. It takes contacts (ContatoEnvio) from the campaign and tells how
// each went; it never reads the list.
class RemetenteEnvio
{
public:
    // What the sender reads of the campaign it serves; the campaign outlives its senders.
    struct Campanha
    {
        const bool *cancelou = nullptr;
        const bool *validacao = nullptr;
        // A check of replies: the pace and its breaks are kept, nothing counts for the day.
        const bool *respostas = nullptr;
        // Which run is going: a wait that resumes into a newer run stops.
        const quint64 *execucao = nullptr;
        std::function<const ConfigEnvio &()> config;
        std::function<bool(const QString &)> existeArquivo;
        // The run's blocks (empty for a validation run).
        const QList<BlocosMensagem::Bloco> *blocos = nullptr;
        // What the senders share (clipboard, keyboard focus) is taken one at a time through it.
        PassoExclusivo *exclusivo = nullptr;
        // This sender's state for the progress caption (its waits say what is left).
        std::function<void(const RemetenteEnvio &, const QString &)> estado;
        // The rows of the list (the disconnection's log line has always shown them).
        std::function<int()> linhasDaLista;
    };

    // "Cancelar o envio" reached inside a wait: the contact in hand is left as it was.
    struct Interrompido
    {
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
    // How a picture block ended (RemetenteEnvioImagem.cpp).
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
    enum class Estado { Invalido, Bloqueado, Pronto, NaoDetectado };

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

    // Where the sender stands, for the progress.
    enum class Situacao { Parado, Enviando, Pausa, PausaProgramada, LimiteDiario, Saiu };

    RemetenteEnvio(ContaEnvio conta, Navegador &navegador, Relogio &relogio, Registro &registro, Mensagens &mensagens,
                   AreaTransferencia &areaTransferencia, LogGeral &log, Campanha campanha);
    ~RemetenteEnvio();
    RemetenteEnvio(const RemetenteEnvio &) = delete;
    RemetenteEnvio &operator=(const RemetenteEnvio &) = delete;

    const ContaEnvio &conta() const { return m_conta; }
    // The first account's sender lives as long as the campaign: each run gives it the account as
    // the settings have it then.
    void setConta(ContaEnvio conta) { m_conta = std::move(conta); }
    Navegador &navegador() { return m_navegador; }
    // Several accounts share the run: each log line of this sender names its account, the windows
    // compete for the keyboard focus (a field is clicked again inside the shared step before a
    // paste), and an account that cannot go on leaves instead of ending the run.
    void setNomearNoLog(bool nomear) { m_nomearNoLog = nomear; }
    Situacao situacao() const { return m_situacao; }
    void setSituacao(Situacao s) { m_situacao = s; }

    // The web client's base address and host (registry, category "sistema").
    QString enderecoWeb();
    QString hostWeb();
    // The run started on the practice client, so conversations open there.
    bool emTreino = false;

    // Opening a conversation.
    QCoro::Task<bool> navegadorTemTexto(QString texto, bool reaproveitarUltimoTexto, bool respeitarCase);
    // Same, with the text taken from the registry ("whatsapp" category).
    QCoro::Task<bool> temTextoConfig(QString nome, bool reaproveitarUltimoTexto, bool respeitarCase);
    // Waits while the page shows the client disconnected; false (after the log line) when it stays
    // so longer than the settings' reconnection wait.
    QCoro::Task<bool> esperarReconexao();
    // The same for a run of one account: the run ends there, as it always has.
    QCoro::Task<> testarWhatsappDesconectado();
    QCoro::Task<bool> wIrContatoNumero(QString numero);
    QCoro::Task<bool> wIrContatoSalvo(QString contato);
    QCoro::Task<Estado> classificarConversa();

    // Send actions; their result tells whether the block went to the page (a text: whether the page
    // showed it entering the message field and leaving it, RemetenteEnvioTexto.cpp; a picture:
    // whether its preview opened and closed, RemetenteEnvioImagem.cpp). Placeholders take the
    // cells of `contato`.
    QCoro::Task<ResultadoTexto> wEnviarTexto(QString texto, ContatoEnvio contato);
    QCoro::Task<ResultadoImagem> wEnviarImagem(QString caminho, ContatoEnvio contato);
    QCoro::Task<ResultadoImagem> wEnviarImagemTexto(QString caminho, QString texto, ContatoEnvio contato);
    QCoro::Task<ResultadoArquivo> wEnviarArquivo(QString caminho, ContatoEnvio contato);
    QCoro::Task<ResultadoArquivo> wEnviarVideo(QString caminho, ContatoEnvio contato);
    // Loads a picture file (a GIF's first frame, as PNG) into `imagem`; the clipboard's text is
    // emptied first. False when the file is missing or is no picture.
    bool ImagemArquivoCopiar(const QString &caminho, QImage &imagem);
    // Sends the run's blocks to `contato`; a file that cannot be sent or a block the page does not
    // confirm stops there and is told.
    QCoro::Task<ParadaBlocos> enviarBlocos(ContatoEnvio contato);

    // Pace (RemetenteEnvioRitmo.cpp): the account's own pause after each contact, its breaks and
    // its daily count (kept under `pastaTrabalho`, in memory when it is empty).
    void prepararRitmo(Aleatorio &aleatorio, const QString &pastaTrabalho);
    const RitmoEnvio &ritmo() const { return *m_ritmo; }
    QString descricaoRitmo() const;
    QCoro::Task<> pausaAposContato(bool enviado);
    // False when the day's limit is reached and this account is to stop there.
    QCoro::Task<bool> respeitarLimiteDiario();
    // Waits `ms` in steps of at most a second, showing `aviso` with what is left in the progress
    // caption; returns early on "Cancelar o envio".
    QCoro::Task<> esperarComAviso(qint64 ms, QString aviso);
    QCoro::Task<> esperar(double segundos);
    // A click on the registry's point `ponto`.
    QCoro::Task<> clicarPonto(QString ponto) { co_await clicar(std::move(ponto)); }

    // A contact ended with a block the page did not confirm (its number and status): what it may
    // have left on the page explains a before-unload prompt at the next opening.
    void setPendenciaAnterior(const QString &pendencia) { m_pendenciaAnterior = pendencia; }

    // Failures to open a conversation in a row (reset by every conversation opened).
    int falhasSeguidas = 0;

    QString gTemTexto;
    bool gJaNavegou = false;

    void log(const QString &mensagem, int cor);
    void verificarCancelamento();
    void continuar(const std::weak_ptr<void> &vivo, quint64 execucao) const;

private:
    const ConfigEnvio &config() const;
    bool validacao() const { return *m_campanha.validacao; }
    quint64 execucaoAtual() const { return *m_campanha.execucao; }
    void mostrarEstado(const QString &texto);

    QCoro::Task<> clicar(QString ponto);
    QCoro::Task<> pausaOperacional();
    QCoro::Task<ResultadoArquivo> enviarAnexo(QString caminho, QString pontoMenu, ContatoEnvio contato);
    // The page shows an open conversation, a blocked contact or the invalid-number notice.
    QCoro::Task<bool> paginaDeConversa();
    // The message field under its point carries the hint in its attributes: a client that draws
    // the hint from there shows an open conversation without the hint in the page's text.
    QCoro::Task<bool> campoComDica();

    // The field under the point named `ponto` (RemetenteEnvioTexto.cpp).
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

    ContaEnvio m_conta;
    Navegador &m_navegador;
    Relogio &m_relogio;
    Registro &m_registro;
    Mensagens &m_mensagens;
    AreaTransferencia &m_areaTransferencia;
    LogGeral &m_log;
    Campanha m_campanha;
    bool m_nomearNoLog = false;
    Situacao m_situacao = Situacao::Parado;
    std::unique_ptr<RitmoEnvio> m_ritmo;
    std::unique_ptr<ContagemDiaria> m_contagem;
    QString m_pendenciaAnterior;
    // Coroutines that outlive this object stop at their next step.
    std::shared_ptr<void> m_vivo;
};
