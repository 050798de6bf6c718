/*
 * Fills a contact table from another table, a database view or a text file, edits it by column
 * name, and turns it into tabbed text, a ";" file or an HTML page. Row 0 holds the column names
 * and data starts at row 1, a layout the code relies on throughout. Edits by name find their
 * column through temColuna, so they act on the leftmost match. The outputs share one path:
 * montarLinhas makes a string per row through a callback and can be cancelled, juntar joins the
 * strings into one text, and gravar writes it for the two file outputs. An empty path or a missing
 * value on that path ends the export before anything is written.
 */
#include "lists/CLExportacao.h"

#include "core/ArquivoTexto.h"
#include "core/Mensagens.h"
#include "core/Paralelo.h"
#include "core/Progresso.h"
#include "core/Texto.h"
#include "lists/CLEdicaoMassa.h"
#include "lists/DestinoExportacao.h"
#include "lists/EscritaCSV.h"
#include "lists/OperacaoNaTabela.h"
#include "lists/OrdenacaoTabela.h"
#include "lists/TabelaContatos.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <atomic>

namespace {
// Memory a text opened in the export window takes for each of its bytes: the bytes, its UTF-16
// text, its lines and the cells split from them.
constexpr int fatorMemoriaTexto = 6;
// The ampersand must go first: replaced last, it would also hit the ones the other two steps add,
// and "<" would end as "&amp;lt;". Quotes are left alone because the result is only placed between
// tags, not inside an attribute.
QString escaparHtml(QString texto)
{
    texto.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    texto.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    texto.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return texto;
}
} // namespace

// Both references are kept, so the two objects must outlive this one. The save-window hooks start
// empty, which escolherArquivo treats as a cancel; abrirNoSistema has a working default that the
// owner can replace.
CLExportacao::CLExportacao(Mensagens &mensagens, Progresso &progresso, Pastas pastas)
    : abrirNoSistema([](const QString &caminho) { QDesktopServices::openUrl(QUrl::fromLocalFile(caminho)); }),
      m_mensagens(mensagens), m_progresso(progresso), m_pastas(std::move(pastas))
{
}

QString CLExportacao::pastaArquivos() const
{
    return DestinoExportacao::pastaInicial(m_pastas);
}

void CLExportacao::carregarGrid(TabelaContatos &gridDados, const TabelaContatos &aGrid, bool selecionados)
{
    // The rows are copied whole (one block each), on every core: a million-row list comes over
    // without making a string per cell.
    int colunas = aGrid.ColCount();
    // An inclusive range of data rows. With only a header, fim is 0 and topo 1, and the size
    // worked out below becomes 0 rather than negative.
    int topo = 1, fim = aGrid.RowCount() - 1, esquerda = 0;
    if (selecionados) {
        const Selecao s = aGrid.selecao();
        // The header row is kept out of the data even when the selection covers it, since it is
        // copied separately below. A selection of columns 2 to 4 gives colunas 3 and esquerda 2.
        topo = std::max(s.top, 1);
        fim = std::min(s.bottom, aGrid.RowCount() - 1);
        colunas = s.right - s.left + 1;
        esquerda = s.left;
    }
    // Only a range starting at column 0 can reuse the row's compact block, cut at its right end;
    // any other start has to take the cells apart and pack them again.
    auto copia = [&](int r) {
        if (esquerda == 0)
            return aGrid.linhaCompacta(r).cortada(colunas);
        return LinhaCompacta(aGrid.linha(r).mid(esquerda, colunas));
    };
    // Sized in full before the parallel copy, so each worker fills its own slots and the vector
    // never reallocates under another one.
    std::vector<LinhaCompacta> linhas(static_cast<size_t>(std::max(fim - topo + 1, 0)));
    Paralelo::paraCada(
        qsizetype(linhas.size()),
        [&](qsizetype a, qsizetype b) {
            for (qsizetype k = a; k < b; ++k)
                linhas[size_t(k)] = copia(topo + int(k));
        },
        []() { QCoreApplication::processEvents(); }, 16384);
    // The header goes in first because this call replaces the whole table and sets its column
    // count; the data rows are then moved in under it.
    gridDados.substituirTudo(colunas, {aGrid.linha(0).mid(esquerda, colunas)});
    gridDados.substituirLinhasDados(std::move(linhas));
    gridDados.setCelulaAtual(0, 1);
    AutoSizeGrid(gridDados);
}

