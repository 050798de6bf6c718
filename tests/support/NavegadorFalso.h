#pragma once

#include "core/Navegador.h"

#include <QHash>
#include <QList>
#include <QPoint>
#include <QSet>
#include <QStringList>

class AreaTransferencia;
class RegistroFalso;
class Relogio;

// A web client without a browser: it shows the states the send run recognises, in the wordings
// and at the click points that the registry holds (so a test that changes them changes the
// client too), and records every action with its virtual time and everything it received.
class NavegadorFalso : public Navegador
{
public:
    // What opening a number by the send address shows.
    enum class Conta {
        Valida,     // the conversation with its message field
        Invalida,   // the invalid-number notice
        Bloqueada,  // the conversation of a blocked contact
        Carregando, // "Carregando conversa" for carregandoMs, then a valid conversation
        Inicio,     // the start screen stays (no conversation opens)
        Vazia,      // the page shows no text at all
        Nada,       // the list stays, nothing the run knows appears
    };

    NavegadorFalso(Relogio &relogio, RegistroFalso &registro, AreaTransferencia &areaTransferencia);
    ~NavegadorFalso() override;

    // Numbers not listed are valid.
    QHash<QString, Conta> contas;
    // Saved contacts and groups by name (case ignored) → the number their conversation has.
    QHash<QString, QString> salvos;
    // Searches that keep "Procurando" for ever.
    QSet<QString> procurandoSempre;
    qint64 carregandoMs = 5000;
    qint64 pesquisaMs = 400;
    // Virtual time each new address takes to load (the real window waits 2 s).
    qint64 navegarMs = 0;
    // A server that answers late: the page asked for replaces the one shown only this long after
    // navegar returned (by number for send addresses; respostaMs for every other address). The
    // previous page, with all its texts, stays until then.
    qint64 respostaMs = 0;
    QHash<QString, qint64> respostaPorNumeroMs;
    // The message field's hint shows in its other wording ("texto campo mensagem 2").
    bool dicaNaOutraForma = false;
    // Ways other web clients draw the message field: the hint only in the field's attributes (never
    // in the page's text), a help text that stays while text is in the field, a field that strips
    // line breaks, a send that leaves the text in the field (it goes all the same), and a field
    // that is not where its point is (the layout moved).
    bool dicaSoNoAtributo = false;
    bool dicaFica = false;
    bool semQuebras = false;
    bool envioMantemTexto = false;
    bool campoForaDoPonto = false;
    // A draft the client kept: number → what its message field holds when the conversation opens.
    QHash<QString, QString> rascunhos;
    // Pasted text → how many of its pastes arrive twice (a paste that came late joined the next).
    QHash<QString, int> colagensDobradas;
    // The page's paste command reads the clipboard this long after it was asked (a busy engine):
    // it pastes what the clipboard holds by then, whoever put it there.
    qint64 colagemDemoraMs = 0;
    // A field the select-all-and-delete keys do not empty.
    bool campoNaoApaga = false;
    // Pasted text → how many of its pastes into the message field are lost (the clipboard was not
    // ready): the field stays empty.
    QHash<QString, int> colagensPerdidas;
    // Numbers where a pasted picture opens no preview (the clipboard was not ready).
    QSet<QString> imagemIgnorada;
    // Numbers where a chosen document or video opens no preview.
    QSet<QString> arquivoIgnorado;
    // Numbers whose send buttons do nothing: the text stays in the field, a preview stays open.
    QSet<QString> envioIgnorado;
    // The next loads raise a before-unload prompt and stay on the page.
    int alertasPendentes = 0;
    // The client lost its phone; tests switch it back with the clock.
    bool desconectado = false;
    // The web client loaded and logged in; false shows a page without the search field.
    bool carregado = true;
    QString url = QStringLiteral("https://web.whatsapp.com/");

    struct Evento
    {
        qint64 ms;
        QString tipo;  // navegar, texto (read), campo (read), clique, colar, apagar, imagem, esc, enter, ctrlv, alerta, pagina
        QString valor; // address, point name, pasted text...
    };
    QList<Evento> eventos;

    // What reached a contact: number → "texto:...", "imagem:WxH:legenda", "arquivo:path", "video:path".
    QHash<QString, QStringList> recebidos;

