/*
 * Keeps a contact table as one vector of compact rows and shows it to Qt views as an item model.
 * Row 0 of the vector is the header, so table row r is model row r - 1, and headerData reads the
 * column titles from it. Each change checks its range, calls antesDeAlterar (or its split form)
 * while the old rows are still whole, then alters m_linhas between the model's begin and end
 * notices, which are sent when avisar() allows. One earlier state is kept, and desfazer swaps it
 * back. Rows may be shorter than m_colunas: cells past their end read as empty.
 */
#include "lists/TabelaContatos.h"

#include <QHash>

#include "core/BlocoGrande.h"
#include "core/Paralelo.h"
#include "core/Texto.h"

#include <QCoreApplication>
#include <QMutex>

#include <QFontMetrics>
#include <QGuiApplication>
#include <array>
#include <limits>
#include <type_traits>

// What desfazer puts back: the rows with everything that must agree with them. Column count,
// widths, position and selection are restored together, as an old position may not fit the new
// table, nor the reverse.
struct TabelaContatos::Retrato
{
    int colunas = 1;
    std::vector<LinhaCompacta> linhas;
    QList<int> larguras;
    int col = 0;
    int row = 1;
    Selecao selecao;
    // The edited mark from before the command. setEditado(false) raises it, since after a save the
    // earlier state is the one that differs from what was saved.
    bool editado = false;
};

// A new table has one column and two rows: the header and one blank data row. m_larguras starts
// with one width because it must hold one entry per column.
TabelaContatos::TabelaContatos(QObject *parent)
    : QAbstractTableModel(parent)
{
    m_linhas.resize(2);
    m_larguras.fill(larguraPadrao, 1);
}

// Defined in this file because deleting the kept Retrato needs its full type, which is declared
// above.
TabelaContatos::~TabelaContatos()
{
    // Without a notice: whoever listens may be going too.
    m_desfazer.reset();
}

// Pairs with fimReset. Used where begin and end row or column notices cannot describe the change,
// such as a new header or a new order. Both calls must see the same avisar() answer, or a reset
// would be opened and not closed.
void TabelaContatos::inicioReset()
{
    if (avisar())
        beginResetModel();
}

void TabelaContatos::fimReset()
{
    if (avisar())
        endResetModel();
}

// Growing leaves the rows alone, as missing cells already read as empty; shrinking cuts only the
// rows that reach past the new width. A count below 1 becomes 1.
void TabelaContatos::setColCount(int valor)
{
    valor = std::max(valor, 1);
    if (valor == m_colunas)
        return;
    // After the early return, so that asking for the current width neither takes a copy nor drops
    // the one kept for undoing.
    antesDeAlterar();
    if (valor > m_colunas) {
        if (avisar())
            beginInsertColumns(QModelIndex(), m_colunas, valor - 1);
        m_colunas = valor;
        m_larguras.resize(valor, larguraPadrao);
        if (avisar())
            endInsertColumns();
    } else {
        if (avisar())
            beginRemoveColumns(QModelIndex(), valor, m_colunas - 1);
        for (LinhaCompacta &linha : m_linhas) {
            if (linha.tamanho() > valor)
                linha = linha.cortada(valor);
        }
        m_colunas = valor;
        m_larguras.resize(valor);
        if (avisar())
            endRemoveColumns();
    }
    // Position and selection may still name a removed column: with 5 columns cut to 3, a current
    // column of 4 becomes 2.
    m_col = std::min(m_col, m_colunas - 1);
    m_selecao.left = std::min(m_selecao.left, m_colunas - 1);
    m_selecao.right = std::min(m_selecao.right, m_colunas - 1);
}

// The count includes the header, so 1 means no data rows. Rows are added and removed at the end
// only.
void TabelaContatos::setRowCount(int valor)
{
    valor = std::max(valor, 1);
    const int atual = RowCount();
    if (valor == atual)
        return;
    antesDeAlterar();
    if (valor > atual) {
        // Model rows are one less than table rows: growing from 2 to 5 adds table rows 2 to 4,
        // which are model rows 1 to 3.
        if (avisar())
            beginInsertRows(QModelIndex(), atual - 1, valor - 2);
        m_linhas.resize(valor);
        if (avisar())
            endInsertRows();
    } else {
        if (avisar())
            beginRemoveRows(QModelIndex(), valor - 1, atual - 2);
        m_linhas.resize(valor);
        if (avisar())
            endRemoveRows();
    }
    // The last row has a floor of 1, so the position stays on the first data row even when only
    // the header is left. Reading that missing row through celula gives an empty string.
    const int ultima = std::max(valor - 1, 1);
    m_row = std::min(m_row, ultima);
    m_selecao.top = std::min(m_selecao.top, ultima);
    m_selecao.bottom = std::min(m_selecao.bottom, ultima);
}

// Takes table rows, with 0 as the header. Outside the table it gives an empty string, so callers
// may ask without checking first.
QString TabelaContatos::celula(int coluna, int linha) const
{
    if (linha < 0 || linha >= RowCount() || coluna < 0 || coluna >= m_colunas)
        return QString();
    return m_linhas[size_t(linha)].celula(coluna);
}

namespace {
// Rows may be shorter than the column count: an empty value past a row's end is already there.
// False when nothing had to be stored.
bool gravarNaLinha(LinhaCompacta &linha, int coluna, QStringView valor)
{
    if (coluna >= linha.tamanho() && valor.isEmpty())
        return false;
    linha = linha.comCelula(coluna, valor);
    return true;
}

// linhaCompacta returns a reference, so a row number outside the table needs an object that
// outlives the call.
const LinhaCompacta linhaVazia;
} // namespace