void CLExportacao::exibirDataset(TabelaContatos &gridDados, const QAbstractItemModel &aGrid)
{
    const OperacaoNaTabela operacao(gridDados);
    const int registros = aGrid.rowCount();
    // A view without columns still gives a table one column wide.
    const int colunas = std::max(aGrid.columnCount(), 1);
    QStringList titulos;
    for (int c = 0; c < aGrid.columnCount(); ++c)
        titulos.append(aGrid.headerData(c, Qt::Horizontal).toString());
    QList<QStringList> linhas{titulos};
    // Row 0 keeps the titles and one empty row is added per record, so record r lands on row r + 1
    // without growing the table for each record.
    linhas.resize(registros + 1);
    gridDados.substituirTudo(colunas, std::move(linhas));
    for (int r = 0; r < registros; ++r) {
        for (int c = 0; c < aGrid.columnCount(); ++c)
            inserirValor(gridDados, titulos.at(c), aGrid.index(r, c).data().toString(), r + 1);
    }
    // Writing the last record made inserirValor add a spare row below it: 3 records start as 4
    // rows and end as 5. AutoSizeGrid, called next, drops that blank row again.
    gridDados.setCelulaAtual(0, 1);
    AutoSizeGrid(gridDados);
}

void CLExportacao::loadDados(TabelaContatos &gridDados, const QStringList &dados, const QString &separador, const QString &colunas)
{
    QList<QStringList> linhas;
    linhas.reserve(dados.size() + 1);
    QStringList nomes = colunas.split(separador, Qt::KeepEmptyParts, Qt::CaseInsensitive);
    for (QString &n : nomes)
        n = Texto::aparar(n);
    // The table becomes as wide as its longest line, so no cell is lost when a line has more cells
    // than there are names: names "A;B" with a line "1;2;3" give 3 columns.
    int largura = static_cast<int>(nomes.size());
    linhas.append(nomes);
    for (const QString &l : dados) {
        // Quotes stay: this reader shows a file as it is written.
        QStringList pedacos = Texto::aparar(l).split(separador, Qt::KeepEmptyParts, Qt::CaseInsensitive);
        largura = std::max(largura, static_cast<int>(pedacos.size()));
        linhas.append(std::move(pedacos));
    }
    // A file with names only still gets one blank data row, the same minimum that limparGrid and
    // AutoSizeGrid keep.
    if (linhas.size() < 2)
        linhas.append(QStringList());
    gridDados.substituirTudo(largura, std::move(linhas));
    AutoSizeGrid(gridDados);
}

