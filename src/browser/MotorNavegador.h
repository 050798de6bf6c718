#pragma once

#include "browser/ReceptorTexto.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <atomic>

// What the browser window offers its operations: the engine's primitives and the fields its
// events keep current. The window implements it over Qt WebEngine; tests use a fake engine, so
// every wait of the operations runs on virtual time.
class MotorNavegador
{
public:
    virtual ~MotorNavegador() = default;

    // True from a navigation request (or load start) until the load ends.
    std::atomic_bool gLoading{false};
    // A page raised a before-unload prompt.
    std::atomic_bool gTemJavascriptAlert{false};
    // The next before-unload prompt is answered by leaving; cleared when used.
    std::atomic_bool gForcarSaidaJavaScript{false};
    // The last address the engine reported.
    QString gCurrentUrl;
    // Pages that replaced the one shown: counted when the shown address changes (a new page's
    // load has committed) and when a load ends well (a page reloaded at the same address).
    std::atomic<quint64> gPaginasConfirmadas{0};
    // The render widget that receives clicks; becomes null by itself when the engine replaces it.
    QPointer<QObject> gHandleNavegador;
    // Automatic scroll steps done.
    int gQtd = 0;

    virtual bool motorIniciado() const = 0;
    // The main frame's address as the engine has it now.
    virtual QString enderecoQuadroPrincipal() const = 0;
    virtual void carregar(const QString &url) = 0;
    // Puts the address into the address field.
    virtual void mostrarEndereco(const QString &url) = 0;
    virtual void pedirTexto(ReceptorTextoPtr receptor) = 0;
    virtual void pedirFonte(ReceptorTextoPtr receptor) = 0;
    // The editable field under (x, y), published as JSON ({encontrado, conteudo, dicas}).
    virtual void pedirCampo(int x, int y, ReceptorTextoPtr receptor) = 0;
    // The page's accessible text (see Navegador::lerConversa), published with a first line "ok".
    virtual void pedirConversa(ReceptorTextoPtr receptor) = 0;
    // The page lays out `altura` pixels tall instead of filling its panel; preencherPainel undoes it.
    virtual void fixarAlturaNavegador(int altura) = 0;
    virtual void preencherPainel() = 0;
    // Render-widget discovery: the one descendant whose text says "chrome legacy", or null.
    virtual QObject *descobrirRender() const = 0;
    virtual void postarMouse(QObject *render, bool pressionar, int x, int y) = 0;
    // A character straight to the render widget.
    virtual void postarCaractere(QObject *render, int codigo) = 0;
    // A key event to the widget with the keyboard focus (`tecla` is a Qt::Key, `modificadores`
    // Qt::KeyboardModifiers as an int so this header stays free of window code).
    virtual void teclaSistema(int tecla, int modificadores, bool pressionar, const QString &texto) = 0;
    virtual void moverMarcador(int x, int y) = 0;
    virtual void colarNoQuadro() = 0;
    // The page's own "select all" and "cut" commands, in the focused field.
    virtual void selecionarTudoNoQuadro() = 0;
    virtual void recortarNoQuadro() = 0;
    virtual void voltarHistorico() = 0;
    // Lets pending events run (the engine's answers, repaints).
    virtual void processarMensagens() = 0;
};