void TabelaContatos::setCelula(int coluna, int linha, const QString &valor)
{
    if (linha < 0 || linha >= RowCount() || coluna < 0 || coluna >= m_colunas)
        return;
    // Writing what the cell holds changes nothing, and is not a change to take back.
    if (QAnyStringView::equal(m_linhas[size_t(linha)].vista(coluna), QAnyStringView(valor)))
        return;
    antesDeAlterar();
    if (!gravarNaLinha(m_linhas[size_t(linha)], coluna, valor))
        return;
    if (!avisar())
        return;
    // The header is not a model row, so a change to row 0 must go out as a header notice;
    // index(-1, coluna) would be invalid.
    if (linha == 0) {
        Q_EMIT headerDataChanged(Qt::Horizontal, coluna, coluna);
    } else {
        const QModelIndex i = index(linha - 1, coluna);
        Q_EMIT dataChanged(i, i, {Qt::DisplayRole, Qt::EditRole});
    }
}

QStringList TabelaContatos::linha(int linha) const
{
    QStringList saida;
    if (linha < 0 || linha >= RowCount())
        return saida;
    return m_linhas[size_t(linha)].celulas(m_colunas);
}

// Replaces the whole row: values past the last column are dropped, and a shorter list leaves the
// remaining cells empty, not as they were.
void TabelaContatos::setLinha(int linha, const QStringList &valores)
{
    if (linha < 0 || linha >= RowCount())
        return;
    antesDeAlterar();
    m_linhas[size_t(linha)] = LinhaCompacta(valores.size() > m_colunas ? valores.first(m_colunas) : valores);
    if (!avisar())
        return;
    if (linha == 0)
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, m_colunas - 1);
    else
        Q_EMIT dataChanged(index(linha - 1, 0), index(linha - 1, m_colunas - 1));
}

QStringList TabelaContatos::coluna(int coluna) const
{
    QStringList saida;
    if (coluna < 0 || coluna >= m_colunas)
        return saida;
    saida.reserve(RowCount());
    for (const LinhaCompacta &l : m_linhas)
        saida.append(l.celula(coluna));
    return saida;
}

// Takes the list in the layout coluna returns, with the header cell first. Values beyond the last
// row are ignored, and rows beyond the list's end have the cell emptied.
void TabelaContatos::setColuna(int coluna, const QStringList &valores)
{
    if (coluna < 0 || coluna >= m_colunas)
        return;
    antesDeAlterar();
    const int n = RowCount();
    for (int r = 0; r < n; ++r) {
        gravarNaLinha(m_linhas[size_t(r)], coluna, r < valores.size() ? QStringView(valores.at(r)) : QStringView());
    }
    if (!avisar())
        return;
    Q_EMIT headerDataChanged(Qt::Horizontal, coluna, coluna);
    if (n > 1)
        Q_EMIT dataChanged(index(0, coluna), index(n - 2, coluna));
}

// Joins every column, empty ones too, so the number of separators depends on m_colunas and not on
// the row's length: cells a, empty, c give "a\r\n\r\nc".
QString TabelaContatos::textoLinha(int linha) const
{
    QString texto;
    if (linha < 0 || linha >= RowCount())
        return texto;
    const LinhaCompacta &l = m_linhas[size_t(linha)];
    for (int c = 0; c < m_colunas; ++c) {
        if (c > 0)
            texto.append(QLatin1String("\r\n"));
        l.anexar(c, texto);
    }
    return texto;
}

bool TabelaContatos::linhaEmBranco(int linha) const
{
    if (linha < 0 || linha >= RowCount())
        return true;
    return m_linhas[size_t(linha)].todaEmBranco();
}

// The header counts as well: a column with a title and no data is not blank.
bool TabelaContatos::colunaEmBranco(int coluna) const
{
    if (coluna < 0 || coluna >= m_colunas)
        return true;
    for (const LinhaCompacta &l : m_linhas) {
        if (!l.emBranco(coluna))
            return false;
    }
    return true;
}

// Works on any row, the header included. The last remaining row is blanked instead of removed, so
// row 0 exists afterwards.
void TabelaContatos::excluirLinha(int linha)
{
    if (linha < 0 || linha >= RowCount())
        return;
    antesDeAlterar();
    if (RowCount() == 1) {
        m_linhas[0] = LinhaCompacta();
        if (avisar())
            Q_EMIT headerDataChanged(Qt::Horizontal, 0, m_colunas - 1);
        return;
    }
    // Without its header the table takes the first data row as the new one. Titles and numbering
    // all change at once, which a row removal notice cannot say, hence the reset.
    if (linha == 0) {
        inicioReset();
        m_linhas.erase(m_linhas.begin());
        fimReset();
    } else {
        if (avisar())
            beginRemoveRows(QModelIndex(), linha - 1, linha - 1);
        m_linhas.erase(m_linhas.begin() + linha);
        if (avisar())
            endRemoveRows();
    }
    const int ultima = std::max(RowCount() - 1, 1);
    m_row = std::min(m_row, ultima);
    m_selecao.top = std::min(m_selecao.top, ultima);
    m_selecao.bottom = std::min(m_selecao.bottom, ultima);
}

