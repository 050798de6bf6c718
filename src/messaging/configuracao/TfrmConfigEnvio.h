#pragma once

#include "core/Pastas.h"
#include "messaging/configuracao/AgendaEnvio.h"
#include "messaging/documento/BlocosMensagem.h"
#include "messaging/documento/CamposEnvio.h"
#include "messaging/configuracao/ConfigEnvio.h"

#include <QDialog>
#include <QHash>
#include <QSet>
#include <QPointer>
#include <array>
#include <functional>

class CLNegGrid;
class Mensagens;
class Relogio;
class TabelaContatos;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTableWidget;
class QTableWidgetItem;
class QToolButton;
class QWidget;

// Configurações de envio: the settings a run reads, "fconfigenvio.txt", and the start of a run
// (at once, at a chosen moment, or repeated).
class TfrmConfigEnvio : public QDialog
{
    Q_OBJECT

public:
    static inline const QString arquivoConfig = QStringLiteral("fconfigenvio.txt");

    TfrmConfigEnvio(Relogio &relogio, Mensagens &mensagens, Pastas pastas, QWidget *parent = nullptr);
    ~TfrmConfigEnvio() override;

    // The sender window's list (for the condition's columns and "Resetar envio") and its
    // message document (for the ghost-mode indicator).
    void ligarEnvio(TabelaContatos *tabela, CLNegGrid *negGrid, std::function<QString()> documento);

    ConfigEnvio &config() { return gConfig; }
    AgendaEnvio &agenda() { return gAgenda; }

    // What the sender window's send button does once the document passed its check: the window
    // with the start button, the date of today and the hour and minute of now.
    void exibirParaEnvio();
    // Shows the window on one of its pages (the pause notice bar opens the third).
    void exibirPagina(int pagina);

    void loadConfig();
    void saveConfig();
    void checkStatus();
    bool podeEnviarHora(int hora) const { return gConfig.podeEnviarHora(hora); }
    void showStatus(const QString &texto) { gAgenda.showStatus(texto); }
    // While a run goes, the window says that it cannot change that run.
    void setEnvioEmCurso(bool emCurso);
    void updateModoFantasma();
    void atualizarEstimativa();
    void img2Click();
    void btnCancelarAgendamentosClick();
    // "Contas": the accounts a run sends from, one row each; the first row is the pace of the
    // first page. Ids of removed accounts are never given again.
    static constexpr int paginaContas = 3;
    void btnAdicionarContaClick();
    void btnRemoverContaClick();
    void preencherContas();

    QStackedWidget *pgPaginas = nullptr;
    QCheckBox *ckbCodPais = nullptr;
    QLineEdit *edtCodPais = nullptr;
    QLabel *lbNotaCodPais = nullptr;
    QRadioButton *rdbSeContatoExistir = nullptr;
    QRadioButton *rdbForcar = nullptr;
    QRadioButton *rdbTentarLocalizar = nullptr;
    // "Pausa entre contatos: de edtPausa a edtPausaAte segundos"
    QLineEdit *edtPausa = nullptr;
    QLineEdit *edtPausaAte = nullptr;
    QLineEdit *edtPausaSistema = nullptr;
    QLineEdit *edtMinutosReconexao = nullptr;
    QCheckBox *ckbVerificarRespostas = nullptr;
    QLineEdit *edtMinutosRespostas = nullptr;
    QCheckBox *ckbNonoDigito = nullptr;
    // "A cada N envios, pausa de X a Y minutos"
    QCheckBox *ckbPausaProgramada = nullptr;
    QLineEdit *edtACadaDe = nullptr;
    QLineEdit *edtACadaAte = nullptr;
    QLineEdit *edtMinutosPausaDe = nullptr;
    QLineEdit *edtMinutosPausaAte = nullptr;
    // "No máximo N envios por dia"
    QLineEdit *edtLimiteDiario = nullptr;
    QCheckBox *ckbLimiteEncerra = nullptr;
    // What the pace means for the list, and the warning when it is risky.
    QLabel *lbEstimativa = nullptr;
    QLabel *lbRiscoRitmo = nullptr;
    QLabel *lbModoFantasma = nullptr;
    QLabel *lbSemModoFantasma = nullptr;
    QPushButton *btnFiltros = nullptr;
    QPushButton *btnAgendamento = nullptr;
    QPushButton *btnContas = nullptr;
    QTableWidget *tbContas = nullptr;
    QPushButton *btnAdicionarConta = nullptr;
    QPushButton *btnRemoverConta = nullptr;
    QPushButton *img2 = nullptr;
    QPushButton *btnCancelarAgendamentos = nullptr;
    QLabel *pnStatus = nullptr;

