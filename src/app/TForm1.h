#pragma once

#include "messaging/TfrmWhatsBasic.h"

#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPointer>
#include <functional>
#include <qcoro/qcorotask.h>

class Aplicativo;
class QFrame;
class QMdiArea;
class QMenu;
class QUrl;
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
    void btnMenuClick();
    void btnConfigClick();
    void btnSobreClick();
    void btnTutorialClick();
    void abrirTutorial(const QString &chave);
    // Opens a menu just below a button, in the menu font of 12 points.
    void showPopMenu(QWidget *botao, QMenu *menu);
    // Files dropped on the window, in the drop's order.
    void Drag_Drop_File(const QStringList &caminhos);
    // Shows the notice of a newer build (hand pointer on the notice only).
    void mostrarAvisoAtualizacao();
    bool menuLateralAberto() const { return m_menuAlvo > 0; }
    // "Abrir Whatsapp Web": the browser shown with the web client loaded, then the windows tiled.
    QCoro::Task<> btnNavegadorClick();
    // Shows the browser window (in its frame, or on its own when made independent).
    void mostrarNavegador();
    // "Extrair Contatos": the numbers the web client shows go into the sender window's list.
    QCoro::Task<> extracaoBrutaTelefones();
    // True when, without "(", ")", "+", blanks, "-" and ".", only digits remain.
    static bool ehNumero(const QString &valor);
    void btnOrganizarClick();
    void SpeedButton3Click();
    void fecharMenuLateral();
    // Ends the program the way closing the main window does.
    void encerrarPrograma();
    // SIGTERM, SIGHUP, SIGINT: the program ends without asking anything.
    void encerrarPorSinal();

    // The pause helper every wait of the program uses.
    QCoro::Task<> pausarSegundos(double segundos);

    TfrmWhatsBasic *frmWhatsBasic() const { return m_frmWhatsBasic; }
    QMdiArea *mdiArea() const { return m_mdi; }
    QMdiSubWindow *janelaEnvio() const { return m_subEnvio; }
    QMdiSubWindow *janelaNavegador() const { return m_subNavegador; }
    // True once the close handshake with the browser has finished.
    bool navegadorFechado() const { return m_navegadorFechado; }

    QWidget *pnBarraComandos = nullptr;
    QToolButton *btnMenu = nullptr;
    QToolButton *btnContatos = nullptr;
    QToolButton *btnDados = nullptr;
    QToolButton *btnNavegador = nullptr;
    QToolButton *btnOrganizar = nullptr;
    QToolButton *SpeedButton3 = nullptr;
    QLabel *lbAtualizacao = nullptr;
    QFrame *splitv = nullptr;
    QToolButton *btnConfig = nullptr;
    QToolButton *btnSobre = nullptr;
    QToolButton *btnTutorial = nullptr;
    QToolButton *btnPombalestro = nullptr;
    QWidget *grpModulos = nullptr;
    QMenu *popTutoriais = nullptr;

    // Opens a dropped list file in the sender window, as its "Abrir" opens a chosen one.
    std::function<void(const QString &caminho)> importarLista;
    // Opens a web address in the user's browser; tests replace it.
    std::function<bool(const QUrl &)> abrirEndereco;
    // Fixes the browser window's geometry for the configured click points.
    std::function<void()> travarJanelaWhatsapp;
    // The browser window at 910 pixels wide with a page area exactly 514 high, top right.
    void travarJanelaNavegador();
    // The same for a check of the configuration: what it returns gives the browser back its own
    // place, size and borders.
    std::function<void()> travarJanelaNavegadorComVolta();
    // Shows the browser and loads the web client.
    QCoro::Task<> abrirWhatsappWeb();
    // "Validar números": a validation run of the sender window's list.
    QCoro::Task<> btnDadosClick();
    // The browser's page area takes no clicks or keys of the user (the run's own still arrive).
    void habilitarNavegador(bool habilitado);
    // The development notes shown with the sender window (the last one created).
    QWidget *notasOnline() const { return m_notas; }
    // A click on the update notice.
    std::function<void()> aoClicarAtualizacao;

protected:
    void closeEvent(QCloseEvent *evento) override;
    void dragEnterEvent(QDragEnterEvent *evento) override;
    void dropEvent(QDropEvent *evento) override;
    void resizeEvent(QResizeEvent *evento) override;
    bool eventFilter(QObject *alvo, QEvent *evento) override;

private:
    void FormCreate();
    void montarBarraComandos();
    void montarMenuLateral(QWidget *centro);
    void abrirNotasOnline();
    // Writes into the sender window's log what the start added to the user's settings.
    void registrarConfiguracoesNovas();
    void animarMenuLateral();
    QMdiSubWindow *subjanelaDo(QWidget *janela);

    Aplicativo &m_app;
    QMdiArea *m_mdi = nullptr;
    QPointer<TfrmWhatsBasic> m_frmWhatsBasic;
    QPointer<QMdiSubWindow> m_subEnvio;
    QPointer<QMdiSubWindow> m_subNavegador;
    bool m_navegadorFechado = false;
    bool m_encerrandoPorSinal = false;
    bool m_configNovasNoLog = false;
    QPointer<QWidget> m_notas;
    QObject *m_bloqueioNavegador = nullptr;
    int m_menuAlvo = 0;
    int m_menuLargura = 0;
    bool m_animando = false;
};
