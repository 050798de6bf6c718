#pragma once

#include "core/Pastas.h"
#include "lists/CLNegGrid.h"
#include "messaging/configuracao/ContaEnvio.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

class AreaTransferencia;
class CLEnvioMensagens;
class DiarioEnvio;
class LogGeral;
class Navegador;
class QLabel;
class QProgressBar;
class Registro;
class TfrmConfigEnvio;
class Mensagens;
class PaginaLog;
class PaginaMensagem;
class Relogio;
class GestosTabelaContatos;
class Mensagens;
class Progresso;
class Seletores;
struct Pastas;
class TabelaContatos;
class TabelaContatosView;
class TfrmInput;
class TfrmListaExclusao;
class QAction;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTabWidget;
class QToolButton;

// The messaging module's window: the contact list to send to, the message and the run log.
class TfrmWhatsBasic : public QWidget
{
    Q_OBJECT

public:
    TfrmWhatsBasic(Mensagens &mensagens, Seletores &seletores, Progresso &progresso, AreaTransferencia &areaTransferencia,
                   Relogio &relogio, Pastas pastas, QWidget *parent = nullptr);
    ~TfrmWhatsBasic() override;

    // "Nova": an empty list (asks first when the list was edited).
    void btnNovaListaClick();
    // "Abrir": choose list files and read them, asking whether the first line names the columns.
    void btnAbrirGridClick();
    // A list file dropped on the main window while the list page is shown: opened as "Abrir"
    // opens the one file chosen (it asks first when the list was edited, tidies the rows and asks
    // whether the first line names the columns); a file that cannot be read leaves the list, its
    // file name and its edits as they were.
    void abrirArquivoSolto(const QString &arquivo);
    // "Salvar": the list back into the file it came from (";" between cells); a list without a
    // text file of its own is saved as with "Salvar como".
    void btnSalvarGridClick();
    // "Salvar como": the list under a name the user chooses.
    void btnSalvarComoClick();
    // "Salvar as alterações da lista?" when the list was edited: false when the user cancels or the
    // save did not happen, so the caller must not go on.
    bool salvarAlteracoesSeNecessario();
    // Outcomes the list's journal holds and the list lacks are offered back; when the journal is
    // newer than the list's file, its state for every row it speaks of. A list with no journal
    // by its path takes the journal whose rows it holds (renamed, moved or copied outside).
    void oferecerRestauracao();
    // At start: when the last run did not end cleanly, offers to open its list and restore.
    void verificarEnvioInterrompido();
    // The program is leaving and has already asked (or must not ask: a logout): closing asks nothing.
    void dispensarPerguntaAoFechar() { m_fecharSemPerguntar = true; }
    // Opening chosen files, as "Abrir" does after the chooser.
    void abrirListas(const QStringList &arquivos);
    // "Editar": shows or hides the editing panel.
    void btnEditarClick();
    // The toolbar's delete button.
    void btnExcluirClick();
    // "Exportar": the export window on a copy of the list, or of the selection when it spans
    // more than one cell.
    void btnExportarClick();
    void btnEdicaoMassaClick();
    void btnFundirColunasClick();
    void btnListaExclusaoClick();
    void atualizarStatusLista();

    TabelaContatos &tabela() { return *gridDados; }
    // The file the list on screen was read from (any format); empty for a list of no one file.
    const QString &arquivoDaLista() const { return m_arquivoOrigem; }
    // Appends one line to the run log ("Log" page) in colour `cor` (CorLog).
    void setLogGeral(const QString &mensagem, int cor);
    // The message document's check before the send settings open (silent abort when it fails).
    void verificarMensagem();
    // True while the "Lista de envio" page is in front.
    bool mostraListaDeEnvio() const;
    // False while a long command (an import, a sort, an extraction) works on the list.
    bool listaLivre() const;
    // The one question every list-changing command asks first: false (the user is told) while a
    // run holds the list.
    bool listaLivreParaAlterar();

