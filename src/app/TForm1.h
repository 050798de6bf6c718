#pragma once

#include "messaging/TfrmWhatsBasic.h"

#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPointer>
#include <qcoro/qcorotask.h>

class Aplicativo;
class QMdiArea;
class QLabel;
class QToolButton;

// The main window: the frame that holds the sender window and the browser window side by side,
// with the command bar across the top.
class TForm1 : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr int build = 615;
    static inline const QString versao = QStringLiteral("versão 2022");

    explicit TForm1(Aplicativo &aplicativo);
    ~TForm1() override;

    // The initial operations, once every window and module exists.
    QCoro::Task<> operacoesIniciais();

    // Shows an uncaught failure as the program-wide handler does.
    void GlobalExceptionManager(const QString &mensagem);

    // Creates the sender window inside the frame (once).
    QCoro::Task<> btnPombalestroClick();
    QCoro::Task<> btnNavegadorClick();
    void btnOrganizarClick();
    void SpeedButton3Click();
    void fecharMenuLateral();
    // Ends the program the way closing the main window does.
    void encerrarPrograma();

    // The pause helper every wait of the program uses.
    QCoro::Task<> pausarSegundos(double segundos);

    TfrmWhatsBasic *frmWhatsBasic() const { return m_frmWhatsBasic; }
    QMdiArea *mdiArea() const { return m_mdi; }
    QMdiSubWindow *janelaEnvio() const { return m_subEnvio; }
    QMdiSubWindow *janelaNavegador() const { return m_subNavegador; }
    // True once the close handshake with the browser has finished.
    bool navegadorFechado() const { return m_navegadorFechado; }

    QWidget *pnBarraComandos = nullptr;
    QWidget *pnMenuLateral = nullptr;
    QToolButton *btnMenu = nullptr;
    QToolButton *btnContatos = nullptr;
    QToolButton *btnDados = nullptr;
    QToolButton *btnNavegador = nullptr;
    QToolButton *btnOrganizar = nullptr;
    QToolButton *SpeedButton3 = nullptr;
    QLabel *lbAtualizacao = nullptr;

protected:
    void closeEvent(QCloseEvent *evento) override;

private:
    void FormCreate();
    void montarBarraComandos();
    QMdiSubWindow *subjanelaDo(QWidget *janela);

    Aplicativo &m_app;
    QMdiArea *m_mdi = nullptr;
    QPointer<TfrmWhatsBasic> m_frmWhatsBasic;
    QPointer<QMdiSubWindow> m_subEnvio;
    QPointer<QMdiSubWindow> m_subNavegador;
    bool m_navegadorFechado = false;
};
