#pragma once

#include <QPointer>
#include <QWidget>
#include <atomic>

class QWebEngineProfile;
class QWebEngineView;
class QLineEdit;

// The browser window that hosts the web client. The profile keeps its storage and cache in the
// folder "cache" beside the executable, so the login survives restarts.
class TfrmNavegador : public QWidget
{
    Q_OBJECT

public:
    TfrmNavegador(const QString &pastaCache, QWidget *parent = nullptr);
    ~TfrmNavegador() override;

    // Shows the window and creates the browser inside it the first time.
    void exibir();
    void carregar(const QString &url);

    // Asks the browser to close, once; FCanClose is set when it has.
    void fecharNavegador();

    QWebEngineView *view() const { return m_view; }
    QWebEngineProfile *perfil() const { return m_perfil; }

    std::atomic_bool gIniciou{false};
    std::atomic_bool FCanClose{false};
    std::atomic_bool FClosing{false};
    QString gCurrentUrl;

    QLineEdit *edtUrl = nullptr;

protected:
    void showEvent(QShowEvent *evento) override;

private:
    void criarNavegador();

    QString m_pastaCache;
    QWebEngineProfile *m_perfil = nullptr;
    QWebEngineView *m_view = nullptr;
};