    QRadioButton *rdbNaoCondicionar = nullptr;
    QRadioButton *rdbCondicionar = nullptr;
    QWidget *pnCondicao = nullptr;
    QComboBox *cmbColuna = nullptr;
    QLineEdit *edtValor = nullptr;
    QCheckBox *ckbForcarCondicao = nullptr;

    QCheckBox *togleHora = nullptr;
    QDateEdit *dtpData = nullptr;
    QLineEdit *edtHora = nullptr;
    QLineEdit *edtMinutos = nullptr;
    QCheckBox *togleRepetir = nullptr;
    QWidget *pnRepetir = nullptr;
    QLineEdit *edtRepeticoes = nullptr;
    QLineEdit *edtTempoMinutos = nullptr;
    std::array<QCheckBox *, 24> ckbHoras{};
    QLabel *lbErroAgendamento = nullptr;

Q_SIGNALS:
    // The sender window's pause notice bar (pnStatusEnvio); empty hides it.
    void statusEnvioMudou(const QString &texto);
    // A line for the run log (setLogGeral).
    void log(const QString &mensagem, int cor);

protected:
    void showEvent(QShowEvent *evento) override;
    void hideEvent(QHideEvent *evento) override;
    void mousePressEvent(QMouseEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

    QLabel *pnEnvioEmCurso = nullptr;

private:
    bool m_envioEmCurso = false;
    QWidget *montarPrincipal();
    QWidget *montarRitmo(QWidget *pai);
    QWidget *montarCondicao();
    QWidget *montarAvancadas();
    QWidget *montarContas();
    void tbContasItemChanged(QTableWidgetItem *item);
    void atualizarBotoesContas();
    // The account folders under the data folder, whose identifiers a new account must not take.
    QSet<QString> idsOcupados() const;
    bool m_preenchendoContas = false;
    QToolButton *ajuda(const QString &texto);
    void paraControles();
    void povoarColunas();
    void marcarChave(QCheckBox *chave);
    void resetarEnvio();
    void mostrarAjudaFantasma();
    // Number fields: leaving one with a text its rule refuses tells the user why and puts back the
    // last text it accepted.
    struct CampoNumero
    {
        QLineEdit *edt;
        CamposEnvio::Campo campo;
        QString ConfigEnvio::*valor;
    };
    QList<CampoNumero> camposNumero() const;
    void conferirCampo(const CampoNumero &campo);
    // A setting put in by the file or by the window itself becomes the field's last accepted text;
    // one the field's rule refuses (a hand-edited file) gives way to the last accepted text.
    void aceitarDaConfig(const CampoNumero &campo);
    // The other end of a "de A a B" range the field belongs to.
    struct Faixa
    {
        QLineEdit *de = nullptr;
        QLineEdit *ate = nullptr;
        CamposEnvio::Campo campo = CamposEnvio::Campo::Pausa;
    };
    Faixa faixaDe(QLineEdit *edt) const;
    // Contacts the estimate counts: the list's rows still to process (1.000 for an empty list).
    int m_contatosEstimados = 1000;
    void contarParaEstimativa();
    bool m_ritmoInicialAplicado = false;
    QList<BlocosMensagem::Bloco> m_blocosEstimados;

    Relogio &m_relogio;
    Mensagens &m_mensagens;
    Pastas m_pastas;
    ConfigEnvio gConfig;
    AgendaEnvio gAgenda;
    QPointer<TabelaContatos> m_tabela;
    CLNegGrid *m_negGrid = nullptr;
    std::function<QString()> m_documento;
    QHash<QLineEdit *, QString> m_ultimoAceito;
    bool m_conferindo = false;
};
