#pragma once

#include "lists/LinhaCompacta.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

// A rectangle of cells, all bounds inclusive (column left..right, row top..bottom).
struct Selecao
{
    int left = 0;
    int top = 1;
    int right = 0;
    int bottom = 1;
    bool operator==(const Selecao &) const = default;
    bool umaCelula() const { return left == right && top == bottom; }
};

// The contact table: a rectangle of text cells whose row 0 holds the column names, plus the view
// state that list operations read and set (current cell, selection, editor, widths, visibility).
// It is the model of the table view, which shows row 0 as its header. Each row keeps its cells in
// one compact block (LinhaCompacta), so a list of a million rows costs no widget, item or string
// object per cell.
//
// Coordinates follow the list operations: cell(coluna, linha), rows counted with the header as 0.
class TabelaContatos : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int larguraPadrao = 64;

    explicit TabelaContatos(QObject *parent = nullptr);
    ~TabelaContatos() override;

    int ColCount() const { return m_colunas; }
    int RowCount() const { return static_cast<int>(m_linhas.size()); }
    // Growing adds blank cells; shrinking discards the cells that leave. Below 1 becomes 1.
    void setColCount(int valor);
    void setRowCount(int valor);

    // Empty text outside the table.
    QString celula(int coluna, int linha) const;
    // Ignored outside the table.
    void setCelula(int coluna, int linha, const QString &valor);

    // A whole row or column as one text per cell.
    QStringList linha(int linha) const;
    void setLinha(int linha, const QStringList &valores);
    QStringList coluna(int coluna) const;
    void setColuna(int coluna, const QStringList &valores);

    // Cells joined by CR LF, in column order.
    QString textoLinha(int linha) const;
    bool linhaEmBranco(int linha) const;
    // The header counts: a column is blank when its name and all its cells are.
    bool colunaEmBranco(int coluna) const;

    void excluirLinha(int linha);
    // Removes `quantidade` rows from `inicio` on in one step (never the header).
    void excluirLinhas(int inicio, int quantidade);
    // Puts the first data rows in a new order: row k+1 receives the row that was at ordem[k].
    // `ordem` is a permutation of 1..ordem.size() (at most RowCount()-1); the rows after those
    // stay in place; every row moves whole.
    void reordenarLinhas(const std::vector<int> &ordem);
    void inserirLinha(int antesDe);
    // Deleting the only column leaves one blank column.
    void excluirColuna(int coluna);
    void moverColuna(int de, int para);
    // Appends rows at the end (import); each row is cut or padded to ColCount.
    void adicionarLinhas(QList<QStringList> linhas);
    // Everything at once: header and rows, as an import or a rebuild leaves them.
    void substituirTudo(int colunas, QList<QStringList> linhas);

    // The same operations on rows already in their compact form, for the bulk operations: no
    // cell is copied into a string on the way.
    const LinhaCompacta &linhaCompacta(int linha) const;
    qsizetype comprimentoCelula(int coluna, int linha) const;
    void adicionarLinhas(std::vector<LinhaCompacta> linhas);
    // The same for rows in parts, one part after the other, moved into place on every core.
    void adicionarLinhas(std::vector<std::vector<LinhaCompacta>> partes);
    // The data rows become `linhas` (the header stays); no rows leaves one blank data row. Like
    // substituirTudo, both leave the selection on the current cell.
    void substituirLinhasDados(std::vector<LinhaCompacta> linhas);
    // The data rows become the rows `linhas` (indexes of data rows, each at most once) in that
    // order; the rows are moved, not copied. No rows leaves one blank data row.
    void manterLinhasDados(const std::vector<int> &linhas);
    // Removes, in one pass, every row inicio + k for which marcadas[k] is true (never the header);
    // the other rows keep their order. A table left without data rows keeps one blank row.
    void excluirLinhasMarcadas(int inicio, const QList<bool> &marcadas);
    // Empties one column in every data row at once (the rows on every core), with one change
    // notice for the whole column.
    void esvaziarColuna(int coluna);

    // View state.
    int Col() const { return m_col; }
    int Row() const { return m_row; }
    void setCelulaAtual(int coluna, int linha);
    Selecao selecao() const { return m_selecao; }
    void setSelecao(const Selecao &selecao);
    bool editorAtivo() const { return m_editorAtivo; }
    void setEditorAtivo(bool ativo);
    int larguraColuna(int coluna) const;
    void setLarguraColuna(int coluna, int largura);
    bool visivel() const { return m_visivel; }
    // Hiding stops every change notice; showing again refreshes the view once.
    void setVisivel(bool visivel);
    void pedirFoco() { Q_EMIT focoPedido(); }

    // Pixel width of a text in the view's font; the view installs its own measure.
    int larguraTexto(const QString &texto) const;
    void setMedidorTexto(std::function<int(const QString &)> medidor, int larguraMaximaCaractere = 0)
    {
        m_medidor = std::move(medidor);
        m_maximoCaractere = larguraMaximaCaractere;
    }
    // The widest character of the view's font: texts no longer than w / this need no measuring.
    int larguraMaximaCaractere() const;
    // The pixel width of the widest text of a column, header included (0 for none), or at least
    // `limite` once some text reaches it. Measuring (shaping) every text of a million rows takes
    // seconds, so only the texts whose estimated width could be the widest are measured.
    int maiorLarguraTexto(int coluna, int limite) const;
    // The same for every column, the rows read once for all of them.
    std::vector<int> maioresLargurasTexto(int limite) const;

    // Set by editing commands; cleared when the list is saved or replaced.
    bool editado() const { return m_editado; }
    void setEditado(bool editado);

    // Held by a run from its start to its end: nothing may change which contact a row is, where it
    // stands or which list is loaded. Commands ask CLNegGrid::listaLivre before acting; the view
    // offers no cell editor meanwhile. The run's own outcomes are written as usual.
    bool travada() const { return m_travada; }
    void setTravada(bool travada);
    // A command is rewriting the rows (see OperacaoNaTabela); the view edits nothing meanwhile.
    // A reading that keeps the events flowing (the widths measured on every core) holds it too,
    // so that no command changes the rows under its readers.
    bool emOperacao() const { return m_operacoes > 0; }
    void entrarOperacao() const { ++m_operacoes; }
    // The last one to end announces it from the event loop (`operacaoTerminou`), never from
    // inside the command that is ending.
    void sairOperacao() const;

    // "Desfazer", one level, on a table that offers it (the sender window's list). A command that
    // changes the list holds AlteracaoNaTabela (every OperacaoNaTabela does): its first change
    // keeps the table as it stood, its rows shared rather than copied, and desfazer() brings that
    // back. A change made outside every command (a run's outcome, an extraction's numbers, a list
    // opened or emptied) forgets what was kept, so nothing is ever taken back over it.
    // Off: nothing is kept and what was kept is forgotten.
    void setDesfazerAtivo(bool ativo);
    bool desfazerAtivo() const { return m_desfazerAtivo; }
    bool podeDesfazer() const { return m_desfazer != nullptr; }
    // The cells, names, column count and widths, current cell, selection and edited flag as the
    // last command found them (a save made since counts as an edit); false when nothing is kept.
    bool desfazer();
    void esquecerDesfazer();
    // See AlteracaoNaTabela.
    void entrarAlteracao() { ++m_alteracoes; }
    void sairAlteracao();

    // The view's model: rows 1.. of the table; row 0 is the horizontal header.
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