// The table is not touched until the memory, reading and text checks have passed, so a refusal
// leaves the list on screen as it was. An empty file is not an error: the result is true with a
// cleared table.
bool CLExportacao::abrirTexto(TabelaContatos &gridDados, const QString &arquivo)
{
    // The bytes, the text, its lines and their cells are held at once; the list on screen stays
    // when they would not fit.
    const QString semMemoria
        = MemoriaDisponivel::recusa(QFileInfo(arquivo).fileName(), QFileInfo(arquivo).size(), fatorMemoriaTexto, m_memoriaDisponivel);
    if (!semMemoria.isEmpty()) {
        m_mensagens.mostrarErro(semMemoria);
        return false;
    }
    const std::optional<QByteArray> bytes = ArquivoTexto::lerBytes(arquivo);
    if (!bytes) {
        m_mensagens.mostrarErro(QStringLiteral("Não foi possível ler o arquivo ") + QFileInfo(arquivo).fileName());
        return false;
    }
    if (!ArquivoTexto::pareceTexto(*bytes)) {
        // Workbooks are not read: their cells come in by copy and paste.
        m_mensagens.mostrarErro(QStringLiteral("O arquivo ") + QFileInfo(arquivo).fileName()
                                + QStringLiteral(" não é um arquivo de texto. Para trazer os dados de uma planilha, copie as células "
                                                 "na planilha e cole-as na lista."));
        return false;
    }
    limparGrid(gridDados);
    // "\r\n" has to be the first alternative, or each such break would count as two and leave a
    // blank line between rows.
    QStringList linhas = ArquivoTexto::decodificar(*bytes).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    // A break at the end of the file leaves one empty piece after it: "a;b\n1;2\n" splits into
    // three. Only that one is removed; earlier blank lines stay as rows.
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    if (linhas.isEmpty())
        return true;
    const QString nomes = linhas.takeFirst();
    // With no second line the line of names itself tells the separator.
    const QString amostra = linhas.isEmpty() ? nomes : linhas.first();
    // One tab anywhere in the sample line decides for tabs, even when it also holds semicolons.
    // The choice then applies to the names and to every line.
    const QString separador = amostra.contains(QLatin1Char('\t')) ? QStringLiteral("\t") : QStringLiteral(";");
    loadDados(gridDados, linhas, separador, nomes);
    return true;
}

// Both sides are trimmed and lower-cased, so " Nome " finds "nome". With repeated names the
// leftmost column wins, and an empty name matches the first blank header. The result is -1 when
// nothing matches.
int CLExportacao::temColuna(const TabelaContatos &gridDados, const QString &nomeColuna)
{
    const QString procurado = Texto::minusculas(Texto::aparar(nomeColuna));
    for (int c = 0; c < gridDados.ColCount(); ++c) {
        if (Texto::minusculas(Texto::aparar(gridDados.celula(c, 0))) == procurado)
            return c;
    }
    return -1;
}

// Returns the index of the column that now carries the name: 0 when the name was taken in place,
// otherwise the new last column. It does not look for an existing column of that name;
// inserirValor does so before calling it.
int CLExportacao::inserirColuna(TabelaContatos &gridDados, const QString &nomeColuna)
{
    // Only a table that is still one nameless column takes the name in place; any other table
    // gets a column of its own, so no existing column is ever renamed.
    if (gridDados.ColCount() == 1 && Texto::aparar(gridDados.celula(0, 0)).isEmpty()) {
        gridDados.setCelula(0, 0, nomeColuna);
        return 0;
    }
    gridDados.setColCount(gridDados.ColCount() + 1);
    gridDados.setCelula(gridDados.ColCount() - 1, 0, nomeColuna);
    return gridDados.ColCount() - 1;
}

void CLExportacao::inserirValor(TabelaContatos &gridDados, const QString &nomeColuna, const QString &valor, int linha)
{
    int c = temColuna(gridDados, nomeColuna);
    if (c < 0)
        c = inserirColuna(gridDados, nomeColuna);
    // Writing on the last row or beyond grows the table, leaving a blank row after the last one
    // when rows are filled in order. With 2 rows, a value for row 1 makes 3 rows, and one for row
    // 6 makes 7.
    if (linha >= gridDados.RowCount() - 1)
        gridDados.setRowCount(std::max(gridDados.RowCount() + 1, linha + 1));
    gridDados.setCelula(c, linha, valor);
}

QString CLExportacao::getColunas(const TabelaContatos &gridDados)
{
    return gridDados.linha(0).mid(0, gridDados.ColCount()).join(QLatin1Char('\n'));
}

// Keeps the number of columns but blanks their names too, leaving an empty header and one empty
// data row.
void CLExportacao::limparGrid(TabelaContatos &gridDados)
{
    gridDados.substituirTudo(gridDados.ColCount(), QList<QStringList>{QStringList(), QStringList()});
}

