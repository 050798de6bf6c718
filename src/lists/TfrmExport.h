#pragma once

#include "core/Pastas.h"
#include "lists/CLExportacao.h"

#include <QWidget>
#include <functional>

class AreaTransferencia;
class Mensagens;
class Progresso;
class TabelaContatos;
class TabelaContatosView;
class TfrmInput;
class QAbstractItemModel;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTimer;
class Seletores;

// "Exportação": a copy of some data in a table of its own, trimmed and written out as text,
// a ";" file, an HTML table or a workbook. Top-level, destroyed when closed.
class TfrmExport : public QWidget
{
    Q_OBJECT

public:
    // `frmInput` is the program's text viewer; without one the window makes its own.
    TfrmExport(Mensagens &mensagens, Seletores &seletores, Progresso &progresso, AreaTransferencia &areaTransferencia,
               Pastas pastas, TfrmInput *frmInput = nullptr, QWidget *parent = nullptr);
    ~TfrmExport() override;

    // Puts data from aGrid into gridDados; selecionados is handed on to CLExportacao.
    void carregarGrid(const TabelaContatos &aGrid, bool selecionados);
    // From the extracted-numbers view (a database view's model).
    void exibirDataset(const QAbstractItemModel &aGrid);
    void AutoSizeGrid(TabelaContatos &Grid);
    void SortStringGrid(int coluna);

    // Opens the utilities page. A column of 0 or more is preselected, while -1 means no
    // preference.
    void btnUtilitariosClick(int colunaPreescolhida = -1);
    void btnAbrirClick();
    void getGridText();
    // Both save methods pass the path and the silent flag on to gExportacao unchanged; the buttons
    // call them with silent false.
    void saveToText(const QString &arquivo, bool silent);
    void saveToHtml(const QString &arquivo, bool silent);
    void btnExcelClick();
    void btnExcluirColunasClick();
    void copiarColuna(int coluna);
    void atualizarStatus();

    // The desktop's door for the written files and their folders (a test records what it is given):
    // true when a program opened the address.
    std::function<bool(const QString &caminho)> abrirNoDesktop;

    // The window's working table and the model behind dbgDados.
    TabelaContatos *gridDados = nullptr;
    TabelaContatosView *dbgDados = nullptr;
    // Must stay declared ahead of m_pastas, because the constructor copies the folders here before
    // moving them there.
    CLExportacao gExportacao;
    // Zero-based column of the last header click or header menu, read by the menu's actions.
    int gCol = 0;

    QStackedWidget *pgPaginas = nullptr;
    QWidget *tsDados = nullptr;
    QWidget *tsColunas = nullptr;
    QWidget *tsUtilitarios = nullptr;
    QPushButton *btnUtilitarios = nullptr;
    QPushButton *btnAbrir = nullptr;
    QPushButton *btnExibirTexto = nullptr;
    QPushButton *btnSalvarTexto = nullptr;
    QPushButton *btnSalvarHtml = nullptr;
    QPushButton *btnExcel = nullptr;
    QPushButton *btnExcluirColunas = nullptr;
    QPushButton *btnFechar = nullptr;
    QMenu *mnCabecalho = nullptr;
    QListWidget *lstColunas = nullptr;
    QPushButton *btnSelecionarTodas = nullptr;
    QPushButton *btnExcluirSelecionadas = nullptr;
    QPushButton *btnCancelarColunas = nullptr;
    QComboBox *cmbColunas = nullptr;
    QPushButton *btnExcluirVazias = nullptr;
    QPushButton *btnEliminarRepetidos = nullptr;
    QPushButton *btnSubstituir = nullptr;
    QLineEdit *edtTextoI = nullptr;
    QLineEdit *edtTextoF = nullptr;
    QPushButton *btnVoltar = nullptr;
    QLabel *pnPos = nullptr;
    QLabel *pnQtd = nullptr;
    QTimer *tmStatus = nullptr;

private:
    void criarPaginaDados();
    void criarPaginaColunas();
    void criarPaginaUtilitarios();
    void utilidade(CLExportacao::Utilidade qual);

    Mensagens &m_mensagens;
    Seletores &m_seletores;
    Progresso &m_progresso;
    AreaTransferencia &m_areaTransferencia;
    Pastas m_pastas;
    // The viewer in use, either borrowed or the window's own.
    TfrmInput *m_frmInput = nullptr;
    // Set only when the window had to create its viewer; null when one was passed in.
    TfrmInput *m_frmInputProprio = nullptr;
};