Q_SIGNALS:
    void celulaAtualMudou(int coluna, int linha);
    void selecaoMudou();
    void editorMudou(bool ativo);
    void larguraColunaMudou(int coluna, int largura);
    void visibilidadeMudou(bool visivel);
    void focoPedido();
    // A user edit through the view.
    void celulaEditada(int coluna, int linha);
    void travaMudou(bool travada);
    // No command is at work on the rows any more (see `sairOperacao`).
    void operacaoTerminou();
    void editadoMudou(bool editado);
    void desfazerMudou(bool podeDesfazer);

private:
    bool avisar() const { return m_visivel; }
    void inicioReset();
    void fimReset();
    void limitarPosicoes();
    // Called by every change of cells, rows or columns before it is made.
    void antesDeAlterar();
    // Whether the change now starting is the first of its command and keeps the table for
    // "Desfazer" (outside a command, what was kept is forgotten and false returned).
    bool vaiGuardarRetrato();
    // Keeps `linhas` (the rows as they are now, or copies of them) and the rest of the table.
    void guardarRetrato(std::vector<LinhaCompacta> linhas);
    struct Retrato;

    int m_colunas = 1;
    // Rows may be shorter than m_colunas: missing cells read as empty.
    // maiorLarguraTexto for the columns [de, ate).
    std::vector<int> largurasTexto(int de, int ate, int limite) const;
    std::vector<LinhaCompacta> m_linhas;
    QList<int> m_larguras;
    int m_col = 0;
    int m_row = 1;
    Selecao m_selecao;
    bool m_editorAtivo = false;
    bool m_visivel = true;
    bool m_editado = false;
    bool m_travada = false;
    mutable int m_operacoes = 0;
    bool m_desfazerAtivo = false;
    int m_alteracoes = 0;
    bool m_guardouNestaAlteracao = false;
    std::unique_ptr<Retrato> m_desfazer;
    std::function<int(const QString &)> m_medidor;
    int m_maximoCaractere = 0;
};