// Removes a run of data rows; the header is out of reach because the start is raised to 1. The
// count is cut at the table's end: in a table of 10 rows, start 8 and count 5 remove rows 8 and 9,
// model rows 7 and 8.
void TabelaContatos::excluirLinhas(int inicio, int quantidade)
{
    inicio = std::max(inicio, 1);
    quantidade = std::min(quantidade, RowCount() - inicio);
    if (quantidade <= 0)
        return;
    antesDeAlterar();
    if (avisar())
        beginRemoveRows(QModelIndex(), inicio - 1, inicio + quantidade - 2);
    m_linhas.erase(m_linhas.begin() + inicio, m_linhas.begin() + inicio + quantidade);
    if (avisar())
        endRemoveRows();
    const int ultima = std::max(RowCount() - 1, 1);
    m_row = std::min(m_row, ultima);
    m_selecao.top = std::min(m_selecao.top, ultima);
    m_selecao.bottom = std::min(m_selecao.bottom, ultima);
}

// Puts old table row ordem[k] at row k + 1; the header stays at 0, and rows after the n ordered
// ones keep their places. ordem must hold each row from 1 to n once: its entries are not checked,
// and without a snapshot the rows are moved out, so a repeated one would be taken twice.
void TabelaContatos::reordenarLinhas(const std::vector<int> &ordem)
{
    const qsizetype n = qsizetype(ordem.size());
    if (n > RowCount() - 1)
        return;
    // Each row goes to its own place, read from anywhere in the list: on every core (a million
    // rows one after the other wait on memory for each).
    std::vector<LinhaCompacta> novas;
    // The order matters: reserve gives the memory an address, the large pages are asked for, and
    // only then does resize write to it. Pages already touched would have been faulted in small.
    novas.reserve(m_linhas.size());
    pedirPaginasGrandes(novas.data(), m_linhas.size() * sizeof(LinhaCompacta));
    novas.resize(m_linhas.size());
    // Stands in for antesDeAlterar, which would copy the vector first. Outside a command this call
    // also drops the snapshot kept so far, so it is made once, ahead of both branches.
    if (vaiGuardarRetrato()) {
        // "Desfazer" keeps the rows as they stand and the new order holds them too: no copy of
        // the table besides the one the new order is.
        novas[0] = m_linhas[0];
        Paralelo::paraCada(
            n,
            [&](qsizetype a, qsizetype b) {
                // Rows read in random order: each one's place and block are asked for ahead.
                constexpr qsizetype adiante = 16;
                // Row numbers are read 32 places ahead to fetch the row's slot, and 16 ahead to
                // fetch the block it points to. By then the slot should have arrived, so finding
                // the block does not wait on memory.
                for (qsizetype k = a; k < b; ++k) {
                    if (k + 2 * adiante < b)
                        __builtin_prefetch(&m_linhas[size_t(ordem[k + 2 * adiante])]);
                    if (k + adiante < b)
                        m_linhas[size_t(ordem[k + adiante])].anteciparBloco();
                    novas[size_t(k) + 1] = m_linhas[size_t(ordem[k])];
                }
            },
            nullptr, 65536);
        for (size_t k = size_t(n) + 1; k < m_linhas.size(); ++k)
            novas[k] = m_linhas[k];
        inicioReset();
        guardarRetrato(std::move(m_linhas));
    } else {
        novas[0] = std::move(m_linhas[0]);
        Paralelo::paraCada(
            n,
            [&](qsizetype a, qsizetype b) {
                LinhaCompacta::moverSemLimpar(novas.data() + 1 + a, m_linhas.data(), ordem.data() + a, b - a);
            },
            nullptr, 65536);
        for (size_t k = size_t(n) + 1; k < m_linhas.size(); ++k)
            novas[k] = std::move(m_linhas[k]);
        // Comes after every row has been moved and before the assignment below releases the old
        // vector: moverSemLimpar works on the rows in bulk, and the whole old vector is settled
        // here in one pass.
        LinhaCompacta::esvaziarMovidas(m_linhas.data(), qsizetype(m_linhas.size()));
        inicioReset();
    }
    m_linhas = std::move(novas);
    fimReset();
}

// The new row takes number antesDe, and later rows move down by one. Clamped so that nothing goes
// above the header, while RowCount() itself means at the end.
void TabelaContatos::inserirLinha(int antesDe)
{
    antesDe = std::clamp(antesDe, 1, RowCount());
    antesDeAlterar();
    if (avisar())
        beginInsertRows(QModelIndex(), antesDe - 1, antesDe - 1);
    m_linhas.insert(m_linhas.begin() + antesDe, LinhaCompacta());
    if (avisar())
        endInsertRows();
}

// Later columns move left by one, in the rows and in m_larguras alike. A sole column is emptied,
// header cell included, and stays, as the count may not fall below 1.
void TabelaContatos::excluirColuna(int coluna)
{
    if (coluna < 0 || coluna >= m_colunas)
        return;
    antesDeAlterar();
    if (m_colunas == 1) {
        inicioReset();
        for (LinhaCompacta &l : m_linhas)
            l = LinhaCompacta();
        fimReset();
        return;
    }
    if (avisar())
        beginRemoveColumns(QModelIndex(), coluna, coluna);
    for (LinhaCompacta &l : m_linhas) {
        if (coluna < l.tamanho())
            l = l.semColuna(coluna);
    }
    m_larguras.removeAt(coluna);
    --m_colunas;
    if (avisar())
        endRemoveColumns();
    m_col = std::min(m_col, m_colunas - 1);
    m_selecao.left = std::min(m_selecao.left, m_colunas - 1);
    m_selecao.right = std::min(m_selecao.right, m_colunas - 1);
}

