#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

// What the page holds under a point: the editable field there (the one whose box holds the point
// when a hint or a help text is drawn over it), what it holds as text (pictures by their alternative
// text, line breaks kept) and the hints its attributes carry (placeholder, aria-placeholder,
// data-placeholder, aria-label, title), one per line.
struct CampoNaPagina
{
    bool encontrado = false;
    QString conteudo;
    QString dicas;
};

// The browser as the send run, the validation run and the extractors see it. The browser window
// implements it over the real engine; tests drive a fake web client through the same door.
class Navegador
{
public:
    virtual ~Navegador() = default;

    // Loads `url`. The same address as shown is reloaded at once and keeps the render widget;
    // a new one clears it, waits 2 s and, with `calibrar`, finds the render widget again.
    virtual QCoro::Task<> navegar(QString url, bool calibrar) = 0;
    // The page's visible text, or the empty text after about 5 s.
    virtual QCoro::Task<QString> getTexto() = 0;
    // The page's HTML source (laid out `alcance` pixels tall when not 0), read after 1 s plus
    // `pausaExtra` seconds; the empty text when it does not come within about 20 s more.
    virtual QCoro::Task<QString> getFonte(int alcance, int pausaExtra) = 0;

    // The address the engine last reported, and whether a page is still loading.
    virtual QString urlAtual() const = 0;
    virtual bool carregando() const = 0;
    // Whether the page the last navegar asked for has replaced the one shown before (its load
    // committed). Until then the page text is still the previous page's, and means nothing about
    // the address asked for.
    virtual bool paginaNovaConfirmada() const = 0;

    // The widget that receives clicks: a fresh discovery (no side effect), and the stored one
    // (null while none is known).
    virtual QObject *getNavegadorHandle2() const = 0;
    virtual QObject *handleNavegador() const = 0;
    virtual void setHandleNavegador(QObject *handle) = 0;

    // Clicks the page at (x, y), page pixels from the page area's top-left corner; holds the
    // button `tempoSegs` seconds, or 100 ms when 0. Silently aborts when no render widget exists.
    virtual QCoro::Task<> cliqueNavegador(int x, int y, int tempoSegs) = 0;

    // Keys go to whatever has the keyboard focus (the page after a click, or the file chooser).
    virtual void hitEsc() = 0;
    virtual void navegadorTeclarEsc() = 0;
    virtual void teclarEnter() = 0;
    virtual void teclarCtrlV() = 0;
    // The clipboard gets the text or picture, then the page's own paste command runs.
    virtual void colarTexto(const QString &texto) = 0;
    virtual void colarImagem(const QImage &imagem) = 0;
    // Empties the focused field as a person would: select all, then delete.
    virtual void apagarCampo() = 0;
    // The editable field under (x, y), page pixels; not found when the page does not answer.
    virtual QCoro::Task<CampoNaPagina> lerCampo(int x, int y) = 0;
    // The page's accessible text: its visible text and the labels of its marks (aria-label, title,
    // alt), one piece a line, in the page's order (what a screen reader would read). Parts hidden
    // from it (aria-hidden, not displayed) are left out. Empty when the page does not answer.
    virtual QCoro::Task<QString> lerConversa() = 0;
    virtual void voltar() = 0;

    // The page raised a before-unload prompt (cleared by callers before navigating).
    virtual bool temJavascriptAlert() const = 0;
    virtual void setTemJavascriptAlert(bool valor) = 0;
    // The next before-unload prompt is answered by leaving the page.
    virtual bool forcarSaidaJavaScript() const = 0;
    virtual void setForcarSaidaJavaScript(bool valor) = 0;
};
