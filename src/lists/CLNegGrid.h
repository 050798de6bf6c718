#pragma once

#include "core/MemoriaDisponivel.h"
#include "core/Pastas.h"
#include "lists/TextoDaLista.h"

#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class AreaTransferencia;
class TabelaContatos;
class Mensagens;
class Progresso;
class Seletores;

// The operations on a contact table. It holds no table of its own: every window that shows a
// table owns one of these (its gNegGrid) and passes its table in.
class CLNegGrid
{
public:
    using Par = QPair<QString, QString>; // name, value

    // Without progress window or clipboard: long operations run silently and copy/paste use a
    // clipboard of its own. Windows that edit lists pass every service.
    CLNegGrid(Mensagens &mensagens, Seletores &seletores);
    CLNegGrid(Mensagens &mensagens, Seletores &seletores, Progresso &progresso, AreaTransferencia &areaTransferencia,
              Pastas pastas);
    ~CLNegGrid();
    CLNegGrid(const CLNegGrid &) = delete;
    CLNegGrid &operator=(const CLNegGrid &) = delete;

    // Asked by every command that would add, remove, move or edit rows or columns, sort, or load
    // or replace the list: false (after telling the user) while a run holds the table or another
    // command is at work on its rows.
    bool listaLivre(const TabelaContatos &aGrid);
    static QString avisoListaTravada();
    static QString avisoListaEmOperacao();
    // "Desfazer": the list as it was before the last command that changed it (refused, like any
    // edit, while the list is not free). False when nothing was taken back.
    bool desfazer(TabelaContatos &aGrid);

    // Memory a list file takes for each of its bytes while it is read whole: the bytes, their
    // UTF-16 text (whole, or piece by piece on every core), the rows made from it and the
    // first line, decoded apart for the separator and the column count.
    static constexpr int fatorMemoriaLista = 5;
    // Where the machine's free memory is read before a list is read whole (the system's by
    // default; tests give a figure of their own).
    void setMemoriaDisponivel(MemoriaDisponivel::Fonte fonte) { m_memoriaDisponivel = std::move(fonte); }
    const MemoriaDisponivel::Fonte &memoriaDisponivel() const { return m_memoriaDisponivel; }

    enum class ResultadoAbrir { Lido, Falhou, Cancelado };
    // Reads a list file (delimited text, or the first sheet of an .xlsx or .ods workbook) after
    // the rows the table already holds (a reset table: from row 1). An empty `delimitador` means
    // detect it from the first line. A file that cannot be read leaves the table as it was.
    ResultadoAbrir abrirCSV(TabelaContatos &gGrid, const QString &filename, const QString &delimitador);
    // The "Abrir" command after the files were chosen: every file is read first, and only when
    // all could be the table is reset, filled, tidied and the header question asked; Falhou (the
    // table untouched) when one could not be read, Cancelado when the user cancelled a file.
    // A list dropped on the main window comes here too, as the one file chosen.
    ResultadoAbrir abrirListas(TabelaContatos &gGrid, const QStringList &arquivos);

    // Writes the table (blank data rows left out; the names always) as UTF-8 with a byte-order
    // mark, each non-empty cell between quotes, so that opening the file gives the same table.
    // A NUL in a cell is left out (celulasComNul). The previous file stays whole on any failure.
    // True when written.
    bool salvarComo(TabelaContatos &ggrid, const QString &arquivo, bool silent, const QString &separador);
    // Why the last salvarComo wrote nothing because of the disk (empty after a success, a cancel
    // or a "no" to the overwrite question).
    QString falhaGravacao() const { return m_falhaGravacao; }
    // Cells of the last save that held NUL (left out of the file).
    int celulasComNul() const { return m_celulasComNul; }
    // Rows a save formats at once on each core (0: the program's own choice). Lets tests cross
    // many blocks with a small list.
    void setLinhasPorBlocoGravacao(int linhas) { m_linhasPorBlocoGravacao = linhas; }

    void executarColar(TabelaContatos &gGrid, const QString &texto, bool silent, const QString &separador);
    // The selected cells, tab between cells and CR LF after every line; on the clipboard unless
    // retornarValor (then returned).
    QString copiarSelecionados(TabelaContatos &aGrid, bool retornarValor);
    void colarDaAreaTransferencia(TabelaContatos &gGrid);
    void deletarConteudoSelecionado(TabelaContatos &gGrid);
    void deletarLinhasSelecionados(TabelaContatos &gGrid);

