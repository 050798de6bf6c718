#pragma once

#include <QWebEnginePage>
#include <functional>

// The browser's page: new windows and tabs are refused, the before-unload prompt is answered by
// the window's rule, and the file chooser is one that key presses can type into.
class PaginaNavegador : public QWebEnginePage
{
    Q_OBJECT

public:
    PaginaNavegador(QWebEngineProfile *perfil, QObject *parent);

    // Answers a before-unload prompt: true leaves the page.
    std::function<bool()> aoAntesDeSair;
    // How many new windows and tabs were refused.
    int janelasRecusadas = 0;

    // The engine's own wording of the before-unload prompt (pages cannot choose it).
    static QString textoAntesDeSair();

protected:
    QWebEnginePage *createWindow(WebWindowType tipo) override;
    bool javaScriptConfirm(const QUrl &origem, const QString &mensagem) override;
    QStringList chooseFiles(FileSelectionMode modo, const QStringList &arquivosAnteriores,
                            const QStringList &tiposAceitos) override;
};