    CLNegGrid gNegGrid;
    TabelaContatos *gridDados = nullptr;
    QString gGridFile;
    LogGeral *gLog = nullptr;

    QStackedWidget *pgPrincipal = nullptr;
    QWidget *tsEnvio = nullptr;
    QTabWidget *pgEnvio = nullptr;
    QWidget *tsLista = nullptr;
    QWidget *tsMensagem = nullptr;
    QWidget *tsLog = nullptr;
    TabelaContatosView *dbgDados = nullptr;
    GestosTabelaContatos *gGestos = nullptr;
    QToolButton *btnEditar = nullptr;
    QToolButton *btnNovaLista = nullptr;
    PaginaMensagem *pgMensagem = nullptr;
    PaginaLog *pgLog = nullptr;
    QToolButton *btnAbrirGrid = nullptr;
    QToolButton *btnSalvarGrid = nullptr;
    QAction *acSalvarComo = nullptr;
    QToolButton *btnCopiar = nullptr;
    QToolButton *btnColar = nullptr;
    QToolButton *btnExcluir = nullptr;
    QToolButton *btnExportar = nullptr;
    QScrollArea *pnEdicao = nullptr;
    QGroupBox *grpFuncoesGerais = nullptr;
    QGroupBox *grpColunas = nullptr;
    // Filled by the number commands' own widget.
    QGroupBox *grpAjusteNumeros = nullptr;
    QGroupBox *grpUtilitarios = nullptr;
    QPushButton *btnSelecionarTudo = nullptr;
    QPushButton *btnCopiarSelecao = nullptr;
    QPushButton *btnColarSelecao = nullptr;
    QPushButton *btnCopiarColuna = nullptr;
    QPushButton *btnAjustarLargura = nullptr;
    QPushButton *btnNovaColuna = nullptr;
    QPushButton *btnExcluirColuna = nullptr;
    QPushButton *btnTrocarPosicao = nullptr;
    QPushButton *btnDuplicarColuna = nullptr;
    QPushButton *btnEdicaoMassa = nullptr;
    QPushButton *btnFundirColunas = nullptr;
    QPushButton *btnListaExclusao = nullptr;
    // The program's single instances, given by the main window (absent in some tests).
    TfrmListaExclusao *frmListaExclusao = nullptr;
    TfrmInput *frmInput = nullptr;
    // "Desfazer" (Ctrl+Z anywhere on the list page): the list as it was before the last command
    // that changed it; greyed out while there is nothing to take back or a run holds the list.
    QAction *acDesfazer = nullptr;
    void desfazerClick();
    QAction *acPrimeiraLinha = nullptr;
    // "Adicionar à lista de não contatar": the numbers of the selected rows.
    QAction *acNaoContatar = nullptr;
    void adicionarNaoContatarClick();
    QPlainTextEdit *mmoMensagem = nullptr;
    QLabel *lbStatusLista = nullptr;
    class QTimer *tmMonitores = nullptr;
    QLabel *lbDica = nullptr;

    // The run: strip, notice bars and entry points.
    struct LigacaoEnvio
    {
        Navegador *navegador = nullptr;
        Registro *registro = nullptr;
        TfrmConfigEnvio *configEnvio = nullptr;
        std::function<void()> travarJanelaWhatsapp;
        std::function<void()> abrirWhatsappWeb;
        std::function<void(bool)> habilitarNavegador;
        // The browser door of an account other than the first (its window made when first asked
        // for; null when it cannot be), and "Abrir Whatsapp Web" in that account's window. The
        // first account's door is `navegador` and its opening `abrirWhatsappWeb`.
        std::function<Navegador *(const ContaEnvio &)> navegadorDaConta;
        std::function<void(const ContaEnvio &)> abrirWhatsappWebDaConta;
    };
    // Connects the send run to the browser, the registry and the send settings (once).
    void ligarEnvio(const LigacaoEnvio &ligacao);
    CLEnvioMensagens *envio() const { return gEnvio.get(); }
    // The send button: the document's check, then the send settings with their start button.
    void btnEnviarClick();
    // "Pré-visualizar envio": what the run would do with every row, nothing sent.
    void btnPrevisualizarClick();
    // A send run, as the send settings start it.
    QCoro::Task<> iniciarEnvioMensagens();
    // "Validar números" of the main window.
    QCoro::Task<> validarNumeros();
    // "Verificar respostas": the conversations of the contacts a run served are read again.
    QCoro::Task<> verificarRespostas();
    void btnCancelarEnvioClick();
    void btnResetarClick();
    // The condition notice bar follows the send settings.
    void atualizarBarraCondicao();

