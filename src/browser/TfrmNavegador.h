#pragma once

#include "browser/CLNegNavegador.h"
#include "browser/MotorNavegador.h"
#include "browser/VerificacaoConfig.h"

#include <QPointer>
#include <QWidget>
#include <atomic>
#include <memory>

class AreaTransferencia;
class ClienteTreino;
class MarcadorPonto;
class Mensagens;
class PaginaNavegador;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QTabWidget;
class QTimer;
class QToolButton;
class QWebEngineProfile;
class QWebEngineView;
class Registro;
class Relogio;
class TfrmVerificacaoConfig;

// Navegador Web: the window that hosts the web client. Every page operation of the program goes
// through it (gNegNavegador holds their rules); the profile keeps its storage and cache in the
// folder "cache" beside the executable, so the login survives restarts. Each account after the
// first has a window of its own, with a profile of its own (NavegadoresContas).
class TfrmNavegador : public QWidget, public MotorNavegador
{
    Q_OBJECT

public:
    // The page the browser opens first: the practice client, which works without a network.
    static QString enderecoInicial();
    static constexpr const char *textoRender = "Chrome Legacy Window";

    // The first account's profile, "pombalestro".
    static inline const QString perfilPrincipal = QStringLiteral("pombalestro");

    TfrmNavegador(const QString &pastaCache, Relogio &relogio, Mensagens &mensagens,
                  AreaTransferencia &areaTransferencia, QWidget *parent = nullptr);
    // A window on the profile `nomePerfil` (storage and cache in `pastaCache`): two windows on two
    // profiles share no cookies or storage, so each keeps its own login.
    TfrmNavegador(const QString &pastaCache, const QString &nomePerfil, Relogio &relogio, Mensagens &mensagens,
                  AreaTransferencia &areaTransferencia, QWidget *parent = nullptr);
    ~TfrmNavegador() override;

    // The door the runs use.
    Navegador &navegador() { return *gNegNavegador; }

    QCoro::Task<> navegar(QString url, bool calibrar) { return gNegNavegador->navegar(std::move(url), calibrar); }
    QCoro::Task<QString> getTexto() { return gNegNavegador->getTexto(); }
    QCoro::Task<QString> getFonte(int alcance, int pausaExtra) { return gNegNavegador->getFonte(alcance, pausaExtra); }
    QCoro::Task<QString> pausar(QString valor) { return gNegNavegador->pausar(std::move(valor)); }
    QObject *getNavegadorHandle2() const { return descobrirRender(); }
    void hitEsc() { gNegNavegador->hitEsc(); }
    void navegadorTeclarEsc() { gNegNavegador->navegadorTeclarEsc(); }

    // Normal state, shown, focused.
    void exibir();
    // Normal state, `largura` wide, 900 high, at the top; with `centralizar`, centred on the main window.
    void posicionarNavegador(bool centralizar, int largura);
    // Asks the browser to close, once; FCanClose is set when it has.
    void fecharNavegador();
    // The configuration editor's preview of a click point value: marker and point field show it;
    // a value that is not a click point is ignored.
    void mostrarPonto(const QString &valor);
    // The account this window serves (`id` empty for the first): the title names it (`nome` empty
    // keeps "Navegador Web"), and the practice client tells its recorder.
    void setConta(const QString &id, const QString &nome);
    QString idConta() const { return m_idConta; }

    // Window commands.
    QCoro::Task<> GoBtnClick();
    void btnVoltarClick();
    void SpeedButton1Click();
    void btnOpcoesClick();
    QCoro::Task<> mnuExibirFonteClick();
    QCoro::Task<> mnuObterTextoClick();
    void mnuPosicaoMouseClick();
    void mnuJanelaIndependenteClick();
    QCoro::Task<> mnuClienteTreinoClick();
    void mnuVerificarConfigClick();

    // Where "Verificar configuração" reads the click points and page texts.
    void setRegistro(Registro *registro) { m_registro = registro; }
    // Reads category "whatsapp" and the page shown now and hands the judged rows to `pronto`
    // (later, from the event loop). Changes no value.
    void verificarConfiguracao(std::function<void(QList<VerificacaoConfig::LinhaVerificacao>)> pronto);
    // Puts the window at the fixed geometry a run uses (the main window sets it), so that
    // "Verificar configuração" checks the points where a run clicks them; what it returns puts the
    // window back where it was once the page has been read.
    std::function<std::function<void()>()> travarGeometriaDoEnvio;
    void SpeedButton2Click();
    void tmScrollTimer();