void CLExportacao::AutoSizeGrid(TabelaContatos &Grid)
{
    for (int c = 0; c < Grid.ColCount(); ++c) {
        // The width stays between 60 and 410: text of 20 gives 50 + 10, and text at the 400 limit
        // gives 410.
        Grid.setLarguraColuna(c, std::clamp(Grid.maiorLarguraTexto(c, 400), 50, 400) + 10);
        // At least one data row always stays, blank or not.
        if (Grid.RowCount() > 2 && Grid.linhaEmBranco(Grid.RowCount() - 1))
            Grid.excluirLinha(Grid.RowCount() - 1);
    }
}

QString CLExportacao::textoColuna(const TabelaContatos &gridDados, int coluna)
{
    QStringList celulas = gridDados.coluna(coluna);
    return Texto::aparar(celulas.join(QLatin1Char('\n')));
}

// The index is looked up again for each name because a deletion shifts the columns to its right.
// Names not found are skipped, and a name given twice removes two columns if two carry it.
void CLExportacao::excluirColunas(TabelaContatos &gridDados, const QStringList &nomes)
{
    for (const QString &nome : nomes) {
        const int c = temColuna(gridDados, nome);
        if (c >= 0)
            gridDados.excluirColuna(c);
    }
}

// The direction belongs to the window, not to the column: sorting one column and then another
// gives descending first and ascending next.
void CLExportacao::ordenarColuna(TabelaContatos &gridDados, int coluna)
{
    gOrdem = !gOrdem;
    OrdenacaoTabela::ordenar(gridDados, coluna, gOrdem, nullptr);
}

// True means the column was found and the utility was run; the utilities return nothing, so a
// cancel inside one does not show here. valorI and valorF are used only by Substituir.
bool CLExportacao::aplicarUtilidade(TabelaContatos &gridDados, Utilidade utilidade, const QString &coluna, const QString &valorI,
                                    const QString &valorF)
{
    const int c = temColuna(gridDados, coluna);
    if (c < 0) {
        m_mensagens.mostrarErro(QStringLiteral("Houve uma inconsistência no processamento. Você precisa definir a coluna que servirá de "
                                               "base para essa operação"));
        return false;
    }
    // A new object for each call, so the options set here do not carry over to a later utility.
    CLEdicaoMassa edicao(m_mensagens, m_progresso);
    edicao.emTudo = true;
    edicao.legendaAPartirDeUm = true;
    switch (utilidade) {
    case Utilidade::ExcluirVazias: edicao.utilDeletarColunaVazia(gridDados, c); break;
    case Utilidade::EliminarRepetidos: edicao.utilDeletarColunaRepetida(gridDados, c); break;
    case Utilidade::Substituir: edicao.utilSubstituirColuna(gridDados, c, valorI, valorF); break;
    }
    return true;
}

// For a big table montarLinhas runs this on several threads at once, so it must only read the
// table and keep its working data local. The same holds for linhaHtml.
QString CLExportacao::linhaTexto(const TabelaContatos &t, int linha)
{
    QString saida;
    // Room for the cells, their separators and a pair of quotes each: the line is not regrown.
    qsizetype tamanho = 0;
    for (int c = 0; c < t.ColCount(); ++c)
        tamanho += t.comprimentoCelula(c, linha) + 3;
    // Each cell counts its length plus 3, for one separator and two quotes. Cells "Ana" and "11"
    // reserve 6 + 5, plus the 8 spare characters.
    saida.reserve(tamanho + 8);
    for (int c = 0; c < t.ColCount(); ++c) {
        if (c > 0)
            saida.append(QLatin1Char(';'));
        // The list's "[enter]" leaves as the line break it stands for, inside the cell's quotes.
        const QString cel = t.celula(c, linha);
        // A blank name still counts as a column when the file is read back (a separator at the
        // very end of the names would not).
        EscritaCSV::acrescentarCelula(saida, Texto::quebrasDaCelula(cel), QLatin1Char(';'), linha == 0 && cel.isEmpty());
    }
    return saida;
}