    QWidget *pnJanela = nullptr;
    QToolButton *btnRestaurar = nullptr;
    QToolButton *btnMinimizar = nullptr;
    QLabel *pnCondicao = nullptr;
    QLabel *pnCancelando = nullptr;
    QPushButton *pnStatusEnvio = nullptr;
    QWidget *pnEnvio = nullptr;
    QPushButton *btnEnviar = nullptr;
    QPushButton *btnPrevisualizar = nullptr;
    QPushButton *btnVerificarRespostas = nullptr;
    QPushButton *btnCancelarEnvio = nullptr;
    QWidget *pnProgresso = nullptr;
    QLabel *lbProgresso = nullptr;
    QProgressBar *gauge = nullptr;
    QLabel *lbVerConfiguracoes = nullptr;
    QToolButton *btnResetar = nullptr;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void showEvent(QShowEvent *evento) override;
    // Closing asks to save an edited list first ("Cancelar" keeps the window).
    void closeEvent(QCloseEvent *evento) override;

private:
    void criarFaixaEnvio();
    void criarPaginaLista();
    void mostrarFaixaExecucao(bool executando, const QString &legenda);
    QCoro::Task<> executar(bool validacao, bool respostas = false);
    // The check the option "verificar respostas N minutos depois do fim do envio" has scheduled.
    quint64 m_verificacaoAgendada = 0;
    void marcarEditada();
    // After "Abrir" or a drop: the file "Salvar" proposes and the edited flag, from what was read.
    void lembrarArquivoAberto(CLNegGrid::ResultadoAbrir r, const QStringList &arquivos);
    // While a run holds the list, the commands that would change it are greyed out.
    void aplicarTravaLista(bool travada);

    Mensagens &m_mensagens;
    Seletores &m_seletores;
    Progresso &m_progresso;
    AreaTransferencia &m_areaTransferencia;
    Pastas m_pastas;
    Relogio &m_relogio;
    std::unique_ptr<CLEnvioMensagens> gEnvio;
    TfrmConfigEnvio *m_configEnvio = nullptr;
    QPointer<QWidget> m_moldura;
    // The file the list was read from (any format): its journal.
    QString m_arquivoOrigem;
    // The journal of a list that had no file when it was sent.
    QString m_caminhoDiarioSemArquivo;
    bool m_fecharSemPerguntar = false;
    std::unique_ptr<DiarioEnvio> m_diario;
    bool m_cancelamentoPedido = false;
    void salvarEm(const QString &caminho, bool perguntarSeExiste);
    QString caminhoDiario() const;
    QString marcadorEnvioEmCurso() const;
    // The journal of a list whose path has none, found by its rows and taken by the list.
    void adotarDiarioPelasLinhas();
    // The message document the journal's last run used, found by oferecerRestauracao.
    QString m_documentoDoDiario;
    // After a crash, the message document of the interrupted run is opened again.
    void reabrirDocumentoDoEnvio();
    // Records a reset in the list's journal; false (told in the log, and in a box when `caixa`)
    // when it could not be: the reset must not be done.
    bool registrarReset(bool caixa);
    // Why the list's journal cannot be read, for the log and the box before a run.
    QString textoDiarioIlegivel(const QString &caminho, const QString &falha) const;
    QList<QPointer<QWidget>> m_comandosQueAlteram;
};