void TabelaContatos::moverColuna(int de, int para)
{
    if (de < 0 || de >= m_colunas || para < 0 || para >= m_colunas || de == para)
        return;
    antesDeAlterar();
    inicioReset();
    for (LinhaCompacta &l : m_linhas) {
        // A row that ends before both positions has only empty cells there, so the move changes
        // nothing in it. Moving 4 to 2, a row of 2 cells is left alone, but one of 3 is rewritten:
        // the empty cell 4 goes in ahead of its cell 2.
        if (l.tamanho() > std::min(de, para))
            l = l.comColunaMovida(de, para);
    }
    m_larguras.move(de, para);
    fimReset();
}

// Appends below the last row and cuts each row to the table's width; the column count does not
// grow. With 3 rows in the table, 2 new ones become model rows 2 and 3.
void TabelaContatos::adicionarLinhas(QList<QStringList> linhas)
{
    if (linhas.isEmpty())
        return;
    antesDeAlterar();
    const int primeira = RowCount();
    if (avisar())
        beginInsertRows(QModelIndex(), primeira - 1, primeira - 1 + static_cast<int>(linhas.size()) - 1);
    m_linhas.reserve(m_linhas.size() + size_t(linhas.size()));
    for (QStringList &l : linhas) {
        m_linhas.emplace_back(l.size() > m_colunas ? l.first(m_colunas) : l);
        // Lets go of each source row as soon as it is packed, so that a large import need not hold
        // all its text in both forms until the end.
        l = QStringList();
    }
    if (avisar())
        endInsertRows();
}

// The first row given becomes the header. An empty list leaves a blank header and no data rows.
// Columns that still exist keep their widths, and the selection shrinks to the current cell.
void TabelaContatos::substituirTudo(int colunas, QList<QStringList> linhas)
{
    antesDeAlterar();
    inicioReset();
    m_colunas = std::max(colunas, 1);
    m_linhas.clear();
    m_linhas.reserve(size_t(std::max<qsizetype>(linhas.size(), 1)));
    for (QStringList &l : linhas) {
        m_linhas.emplace_back(l.size() > m_colunas ? l.first(m_colunas) : l);
        l = QStringList();
    }
    if (m_linhas.empty())
        m_linhas.resize(1);
    m_larguras.resize(m_colunas, larguraPadrao);
    m_col = std::min(m_col, m_colunas - 1);
    const int ultima = std::max(RowCount() - 1, 1);
    m_row = std::min(m_row, ultima);
    m_selecao = Selecao{m_col, m_row, m_col, m_row};
    fimReset();
}

// The reference points into m_linhas: it holds only until rows are added, removed or replaced.
const LinhaCompacta &TabelaContatos::linhaCompacta(int linha) const
{
    return linha >= 0 && linha < RowCount() ? m_linhas[size_t(linha)] : linhaVazia;
}

qsizetype TabelaContatos::comprimentoCelula(int coluna, int linha) const
{
    if (linha < 0 || linha >= RowCount() || coluna < 0 || coluna >= m_colunas)
        return 0;
    return m_linhas[size_t(linha)].comprimento(coluna);
}

void TabelaContatos::adicionarLinhas(std::vector<LinhaCompacta> linhas)
{
    if (linhas.empty())
        return;
    antesDeAlterar();
    const int primeira = RowCount();
    if (avisar())
        beginInsertRows(QModelIndex(), primeira - 1, primeira - 1 + static_cast<int>(linhas.size()) - 1);
    m_linhas.reserve(m_linhas.size() + linhas.size());
    for (LinhaCompacta &l : linhas) {
        if (l.tamanho() > m_colunas)
            l = l.cortada(m_colunas);
        m_linhas.push_back(std::move(l));
    }
    if (avisar())
        endInsertRows();
}

// Appends rows that come in several lists, in list order, without joining them first. Where each
// list lands is worked out beforehand, so the lists can be moved in on several cores.
void TabelaContatos::adicionarLinhas(std::vector<std::vector<LinhaCompacta>> partes)
{
    // Running totals: lists of 3, 0 and 2 rows give 0, 3, 3, 5. List p fills the places from base
    // + inicios[p] on, and the last entry is the number of new rows.
    std::vector<size_t> inicios(partes.size() + 1, 0);
    for (size_t p = 0; p < partes.size(); ++p)
        inicios[p + 1] = inicios[p] + partes[p].size();
    if (inicios.back() == 0)
        return;
    antesDeAlterar();
    const size_t base = m_linhas.size();
    if (avisar())
        beginInsertRows(QModelIndex(), int(base) - 1, int(base + inicios.back()) - 2);
    const size_t total = base + inicios.back();
    if (m_linhas.capacity() < total) {
        // Tens of megabytes of row addresses, written once on this thread: in large pages (see
        // BlocoGrande), a fault per 2 MiB instead of one per 4 KiB.
        std::vector<LinhaCompacta> maior;
        maior.reserve(total);
        pedirPaginasGrandes(maior.data(), total * sizeof(LinhaCompacta));
        maior.insert(maior.end(), std::make_move_iterator(m_linhas.begin()), std::make_move_iterator(m_linhas.end()));
        m_linhas.swap(maior);
    }
    // The places must exist before the cores start. Each list then writes to a range of its own,
    // so no lock is needed and the vector does not move under them.
    m_linhas.resize(total);
    Paralelo::paraCada(
        qsizetype(partes.size()),
        [&](qsizetype a, qsizetype b) {
            for (qsizetype p = a; p < b; ++p) {
                size_t destino = base + inicios[size_t(p)];
                for (LinhaCompacta &l : partes[size_t(p)]) {
                    if (l.tamanho() > m_colunas)
                        l = l.cortada(m_colunas);
                    m_linhas[destino++] = std::move(l);
                }
                std::vector<LinhaCompacta>().swap(partes[size_t(p)]);
            }
        },
        nullptr, 64);
    if (avisar())
        endInsertRows();
}