QString CLExportacao::linhaHtml(const TabelaContatos &t, int linha)
{
    QString saida = QStringLiteral("<tr>");
    for (int c = 0; c < t.ColCount(); ++c)
        saida += QStringLiteral("<td>") + escaparHtml(t.celula(c, linha)) + QStringLiteral("</td>");
    return saida + QStringLiteral("</tr>");
}

// The result has one string per table row, header included, in table order. The linha callback has
// to be callable from several threads at once, because tables of linhasEmParalelo rows or more,
// header counted, take the parallel branch. passoCopiados only affects the other branch.
std::optional<QStringList> CLExportacao::montarLinhas(TabelaContatos &t, const std::function<QString(int)> &linha, int passoCopiados)
{
    const int dados = t.RowCount() - 1;
    m_progresso.setProgress(QStringLiteral("Preparando dados..."), dados,
                            QStringLiteral("Total de registros: ") + Texto::formatarContador(dados));
    QStringList linhas;
    if (t.RowCount() >= linhasEmParalelo) {
        // A big list: the lines are made on every core; the window steps once per line made.
        linhas.resize(t.RowCount());
        // The pointer is taken once, before the workers start, so the list detaches here if it has
        // to and not from several threads. Each worker then writes only the slots of its own
        // range.
        QString *destino = linhas.data();
        std::atomic<qsizetype> prontas{0};
        std::atomic<bool> parar{false};
        qsizetype passos = 0;
        // Brings the progress from passos up to alvo. When legends are due, the last step is made
        // by stepProgress so that it carries the text: from 4096 to 12288, avancar takes 8191 and
        // stepProgress 1. "Processados" is one less than "Copiados" because it leaves out the
        // header.
        auto passarAte = [&](qsizetype alvo) {
            if (passos >= alvo || parar.load())
                return;
            if (m_progresso.mostraLegendasAgora()) {
                m_progresso.avancar(alvo - passos - 1);
                m_progresso.stepProgress(QString(), QStringLiteral("Processados: ") + QString::number(alvo - 1),
                                         QStringLiteral("Copiados: ") + QString::number(alvo));
            } else {
                m_progresso.avancar(alvo - passos);
            }
            passos = alvo;
            // The cancel is noticed here, not in the workers, which read the flag before each row
            // and stop at the next one.
            if (m_progresso.cancelou())
                parar.store(true);
        };
        Paralelo::paraCada(
            t.RowCount(),
            [&](qsizetype a, qsizetype b) {
                for (qsizetype r = a; r < b && !parar.load(std::memory_order_relaxed); ++r) {
                    destino[r] = linha(int(r));
                    // Rows are reported in groups of 4096 to keep the shared counter from being
                    // touched on every row. The shorter remainder of a range is not reported; the
                    // passarAte call after the loop makes up for it. Relaxed order is enough
                    // because the counter only feeds the progress.
                    if ((r - a) % 4096 == 4095)
                        prontas.fetch_add(4096, std::memory_order_relaxed);
                }
            },
            [&]() { passarAte(prontas.load()); }, 4096);
        passarAte(t.RowCount());
        // Tested after the final passarAte, so a cancel seen in that last update also discards the
        // lines.
        if (parar.load()) {
            m_progresso.ocultar();
            m_mensagens.mostrarInformacao(QStringLiteral("Procedimento cancelado"));
            return std::nullopt;
        }
    } else {
        linhas.reserve(t.RowCount());
        for (int r = 0; r < t.RowCount(); ++r) {
            linhas.append(linha(r));
            const qsizetype copiados = linhas.size();
            // With a passoCopiados of 10 and 25 rows, the "Copiados" text is given at 10 and 20;
            // the call after the loop gives the final 25.
            m_progresso.stepProgress(QString(), QStringLiteral("Processados: ") + QString::number(r),
                                     copiados % passoCopiados == 0 ? QStringLiteral("Copiados: ") + QString::number(copiados) : QString());
            if (m_progresso.cancelou()) {
                m_progresso.ocultar();
                m_mensagens.mostrarInformacao(QStringLiteral("Procedimento cancelado"));
                return std::nullopt;
            }
        }
    }
    m_progresso.stepProgress(QString(), QString(), QStringLiteral("Copiados: ") + QString::number(linhas.size()));
    m_progresso.ocultar();
    return linhas;
}