    QWebEngineView *view() const { return CEFWindowParent1; }
    QWebEngineProfile *perfil() const { return m_perfil; }
    PaginaNavegador *pagina() const { return m_pagina; }
    // The practice web client the window serves (its rehearsal settings).
    ClienteTreino *clienteTreino() const { return m_treino; }
    int alturaBarraEndereco() const;

    // MotorNavegador
    bool motorIniciado() const override;
    QString enderecoQuadroPrincipal() const override;
    void carregar(const QString &url) override;
    void mostrarEndereco(const QString &url) override;
    void pedirTexto(ReceptorTextoPtr receptor) override;
    void pedirFonte(ReceptorTextoPtr receptor) override;
    void pedirCampo(int x, int y, ReceptorTextoPtr receptor) override;
    void fixarAlturaNavegador(int altura) override;
    void preencherPainel() override;
    QObject *descobrirRender() const override;
    void postarMouse(QObject *render, bool pressionar, int x, int y) override;
    void postarCaractere(QObject *render, int codigo) override;
    void teclaSistema(int tecla, int modificadores, bool pressionar, const QString &texto) override;
    void moverMarcador(int x, int y) override;
    void colarNoQuadro() override;
    void selecionarTudoNoQuadro() override;
    void recortarNoQuadro() override;
    void voltarHistorico() override;
    void processarMensagens() override;

    std::atomic_bool gIniciou{false};
    std::atomic_bool FCanClose{false};
    std::atomic_bool FClosing{false};

    std::unique_ptr<CLNegNavegador> gNegNavegador;

    QTabWidget *pgMain = nullptr;
    QWidget *TabSheet1 = nullptr;
    QWidget *TabSheet2 = nullptr;
    QWidget *AddressPnl = nullptr;
    QWidget *pnNavegador = nullptr;
    QWebEngineView *CEFWindowParent1 = nullptr;
    QToolButton *btnVoltar = nullptr;
    QLineEdit *edtUrl = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QToolButton *btnReload = nullptr;
    QToolButton *GoBtn = nullptr;
    QToolButton *btnOpcoes = nullptr;
    QPlainTextEdit *mmoFonte = nullptr;
    QWidget *pnStatus = nullptr;
    QLabel *pnStNavegador = nullptr;
    QLabel *lbTamanho = nullptr;
    QLineEdit *edtMouse = nullptr;
    QCheckBox *ckbRolarBaixo = nullptr;
    QToolButton *SpeedButton2 = nullptr;
    MarcadorPonto *pnMouse = nullptr;
    QMenu *popOpcoes = nullptr;
    QAction *mnuExibirFonte = nullptr;
    QAction *mnuObterTexto = nullptr;
    QAction *mnuPosicaoMouse = nullptr;
    QAction *mnuJanelaIndependente = nullptr;
    QAction *mnuClienteTreino = nullptr;
    QAction *mnuVerificarConfig = nullptr;
    TfrmVerificacaoConfig *frmVerificacaoConfig = nullptr;
    QTimer *Timer1 = nullptr;
    QTimer *tmScroll = nullptr;

signals:
    // The window became active (the main window closes its side menu then).
    void ativada();

protected:
    void showEvent(QShowEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;
    void resizeEvent(QResizeEvent *evento) override;
    void changeEvent(QEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void montarJanela();
    void criarPerfil(const QString &pastaCache, const QString &nomePerfil);
    bool criarNavegador();
    void Timer1Timer();
    void pnMouseArrastado(QPoint posicao);
    bool responderAntesDeSair();

    QWebEngineProfile *m_perfil = nullptr;
    QString m_idConta;
    ClienteTreino *m_treino = nullptr;
    PaginaNavegador *m_pagina = nullptr;
    QPointer<QWidget> m_janelaPrincipal;
    Registro *m_registro = nullptr;
    int m_alturaFixa = 0;
    bool m_carregouUmaVez = false;
};