// Replaces everything below the header; the columns and their widths stay. With no rows given, one
// blank data row is put in.
void TabelaContatos::substituirLinhasDados(std::vector<LinhaCompacta> linhas)
{
    antesDeAlterar();
    inicioReset();
    m_linhas.resize(1);
    m_linhas.reserve(linhas.size() + 2);
    for (LinhaCompacta &l : linhas) {
        if (l.tamanho() > m_colunas)
            l = l.cortada(m_colunas);
        m_linhas.push_back(std::move(l));
    }
    if (m_linhas.size() < 2)
        m_linhas.resize(2);
    limitarPosicoes();
    m_selecao = Selecao{m_col, m_row, m_col, m_row};
    fimReset();
}

// Keeps the listed data rows, in the order listed, and drops the rest. Without a snapshot the rows
// are moved out, so the list must not name a row twice.
void TabelaContatos::manterLinhasDados(const std::vector<int> &linhas)
{
    const int total = RowCount();
    // A list with a row number outside the data takes this slower path, which filters it. The fast
    // path below indexes without checking.
    if (!std::all_of(linhas.begin(), linhas.end(), [total](int r) { return r >= 1 && r < total; })) {
        // Must come before the rows are moved out, or the snapshot would hold emptied rows. The
        // second call, inside substituirLinhasDados, then has nothing left to keep or drop.
        antesDeAlterar();
        std::vector<LinhaCompacta> novas;
        novas.reserve(linhas.size());
        for (int r : linhas) {
            if (r >= 1 && r < total)
                novas.push_back(std::move(m_linhas[size_t(r)]));
        }
        substituirLinhasDados(std::move(novas));
        return;
    }
    // Each kept row is read from anywhere in the list: on every core. The rows are this table's
    // own, no wider than it, so they go in as they are.
    std::vector<LinhaCompacta> novas(std::max<size_t>(linhas.size() + 1, 2));
    if (vaiGuardarRetrato()) {
        // "Desfazer" keeps the rows as they stand; the kept ones are held by both.
        novas[0] = m_linhas[0];
        Paralelo::paraCada(
            qsizetype(linhas.size()),
            [&](qsizetype a, qsizetype b) {
                for (qsizetype k = a; k < b; ++k)
                    novas[size_t(k) + 1] = m_linhas[size_t(linhas[size_t(k)])];
            },
            nullptr, 65536);
        inicioReset();
        guardarRetrato(std::move(m_linhas));
    } else {
        // Each row is kept once: moved, and the rows left behind are freed on every core (half a
        // million frees on this thread would keep the window from answering for a tenth of a
        // second).
        novas[0] = std::move(m_linhas[0]);
        Paralelo::paraCada(
            qsizetype(linhas.size()),
            [&](qsizetype a, qsizetype b) {
                for (qsizetype k = a; k < b; ++k)
                    novas[size_t(k) + 1] = std::move(m_linhas[size_t(linhas[size_t(k)])]);
            },
            nullptr, 65536);
        Paralelo::paraCada(
            qsizetype(m_linhas.size()) - 1,
            [this](qsizetype a, qsizetype b) {
                for (qsizetype k = a; k < b; ++k)
                    m_linhas[size_t(k) + 1] = LinhaCompacta();
            },
            nullptr, 16384);
        inicioReset();
    }
    m_linhas = std::move(novas);
    limitarPosicoes();
    m_selecao = Selecao{m_col, m_row, m_col, m_row};
    fimReset();
}

// marcadas[i] speaks of row inicio + i; rows past the end of the list are kept. Done in one pass,
// as erasing rows one by one would shift the tail each time.
void TabelaContatos::excluirLinhasMarcadas(int inicio, const QList<bool> &marcadas)
{
    inicio = std::max(inicio, 1);
    const qsizetype fim = std::min<qsizetype>(inicio + marcadas.size(), RowCount());
    if (!marcadas.contains(true))
        return;
    antesDeAlterar();
    inicioReset();
    size_t destino = size_t(inicio);
    for (qsizetype r = inicio; r < fim; ++r) {
        if (marcadas.at(r - inicio))
            continue;
        // Survivors slide up over the gaps. With 5 rows, a start of 1 and marks no, yes, no: row 1
        // stays, 3 goes to 2, 4 goes to 3, and the table ends with 4 rows. The test avoids moving
        // a row onto itself.
        if (destino != size_t(r))
            m_linhas[destino] = std::move(m_linhas[size_t(r)]);
        ++destino;
    }
    for (size_t r = size_t(fim); r < m_linhas.size(); ++r)
        m_linhas[destino++] = std::move(m_linhas[r]);
    m_linhas.resize(destino);
    if (m_linhas.size() < 2)
        m_linhas.resize(2);
    limitarPosicoes();
    m_selecao = Selecao{m_col, m_row, m_col, m_row};
    fimReset();
}

// Empties the cells below the header and keeps the title. Short rows and cells already empty are
// skipped, which saves building a new block for them.
void TabelaContatos::esvaziarColuna(int coluna)
{
    if (coluna < 0 || coluna >= m_colunas || RowCount() < 2)
        return;
    antesDeAlterar();
    // Each row is its own block: the rows are rewritten on every core, nothing else is touched.
    Paralelo::paraCada(
        qsizetype(m_linhas.size()) - 1,
        [this, coluna](qsizetype a, qsizetype b) {
            for (qsizetype k = a; k < b; ++k) {
                LinhaCompacta &linha = m_linhas[size_t(k) + 1];
                if (coluna < linha.tamanho() && linha.comprimento(coluna) > 0)
                    linha = linha.comCelula(coluna, QStringView());
            }
        },
        nullptr, 16384);
    if (avisar())
        Q_EMIT dataChanged(index(0, coluna), index(RowCount() - 2, coluna), {Qt::DisplayRole, Qt::EditRole});
}

