#pragma once

#include "core/MemoriaDisponivel.h"
#include "core/Pastas.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class Mensagens;
class QAbstractItemModel;
class Progresso;
class TabelaContatos;

// The export window's work on its own table: filling it, the utilities by column name, and the
// three outputs (text for the viewer and the clipboard, a ";" text file, an HTML table). The
// window asks for files and shows results through the hooks below.
class CLExportacao
{
public:
    CLExportacao(Mensagens &mensagens, Progresso &progresso, Pastas pastas);
    // Where the machine's free memory is read before a text is opened whole (the system's by default).
    void setMemoriaDisponivel(MemoriaDisponivel::Fonte fonte) { m_memoriaDisponivel = std::move(fonte); }

    // From this many rows on, an export makes its lines on every core.
    static constexpr int linhasEmParalelo = 65536;

    // The save windows, started in `pasta` with the path `proposto` (its folder and a new name):
    // the chosen path, or empty when cancelled.
    std::function<QString(const QString &pasta, const QString &proposto)> pedirArquivoTexto;
    std::function<QString(const QString &pasta, const QString &proposto)> saveHtml;
    // Shows a folder or a file with the desktop's program.
    std::function<void(const QString &caminho)> abrirNoSistema;

    // The last file written by "Salvar em texto". A page saved as HTML is not remembered here,
    // so the next text save never writes over it.
    QString gArquivo;
    // The sort direction, one for the whole window; the first sort is descending.
    bool gOrdem = false;

    // Where the save windows and "Abrir texto..." start: the folder of the last export, else the
    // user's documents folder (installed) or "dados/arquivos" (portable), created when missing.
    QString pastaArquivos() const;

    static void carregarGrid(TabelaContatos &gridDados, const TabelaContatos &aGrid, bool selecionados);
    // From a database view: one column per view column, headed by its title, one row per record.
    static void exibirDataset(TabelaContatos &gridDados, const QAbstractItemModel &aGrid);
    // `colunas` is the line of names; `dados` the other lines.
    static void loadDados(TabelaContatos &gridDados, const QStringList &dados, const QString &separador, const QString &colunas);
    // "Abrir texto..." once a file was chosen; false when it could not be read.
    bool abrirTexto(TabelaContatos &gridDados, const QString &arquivo);
    static int temColuna(const TabelaContatos &gridDados, const QString &nomeColuna);
    static int inserirColuna(TabelaContatos &gridDados, const QString &nomeColuna);
    static void inserirValor(TabelaContatos &gridDados, const QString &nomeColuna, const QString &valor, int linha);
    static QString getColunas(const TabelaContatos &gridDados);
    static void limparGrid(TabelaContatos &gridDados);
    static void AutoSizeGrid(TabelaContatos &Grid);
    // "Copiar dados dessa coluna": header and cells, one per line, trimmed as a whole.
    static QString textoColuna(const TabelaContatos &gridDados, int coluna);
    // Deletes, for each name in order, the first column that temColuna finds.
    static void excluirColunas(TabelaContatos &gridDados, const QStringList &nomes);
    // Flips gOrdem and sorts the column (descending when gOrdem is now true).
    void ordenarColuna(TabelaContatos &gridDados, int coluna);

    // The utilities page, by header text; false with the error when the column is not found.
    enum class Utilidade { ExcluirVazias, EliminarRepetidos, Substituir };
    bool aplicarUtilidade(TabelaContatos &gridDados, Utilidade utilidade, const QString &coluna, const QString &valorI = QString(),
                          const QString &valorF = QString());

    // "Exibir como texto": the rows joined by tabs, one per line; no value after a cancel.
    std::optional<QString> getGridText(TabelaContatos &gridDados);
    // True when a file was written. The text file is UTF-8 with a byte-order mark, whatever its
    // characters; a save that is not silent ends by naming the file and offering its folder.
    bool saveToText(TabelaContatos &gridDados, const QString &arquivo, bool silent);
    bool saveToHtml(TabelaContatos &gridDados, const QString &arquivo, bool silent);

    static QString linhaTexto(const TabelaContatos &t, int linha);
    static QString linhaHtml(const TabelaContatos &t, int linha);

private:
    // Walks every row from the header with the progress of the outputs; no value after a cancel.
    std::optional<QStringList> montarLinhas(TabelaContatos &t, const std::function<QString(int)> &linha, int passoCopiados);
    // The lines joined by `quebra` (and one after the last when `quebraNoFim`).
    static QString juntar(const QStringList &linhas, QStringView quebra, bool quebraNoFim);

    // The path chosen in a save window (with its extension), or empty when the user cancelled or
    // would not write over an existing file.
    QString escolherArquivo(const std::function<QString(const QString &, const QString &)> &pedir, const QStringList &extensoes,
                            bool silent);
    bool gravar(const QString &caminho, const QString &texto, bool utf8);

    Mensagens &m_mensagens;
    Progresso &m_progresso;
    Pastas m_pastas;
    MemoriaDisponivel::Fonte m_memoriaDisponivel = MemoriaDisponivel::doSistema;
};
