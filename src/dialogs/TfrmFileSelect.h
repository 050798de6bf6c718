#pragma once

#include "core/Relogio.h"
#include "dialogs/ListagemPasta.h"

#include <QDialog>
#include <functional>

class Mensagens;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QPushButton;
class QWidget;

// Selecionar arquivo: lists one folder and returns one or several chosen files. One instance
// lives for the whole run; closing only hides it, so it keeps its folder, pattern and sort.
class TfrmFileSelect : public QDialog
{
    Q_OBJECT

public:
    static constexpr int intervaloBuscaMs = 500;

    TfrmFileSelect(Relogio &relogio, Mensagens &mensagens, QWidget *parent = nullptr);
    ~TfrmFileSelect() override;

    void exibirArquivos(QString aPath, const QString &aExtension, const QString &aFiltro, bool multiselect);
    // The checked entries' full paths, one per line, in list order (multiple selection only).
    QString getSelectedFiles() const;
    // Sorts the list by a column (0 to 2), as a click on its title after choosing the direction.
    void ordenarPor(int coluna, bool descending);
    // A click on a column title: the same column again reverses, another sorts ascending.
    void colunaClicada(int coluna);
    void subirPasta();
    void abrirDigitada();
    void abrirDeOutroLocal();
    void padraoEscolhido(int indice);
    void buscaDigitada();
    const QList<EntradaArquivo> &entradas() const { return m_entradas; }

    QString gPath;
    QString gExtension;
    QString gFiltro;
    bool gMultiSelect = false;
    QString gArquivo;
    int SortedColumn = 0;
    bool Descending = false;

    QLabel *lbTitulo = nullptr;
    QLineEdit *edtBusca = nullptr;
    QToolButton *btnSubir = nullptr;
    QToolButton *btnOutroLocal = nullptr;
    QLineEdit *edtPath = nullptr;
    QComboBox *cmbPadrao = nullptr;
    QToolButton *btnAbrirPasta = nullptr;
    QTreeWidget *lvArquivos = nullptr;
    QWidget *pnSelecionado = nullptr;
    QLineEdit *edtSelecionado = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancelar = nullptr;

    // The system's pickers, replaceable so that a test can answer them.
    std::function<QString(TfrmFileSelect &)> escolherArquivoExterno;
    std::function<QString(TfrmFileSelect &)> escolherPasta;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void showEvent(QShowEvent *evento) override;

private:
    void preencherLista();
    void itemAtualMudou(QTreeWidgetItem *atual);
    void itemDuploClique(QTreeWidgetItem *item);
    bool comCaixas() const;

    Relogio &m_relogio;
    Mensagens &m_mensagens;
    QList<EntradaArquivo> m_entradas;
    bool m_caixas = false;
    Relogio::Id m_busca = 0;
    QTreeWidgetItem *m_ultimoAtual = nullptr;
    bool m_preenchendo = false;
};