QString CLExportacao::juntar(const QStringList &linhas, QStringView quebra, bool quebraNoFim)
{
    // One allocation, the lines copied into place on every core.
    std::vector<qsizetype> inicio(size_t(linhas.size()) + 1, 0);
    // inicio[i] is where line i starts and the last entry is the full length. Lines "ab" and "c"
    // with "\r\n" give 0, 4, 7 with a final break and 0, 4, 5 without one.
    for (qsizetype i = 0; i < linhas.size(); ++i)
        inicio[size_t(i) + 1] = inicio[size_t(i)] + linhas.at(i).size() + (quebraNoFim || i + 1 < linhas.size() ? quebra.size() : 0);
    // The characters start out undefined, so the copy below must fill every position. Its
    // condition for writing a break has to stay the same as the one used for the lengths above.
    QString saida(inicio.back(), Qt::Uninitialized);
    QChar *destino = saida.data();
    Paralelo::paraCada(
        linhas.size(),
        [&](qsizetype a, qsizetype b) {
            for (qsizetype i = a; i < b; ++i) {
                QChar *d = std::copy(linhas.at(i).cbegin(), linhas.at(i).cend(), destino + inicio[size_t(i)]);
                if (quebraNoFim || i + 1 < linhas.size())
                    std::copy(quebra.cbegin(), quebra.cend(), d);
            }
        },
        []() { QCoreApplication::processEvents(); }, 16384);
    return saida;
}

std::optional<QString> CLExportacao::getGridText(TabelaContatos &gridDados)
{
    const OperacaoNaTabela operacao(gridDados);
    const std::optional<QStringList> linhas = montarLinhas(
        gridDados,
        [&gridDados](int r) {
            QStringList cels = gridDados.linha(r);
            // Brings each row to exactly the table's column count, so every line has the same
            // number of tabs. The cells go out as stored, without the quoting that linhaTexto
            // applies.
            cels.resize(gridDados.ColCount());
            return cels.join(QLatin1Char('\t'));
        },
        10);
    if (!linhas)
        return std::nullopt;
    return juntar(*linhas, u"\n", false);
}

QString CLExportacao::escolherArquivo(const std::function<QString(const QString &, const QString &)> &pedir,
                                      const QStringList &extensoes, bool silent)
{
    // extensoes must not be empty: its first entry is the extension of the proposed name. A hook
    // that was not set counts as a cancel.
    const QString pasta = pastaArquivos();
    QString caminho = pedir ? pedir(pasta, DestinoExportacao::propostaEm(pasta, extensoes.first())) : QString();
    if (caminho.isEmpty())
        return QString();
    // The extension is settled before the existence test, so the question is about the very file
    // that will be written.
    caminho = DestinoExportacao::comExtensao(caminho, extensoes);
    if (QFileInfo::exists(caminho) && !silent && !m_mensagens.confirmar(QStringLiteral("O arquivo já existe. Deseja sobrepor?")))
        return QString();
    return caminho;
}