    void SortStringGrid(TabelaContatos &GenStrGrid, int ThatCol, bool desc);

    // Sender window's table commands.
    void copiarColuna(TabelaContatos &aGrid);
    void excluirColunaEscolhida(TabelaContatos &aGrid);
    void trocarPosicao(TabelaContatos &aGrid);
    void duplicarColuna(TabelaContatos &aGrid);

    // One column named "whatsapp" and one blank data row.
    void zerarGrid(TabelaContatos &aGrid);

    // Leftmost column whose trimmed, lower-cased name matches; -1 when none does.
    int colunabyNameGetIndice(const TabelaContatos &aGrid, const QString &nomeColuna) const;
    QString colunaByNameGetValue(const TabelaContatos &aGrid, const QString &nomeColuna, int linha) const;
    QString colunaByInciceGetValue(const TabelaContatos &aGrid, int indice, int linha) const;

    int ColunaCriarSeNaoExistir(TabelaContatos &aGrid, const QString &nomeColuna, int largura);
    // Empties the columns of these names (those the list has) in every data row: "Resetar envio".
    void esvaziarColunas(TabelaContatos &aGrid, const QStringList &nomes) const;
    void colunaSetValue(TabelaContatos &aGrid, int linha, const QString &nomeColuna, const QString &valor);

    // Adds a record unless its key is already in the key column; true when a row was written.
    bool registroAdicionar(TabelaContatos &aGrid, const QList<Par> &aLista, const QString &colunaPk);
    int newLine(TabelaContatos &aGrid);
    int novalinha(TabelaContatos &aGrid, bool irColuna1);
    void novaColuna(TabelaContatos &aGrid);
    void colunaExcluir(TabelaContatos &aGrid, int coluna);
    void colunaRenomear(TabelaContatos &aGrid, int coluna);
    int colunaSelecionar(const TabelaContatos &aGrid, const QString &titulo, int indiceDefault);
    // One choice per column: its name, or "Coluna N" for a nameless one.
    QStringList povoaColunas(const TabelaContatos &aGrid) const;
    void NomearColunasVazias(TabelaContatos &aGrid);
    void setColunaPrimeiraLinha(TabelaContatos &aGrid);
    void eliminarColunasEmBranco(TabelaContatos &aGrid);
    void selecionarTudo(TabelaContatos &aGrid);
    void AutoSizeGrid(TabelaContatos &aGrid);
    // Widens the named column to its widest text (header included, up to 400 pixels); never narrows it.
    void alargarColunaAoTexto(TabelaContatos &aGrid, const QString &nome) const;

    // With a column: the first cell (header included) equal to valor, case-insensitive.
    // Without one: the first data row whose row text contains valor. -1 when nothing matches.
    int valorLocalizar(const TabelaContatos &aGrid, const QString &valor, const QString &coluna) const;

    Progresso &progresso() { return *m_progresso; }
    AreaTransferencia &areaTransferencia() { return *m_areaTransferencia; }

private:
    // executarColar for a big text; false when cancelled.
    bool colarEmPedacos(TabelaContatos &gGrid, const QString &texto, bool silent, const QString &separador);
    // A list file read into memory: its text, or the rows of a workbook's first sheet.
    struct ConteudoLista
    {
        TextoDaLista texto;
        std::optional<QList<QStringList>> planilha;
    };
    // No value (after telling the user) when the file cannot be read as a list.
    std::optional<ConteudoLista> carregarLista(const QString &filename);
    ResultadoAbrir importarLista(TabelaContatos &gGrid, const ConteudoLista &conteudo, const QString &delimitador);

    Mensagens &m_mensagens;
    Seletores &m_seletores;
    std::unique_ptr<Progresso> m_progressoProprio;
    std::unique_ptr<AreaTransferencia> m_areaPropria;
    Progresso *m_progresso = nullptr;
    AreaTransferencia *m_areaTransferencia = nullptr;
    Pastas m_pastas;
    MemoriaDisponivel::Fonte m_memoriaDisponivel = MemoriaDisponivel::doSistema;
    QString m_falhaGravacao;
    int m_celulasComNul = 0;
    int m_linhasPorBlocoGravacao = 0;
    // The last text read began with cells between quotes, blank or not (no blank line).
    bool m_primeiroRegistroEscrito = false;
};