// Rows only: the callers do not change the columns. They set the selection to the current cell
// afterwards, so m_row must be brought into range first.
void TabelaContatos::limitarPosicoes()
{
    const int ultima = std::max(RowCount() - 1, 1);
    m_row = std::min(m_row, ultima);
    m_selecao.top = std::min(m_selecao.top, ultima);
    m_selecao.bottom = std::min(m_selecao.bottom, ultima);
}

// Clamps instead of refusing, and accepts row 0, the header. Both notices go out even when the
// cell is the same, unlike setSelecao, which is silent when nothing changes.
void TabelaContatos::setCelulaAtual(int coluna, int linha)
{
    coluna = std::clamp(coluna, 0, m_colunas - 1);
    linha = std::clamp(linha, 0, std::max(RowCount() - 1, 0));
    m_col = coluna;
    m_row = linha;
    m_selecao = Selecao{coluna, linha, coluna, linha};
    Q_EMIT celulaAtualMudou(coluna, linha);
    Q_EMIT selecaoMudou();
}

void TabelaContatos::setSelecao(const Selecao &selecao)
{
    Selecao s = selecao;
    // The corners may come in any order, as from a drag up or to the left. They are put in order
    // before clamping, so the comparison below sees one form for each area. The current cell does
    // not move.
    if (s.left > s.right)
        std::swap(s.left, s.right);
    if (s.top > s.bottom)
        std::swap(s.top, s.bottom);
    s.left = std::clamp(s.left, 0, m_colunas - 1);
    s.right = std::clamp(s.right, 0, m_colunas - 1);
    s.top = std::clamp(s.top, 0, std::max(RowCount() - 1, 0));
    s.bottom = std::clamp(s.bottom, 0, std::max(RowCount() - 1, 0));
    if (s == m_selecao)
        return;
    m_selecao = s;
    Q_EMIT selecaoMudou();
}

void TabelaContatos::setEditorAtivo(bool ativo)
{
    if (ativo == m_editorAtivo)
        return;
    m_editorAtivo = ativo;
    Q_EMIT editorMudou(ativo);
}

int TabelaContatos::larguraColuna(int coluna) const
{
    return coluna >= 0 && coluna < m_larguras.size() ? m_larguras.at(coluna) : larguraPadrao;
}

void TabelaContatos::setLarguraColuna(int coluna, int largura)
{
    if (coluna < 0 || coluna >= m_larguras.size() || m_larguras.at(coluna) == largura)
        return;
    m_larguras[coluna] = largura;
    Q_EMIT larguraColunaMudou(coluna, largura);
}

// The hidden span is one open model reset. The early return on an unchanged value keeps begin and
// end in pairs, whatever the number of calls.
void TabelaContatos::setVisivel(bool visivel)
{
    if (visivel == m_visivel)
        return;
    if (!visivel) {
        // Bulk changes follow: the view sees nothing until it is shown again, then refreshes once.
        beginResetModel();
        m_visivel = false;
    } else {
        m_visivel = true;
        endResetModel();
    }
    Q_EMIT visibilidadeMudou(visivel);
}

// Uses the installed measurer if there is one, then the application font. QFontMetrics needs a
// QGuiApplication, so without one the width is taken as 7 per character: "abc" gives 21.
int TabelaContatos::larguraTexto(const QString &texto) const
{
    if (m_medidor)
        return m_medidor(texto);
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return QFontMetrics(QGuiApplication::font()).horizontalAdvance(texto);
    return static_cast<int>(texto.size()) * 7;
}

int TabelaContatos::larguraMaximaCaractere() const
{
    // A measurer whose widest character is not known gets a very high figure, so that a bound
    // built on it does not rule out a text that should be measured.
    if (m_medidor)
        return m_maximoCaractere > 0 ? m_maximoCaractere : std::numeric_limits<int>::max() / 1024;
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return QFontMetrics(QGuiApplication::font()).maxWidth();
    return 7;
}

int TabelaContatos::maiorLarguraTexto(int coluna, int limite) const
{
    if (coluna < 0 || coluna >= m_colunas)
        return 0;
    return largurasTexto(coluna, coluna + 1, limite).front();
}

std::vector<int> TabelaContatos::maioresLargurasTexto(int limite) const
{
    return largurasTexto(0, m_colunas, limite);
}

