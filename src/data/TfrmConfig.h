#pragma once

#include <QDialog>
#include <QModelIndex>
#include <functional>

class CLNegConfig;
class GradeConfig;
class Mensagens;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;
class TdtmPrincipal;

// Configurações: the registry's rows in a grid with a navigator, the category drop-down and the
// name filter, "Salvar e fechar" and "Restaurar padrão". Its rows and rules are CLNegConfig's.
class TfrmConfig : public QDialog
{
    Q_OBJECT

public:
    TfrmConfig(TdtmPrincipal &dtmPrincipal, Mensagens &mensagens, QWidget *parent = nullptr);
    ~TfrmConfig() override;

    // The heading and the name of the configuration being edited.
    void setIniFile(const QString &titulo, const QString &nome);
    QString nomeConfiguracao() const { return m_nome; }

    CLNegConfig &gNegConfig() { return *m_neg; }

    void loadCategorias();
    void atualizarCategorias();
    void filtrarConfigs(const QString &categoria, const QString &valor);
    void desfazerFiltros();

    void cmbCategoriasChange(int indice);
    void btnExibirClick();
    void btnSalvarClick();
    void btnRestaurarClick();
    // A click on a cell of "valor" previews the point on the browser window.
    void dbgConfigCellClick(const QModelIndex &indice);
    void dbgConfigRowChange(const QModelIndex &atual, const QModelIndex &anterior);

    // The browser window's point marker, connected by whoever holds the browser window:
    // whether the browser window is visible, and showing its marker at a point of the page area.
    std::function<bool()> navegadorVisivel;
    std::function<void(int x, int y)> exibirPontoNavegador;

    QLabel *lbTitulo = nullptr;
    QComboBox *cmbCategorias = nullptr;
    QLineEdit *edtFiltro = nullptr;
    QPushButton *btnExibir = nullptr;
    QWidget *pnFiltro = nullptr;
    QPushButton *btnDesfazerFiltro = nullptr;
    QWidget *pnNavegacao = nullptr;
    QToolButton *btnPrimeiro = nullptr;
    QToolButton *btnAnterior = nullptr;
    QToolButton *btnProximo = nullptr;
    QToolButton *btnUltimo = nullptr;
    QToolButton *btnInserir = nullptr;
    QToolButton *btnExcluir = nullptr;
    QToolButton *btnEditar = nullptr;
    QToolButton *btnGravar = nullptr;
    QToolButton *btnCancelar = nullptr;
    QToolButton *btnAtualizar = nullptr;
    GradeConfig *dbgConfig = nullptr;
    QPushButton *btnSalvar = nullptr;
    QPushButton *btnRestaurar = nullptr;

protected:
    void showEvent(QShowEvent *evento) override;
    void hideEvent(QHideEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void FormCreate();
    void FormShow();
    void montarNavegacao();
    void irParaLinha(int linhaFiltro);
    int linhaAtual() const;
    void atualizarNavegacao();
    // Runs a navigator command; its failure is told in an error box.
    void executar(const std::function<void()> &comando);

    Mensagens &m_mensagens;
    CLNegConfig *m_neg = nullptr;
    QString m_nome;
    bool m_postando = false;
};
