#pragma once

#include "messaging/TfrmWhatsBasic.h"

#include <QHash>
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
class TfrmNavegador;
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
    // Files the program was given to open (its arguments, or a later start's): opened as a drop
    // on the list page, once the initial operations are done.
    void abrirArquivosDados(const QStringList &caminhos);
    // A later start on the same folders: this window comes to the front and opens its files.
    void atenderOutraCopia(const QStringList &caminhos);
    void trazerParaFrente();
    // Shows the notice of a newer build (hand pointer on the notice only).
    void mostrarAvisoAtualizacao();
    bool menuLateralAberto() const { return m_menuAlvo > 0; }
    // "Abrir Whatsapp Web": the browser shown with the web client loaded, then the windows tiled.
    QCoro::Task<> btnNavegadorClick();
    // Shows the browser window (in its frame, or on its own when made independent).
    void mostrarNavegador();
    // The browser window of an account after the first, made when first asked for and shown in
    // the frame; null when it cannot be made.
    TfrmNavegador *navegadorDaConta(const ContaEnvio &conta);
    // The same, for a run: the window is also put at the geometry the click points assume.
    Navegador *navegadorDaContaParaEnvio(const ContaEnvio &conta);
    void mostrarNavegadorDaConta(TfrmNavegador *navegador);
    // That account's window shown with the web client loaded (the first's is abrirWhatsappWeb).
    QCoro::Task<> abrirWhatsappWebDaConta(ContaEnvio conta);
    // "Abrir Whatsapp Web" of that account, from the button's menu: the same, then the windows tiled.
    QCoro::Task<> btnNavegadorDaContaClick(ContaEnvio conta);
    // The accounts of the send settings changed: the windows' titles, and the menu of "Abrir
    // Whatsapp Web" (only while there is more than one account).
    void atualizarContas();
    // Every browser page the user could click on: the first account's and the others'.
    QList<QWidget *> paginasDosNavegadores() const;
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
    // "Abrir Whatsapp Web" of each account, while there is more than one.
    QMenu *popContas = nullptr;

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
    std::function<void()> travarJanelaComVolta(TfrmNavegador *navegador);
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
    // Puts a browser's frame at 910 pixels wide with a page area exactly 514 high, `margem` pixels
    // from the frame's right edge.
    void travarJanela(QMdiSubWindow *sub, TfrmNavegador *navegador, int margem);
    int margemDe(TfrmNavegador *navegador) const;
    QHash<QString, QPointer<QMdiSubWindow>> m_subContas;

    Aplicativo &m_app;
    QMdiArea *m_mdi = nullptr;
    QPointer<TfrmWhatsBasic> m_frmWhatsBasic;
    QPointer<QMdiSubWindow> m_subEnvio;
    QPointer<QMdiSubWindow> m_subNavegador;
    bool m_navegadorFechado = false;
    bool m_encerrandoPorSinal = false;
    bool m_iniciado = false;
    QStringList m_arquivosAguardando;
    bool m_configNovasNoLog = false;
    QPointer<QWidget> m_notas;
    QObject *m_bloqueioNavegador = nullptr;
    int m_menuAlvo = 0;
    int m_menuLargura = 0;
    bool m_animando = false;
};