// Gives the widest text of each column from de up to, not including, ate, leaving out the header's
// special treatment: row 0 is measured like the others. Measuring stops once a column reaches
// limite, so a result may pass it, and a column with no text gives 0.
std::vector<int> TabelaContatos::largurasTexto(int de, int ate, int limite) const
{
    const size_t colunas = size_t(std::max(ate - de, 0));
    std::vector<int> maiores(colunas, 0);
    if (colunas == 0)
        return maiores;
    // A one-byte text is estimated from its characters' widths, each measured once; the bound
    // allows half a pixel of rounding per character and kerning's two. Other texts are bounded
    // by their length times the widest character, doubled for fallback fonts.
    std::array<int, 256> porCaractere{};
    for (int c = 0; c < 256; ++c)
        porCaractere[size_t(c)] = larguraTexto(QString(QChar(c)));
    const qint64 maiorCaractere = std::max(larguraMaximaCaractere(), 1) * qint64(2);
    struct Candidato
    {
        qint64 limiteSuperior;
        int linha;
    };
    // The widest bounds first; a text whose bound cannot beat the widest measured is not
    // measured. Past the first few thousand, the estimate stands for the text. The bounds are
    // worked out on every core, each keeping its widest few thousand of every column: once a
    // core holds more, a bound no wider than its few thousandth (a later row loses a tie) can
    // never be among them, and is not kept.
    constexpr size_t medidosNoMaximo = 2000;
    auto maisLargo = [](const Candidato &a, const Candidato &b) {
        return a.limiteSuperior != b.limiteSuperior ? a.limiteSuperior > b.limiteSuperior : a.linha < b.linha;
    };
    // Keeps one more than will be measured: the extra entry is the widest bound among the
    // unmeasured texts, and the final loop uses it to stand for them.
    auto manterOsMaisLargos = [&](std::vector<Candidato> &v) {
        if (v.size() > medidosNoMaximo + 1) {
            std::nth_element(v.begin(), v.begin() + medidosNoMaximo, v.end(), maisLargo);
            v.resize(medidosNoMaximo + 1);
        }
    };
    std::vector<std::vector<Candidato>> candidatos(colunas);
    QMutex guarda;
    // Events flow while the cores read: the table is in use until they are done.
    struct EmUso
    {
        const TabelaContatos &tabela;
        explicit EmUso(const TabelaContatos &t) : tabela(t) { tabela.entrarOperacao(); }
        ~EmUso() { tabela.sairOperacao(); }
    } emUso(*this);
    Paralelo::paraCada(
        RowCount(),
        [&](qsizetype a, qsizetype b) {
            std::vector<std::vector<Candidato>> meus(colunas);
            std::vector<qint64> piso(colunas, -1); // bounds up to this are not kept (-1: every one is)
            for (qsizetype r = a; r < b; ++r) {
                const LinhaCompacta &l = m_linhas[size_t(r)];
                const bool latin1 = l.latin1();
                const int ultima = std::min(ate, l.tamanho());
                for (int coluna = de; coluna < ultima; ++coluna) {
                    const qsizetype n = l.comprimento(coluna);
                    if (n == 0)
                        continue;
                    qint64 teto = n * maiorCaractere;
                    if (latin1) {
                        l.vista(coluna).visit([&](auto v) {
                            if constexpr (std::is_same_v<decltype(v), QLatin1StringView>) {
                                qint64 soma = 0;
                                for (char ch : v)
                                    soma += porCaractere[static_cast<unsigned char>(ch)];
                                // Ten characters of 7 each give 70 + 5 + 3 = 78. If 7 is also the
                                // widest character, the general bound would be 140, so the tighter
                                // one spares many measurements.
                                teto = std::min(teto, soma + n / 2 + 3);
                            }
                        });
                    }
                    const size_t k = size_t(coluna - de);
                    if (teto <= piso[k])
                        continue;
                    std::vector<Candidato> &v = meus[k];
                    v.push_back(Candidato{teto, int(r)});
                    if (v.size() >= 2 * medidosNoMaximo) {
                        manterOsMaisLargos(v);
                        // The swapped arguments make this find the narrowest bound kept. After
                        // 4000 candidates are cut to 2001, later texts must beat that bound to
                        // enter.
                        piso[k] = std::min_element(v.begin(), v.end(), [&](const Candidato &x, const Candidato &y) {
                                      return maisLargo(y, x);
                                  })->limiteSuperior;
                    }
                }
            }
            // Each core gathers in its own lists and takes the lock only to merge them. The shared
            // lists are cut back as they grow, so memory does not follow the number of rows.
            QMutexLocker trava(&guarda);
            for (size_t k = 0; k < colunas; ++k) {
                manterOsMaisLargos(meus[k]);
                candidatos[k].insert(candidatos[k].end(), meus[k].begin(), meus[k].end());
                if (candidatos[k].size() > 4 * medidosNoMaximo)
                    manterOsMaisLargos(candidatos[k]);
            }
        },
        []() { QCoreApplication::processEvents(); }, 16384);
    // A text that many rows hold (a city, a note) is measured once.
    QHash<QString, int> medidas;
    for (size_t k = 0; k < colunas; ++k) {
        std::vector<Candidato> &v = candidatos[k];
        manterOsMaisLargos(v);
        std::sort(v.begin(), v.end(), maisLargo);
        int &maior = maiores[k];
        for (size_t i = 0; i < v.size() && maior < limite; ++i) {
            // The bounds are in falling order, so no later text can be wider either. With 90
            // already measured and a next bound of 85, the column is done.
            if (v[i].limiteSuperior <= maior)
                break;
            if (i == medidosNoMaximo) {
                maior = std::max<qint64>(maior, v[i].limiteSuperior);
                break;
            }
            const QString texto = celula(de + int(k), v[i].linha);
            auto medida = medidas.constFind(texto);
            if (medida == medidas.cend())
                medida = medidas.insert(texto, larguraTexto(texto));
            maior = std::max(maior, *medida);
        }
    }
    return maiores;
}

// The header is not counted. A valid parent gives 0, as a table model has no children.
int TabelaContatos::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : RowCount() - 1;
}

int TabelaContatos::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_colunas;
}

QVariant TabelaContatos::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    return celula(index.column(), index.row() + 1);
}

void TabelaContatos::setEditado(bool editado)
{
    // Saved: the file now holds what the last command made, so taking it back is an edit.
    if (!editado && m_desfazer)
        m_desfazer->editado = true;
    if (m_editado == editado)
        return;
    m_editado = editado;
    Q_EMIT editadoMudou(editado);
}