// A failure is reported here even during a silent save, so the callers only pass on the false. The
// pulse lets the window handle its events while a long text is written.
bool CLExportacao::gravar(const QString &caminho, const QString &texto, bool utf8)
{
    const auto pulso = []() { QCoreApplication::processEvents(); };
    const bool gravou = utf8 ? ArquivoTexto::gravarUtf8ComBom(caminho, texto, pulso) : ArquivoTexto::gravarAnsi(caminho, texto, pulso);
    if (!gravou) {
        m_mensagens.mostrarErro(QStringLiteral("Não foi possível gravar o arquivo ") + caminho
                                + QStringLiteral(". Verifique se a pasta existe e se você pode gravar nela."));
        return false;
    }
    return true;
}

bool CLExportacao::saveToText(TabelaContatos &gridDados, const QString &arquivoDado, bool silent)
{
    // A copy: the caller may pass gArquivo itself, which this call changes.
    const QString arquivo = arquivoDado;
    // The file is asked for before the work, so the table stays on screen while the save window is
    // open and a cancel there costs nothing.
    QString caminho = arquivo;
    // Only a path chosen in the save window goes through the overwrite question; one passed by the
    // caller is written over without asking.
    if (caminho.isEmpty()) {
        caminho = escolherArquivo(pedirArquivoTexto, {QStringLiteral(".txt"), QStringLiteral(".csv")}, silent);
        if (caminho.isEmpty())
            return false;
    }
    std::optional<QStringList> linhas;
    {
        const OperacaoNaTabela operacao(gridDados);
        linhas = montarLinhas(gridDados, [&gridDados](int r) { return linhaTexto(gridDados, r); }, 1);
    }
    if (!linhas)
        return false;
    // UTF-8 with a mark, always: every character of a contact's name survives, the file reads the
    // same in every program of this desktop and in the spreadsheet programs of other systems, and
    // its encoding never changes with what the list holds.
    if (!gravar(caminho, juntar(*linhas, u"\r\n", true), true))
        return false;
    // Set only after a successful write, so a cancelled or failed save leaves the previous path in
    // place. The folder is remembered only when the user picked it in the save window, not when
    // the caller named the file.
    gArquivo = caminho;
    if (arquivo.isEmpty())
        DestinoExportacao::lembrarPasta(m_pastas, caminho);
    if (!silent)
        DestinoExportacao::concluir(m_mensagens, abrirNoSistema, QStringLiteral("Arquivo gravado em"), caminho);
    return true;
}

// Follows the steps of saveToText but leaves gArquivo alone. Here silent only skips the overwrite
// question: whether the page is opened afterwards depends on the path having been chosen in the
// save window.
bool CLExportacao::saveToHtml(TabelaContatos &gridDados, const QString &arquivoDado, bool silent)
{
    // A copy: the caller may pass gArquivo itself, which this call changes.
    const QString arquivo = arquivoDado;
    QString caminho = arquivo;
    if (caminho.isEmpty()) {
        caminho = escolherArquivo(saveHtml, {QStringLiteral(".html"), QStringLiteral(".htm")}, silent);
        if (caminho.isEmpty())
            return false;
    }
    std::optional<QStringList> linhas;
    {
        const OperacaoNaTabela operacao(gridDados);
        linhas = montarLinhas(gridDados, [&gridDados](int r) { return linhaHtml(gridDados, r); }, 1);
    }
    if (!linhas)
        return false;
    // The opening and closing tags are added after montarLinhas, so they do not enter the progress
    // counts.
    linhas->prepend(QStringLiteral("<html><head></head><body><table border=\"1\" cellspacing=\"2\" cellpadding=\"5\">"));
    linhas->append(QStringLiteral("</table></body></html>"));
    if (!gravar(caminho, juntar(*linhas, u"\r\n", true), false))
        return false;
    if (arquivo.isEmpty()) {
        DestinoExportacao::lembrarPasta(m_pastas, caminho);
        // Calling an empty std::function throws, so the hook is tested in case the owner cleared
        // it.
        if (abrirNoSistema)
            abrirNoSistema(caminho);
    }
    return true;
}