    // A conversation's messages as its accessible text shows them (lerConversa): each message's
    // text, then its time ("10:00"), then, for ours, its mark in the registry's wording ("texto
    // enviada", "texto entregue", "texto lida"; none when `estado` is empty).
    struct MensagemConversa
    {
        bool nossa = false;
        QString texto;
        QString estado; // "enviada", "entregue", "lida" or empty (no mark)
    };
    // Messages the conversation held before anything the run sends (older campaigns, replies to them).
    QHash<QString, QList<MensagemConversa>> anteriores;
    // The state of what the run sent to a number ("enviada" when not listed).
    QHash<QString, QString> entregas;
    // What a contact wrote after what the run sent, oldest first.
    QHash<QString, QStringList> respostas;
    // The conversation's marks come before their message's time instead of after it.
    bool marcaAntesDaHora = false;

    int contar(const QString &tipo) const;
    QList<Evento> eventosDo(const QString &tipo) const;
    qint64 ultimoMs(const QString &tipo, const QString &valor = QString()) const;
    qint64 primeiroMs(const QString &tipo, const QString &valor = QString()) const;

    // The page's visible text now.
    QString textoPagina() const;
    // What the message field of the open conversation holds now.
    QString rascunho() const { return m_rascunho; }

    QCoro::Task<> navegar(QString url, bool calibrar) override;
    QCoro::Task<QString> getTexto() override;
    QCoro::Task<QString> getFonte(int alcance, int pausaExtra) override;
    QString urlAtual() const override { return url; }
    bool carregando() const override { return false; }
    bool paginaNovaConfirmada() const override { return m_confirmada; }
    QObject *getNavegadorHandle2() const override { return const_cast<QObject *>(&m_render); }
    QObject *handleNavegador() const override { return m_handle; }
    void setHandleNavegador(QObject *handle) override { m_handle = handle; }
    QCoro::Task<> cliqueNavegador(int x, int y, int tempoSegs) override;
    void hitEsc() override;
    void navegadorTeclarEsc() override { hitEsc(); }
    void teclarEnter() override;
    void teclarCtrlV() override;
    void colarTexto(const QString &texto) override;
    void colarImagem(const QImage &imagem) override;
    void apagarCampo() override;
    QCoro::Task<CampoNaPagina> lerCampo(int x, int y) override;
    QCoro::Task<QString> lerConversa() override;
    void voltar() override {}
    bool temJavascriptAlert() const override { return m_alerta; }
    void setTemJavascriptAlert(bool valor) override { m_alerta = valor; }
    bool forcarSaidaJavaScript() const override { return m_forcar; }
    void setForcarSaidaJavaScript(bool valor) override { m_forcar = valor; }

private:
    enum class Foco { Nenhum, Pesquisa, Mensagem, Legenda, Escolha };
    QString cfg(const QString &nome) const;
    QString dicaMensagem() const;
    // A conversation with its message field shown: open, not blocked, loaded, no preview over it.
    bool campoMensagemVisivel() const;
    QStringList pontosEm(int x, int y) const;
    void abrirConversa(const QString &numero);
    void mostrarPagina(const QString &endereco);
    void anotar(const QString &tipo, const QString &valor);
    void colarAgora(const QString &texto);

    Relogio &m_relogio;
    RegistroFalso &m_registro;
    AreaTransferencia &m_area;
    QObject m_render;
    QObject *m_handle = nullptr;
    bool m_alerta = false;
    bool m_forcar = false;
    bool m_confirmada = true;
    // The navegar whose page may still arrive; an older late answer is dropped.
    quint64 m_pedido = 0;
    quint64 m_resposta = 0; // the clock's id of the late answer
    QList<quint64> m_colagens; // late pastes still due

    QString m_numero; // open conversation, empty for none
    bool m_invalido = false;
    qint64 m_abertaMs = 0;
    QString m_termo;
    qint64 m_pesquisaMs = 0;
    Foco m_foco = Foco::Nenhum;
    QString m_rascunho;
    QString m_legenda;
    bool m_menu = false;
    QString m_menuItem;
    QString m_previa; // "imagem:WxH", "arquivo:path", "video:path" or empty
    QString m_escolha; // typed into the file chooser
};