void TabelaContatos::setTravada(bool travada)
{
    if (m_travada == travada)
        return;
    m_travada = travada;
    Q_EMIT travaMudou(travada);
}

// Operations may nest, so only the last one to end sends the notice. It is queued, not sent from
// here, and checks again on arrival because another operation may have begun in between.
void TabelaContatos::sairOperacao() const
{
    if (--m_operacoes > 0)
        return;
    auto *tabela = const_cast<TabelaContatos *>(this); // only to post the notice
    QMetaObject::invokeMethod(
        tabela,
        [tabela]() {
            if (!tabela->emOperacao())
                Q_EMIT tabela->operacaoTerminou();
        },
        Qt::QueuedConnection);
}

// The way in for a view's edits, refused while the table is locked or in use. Typing the same text
// counts as accepted but leaves the edited mark and the undo state alone.
bool TabelaContatos::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || m_travada || emOperacao())
        return false;
    const int linha = index.row() + 1;
    const QString novo = value.toString();
    if (celula(index.column(), linha) == novo)
        return true;
    // A cell typed in is a command of its own: "Desfazer" takes back the last one.
    entrarAlteracao();
    setCelula(index.column(), linha, novo);
    sairAlteracao();
    setEditado(true);
    Q_EMIT celulaEditada(index.column(), linha);
    return true;
}

Qt::ItemFlags TabelaContatos::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (m_travada || emOperacao())
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

QVariant TabelaContatos::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return celula(section, 0);
    // Row headers show the table row number: the first data row is 1.
    return section + 1;
}

void TabelaContatos::setDesfazerAtivo(bool ativo)
{
    m_desfazerAtivo = ativo;
    if (!ativo)
        esquecerDesfazer();
}

void TabelaContatos::esquecerDesfazer()
{
    if (!m_desfazer)
        return;
    // The rows only the kept table held are freed here, on this thread: they come from its heap,
    // and frees from the other cores would queue on that heap's lock (a million rows: 33 ms here,
    // 104 ms spread over 15 cores).
    m_desfazer.reset();
    Q_EMIT desfazerMudou(false);
}

// Commands may nest: only the outermost one clears the mark, so everything inside it is taken back
// as one step.
void TabelaContatos::sairAlteracao()
{
    if (--m_alteracoes == 0)
        m_guardouNestaAlteracao = false;
}

// Must run before the first change of any method that alters the table. In a command that sets
// three cells, the first call copies the rows and the other two return at once.
void TabelaContatos::antesDeAlterar()
{
    if (!vaiGuardarRetrato())
        return;
    // Only the vector of rows is copied: each row's block gains a holder, and a row the command
    // then replaces or removes lives on here alone.
    std::vector<LinhaCompacta> linhas(m_linhas.size());
    Paralelo::paraCada(
        qsizetype(m_linhas.size()),
        [this, &linhas](qsizetype a, qsizetype b) {
            for (qsizetype k = a; k < b; ++k)
                linhas[size_t(k)] = m_linhas[size_t(k)];
        },
        nullptr, 65536);
    guardarRetrato(std::move(linhas));
}

// Tells whether the rows must be kept now, and is more than a question: a change outside any
// command drops the old snapshot, because undoing to it would also lose that change. Inside a
// command it says yes until guardarRetrato has run.
bool TabelaContatos::vaiGuardarRetrato()
{
    if (!m_desfazerAtivo)
        return false;
    if (m_alteracoes == 0) {
        esquecerDesfazer();
        return false;
    }
    return !m_guardouNestaAlteracao;
}

// The rows come from the caller, but the rest is read from the members, so this must run before
// the column count, widths or position change.
void TabelaContatos::guardarRetrato(std::vector<LinhaCompacta> linhas)
{
    m_guardouNestaAlteracao = true;
    auto retrato = std::make_unique<Retrato>();
    retrato->colunas = m_colunas;
    retrato->linhas = std::move(linhas);
    retrato->larguras = m_larguras;
    retrato->col = m_col;
    retrato->row = m_row;
    retrato->selecao = m_selecao;
    retrato->editado = m_editado;
    const bool tinha = m_desfazer != nullptr;
    // The new snapshot is in place before the old one is freed. The notice goes out only when
    // there was none before, as otherwise the answer to whether one can undo stays the same.
    std::swap(m_desfazer, retrato);
    retrato.reset();
    if (!tinha)
        Q_EMIT desfazerMudou(true);
}

// Goes back one command, with no way forward again: the snapshot is used up. Gives false when
// there is none.
bool TabelaContatos::desfazer()
{
    if (!m_desfazer)
        return false;
    // Taken out of the member first, so listeners to the notices below find nothing left to undo,
    // and setEditado does not mark a snapshot already in use.
    std::unique_ptr<Retrato> retrato = std::move(m_desfazer);
    inicioReset();
    m_colunas = retrato->colunas;
    m_linhas.swap(retrato->linhas);
    m_larguras = retrato->larguras;
    m_col = retrato->col;
    m_row = retrato->row;
    m_selecao = retrato->selecao;
    const bool editado = retrato->editado;
    fimReset();
    // The rows the command had made (those it did not share with the kept table) go now.
    retrato.reset();
    Q_EMIT desfazerMudou(false);
    // The mark from before the command: undoing the first edit since a save makes the table
    // unedited again, while undoing past a save marks it edited.
    setEditado(editado);
    Q_EMIT celulaAtualMudou(m_col, m_row);
    Q_EMIT selecaoMudou();
    return true;
}
