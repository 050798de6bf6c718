/*
 * Turns a zipped workbook's bytes into rows of cell texts, and a number plus a format code into
 * the text shown for it. ler opens an Arquivo for lerXlsx or lerOds; both walk the sheet's XML
 * forward once and drop their cells into a Linhas. The .xlsx path must first load the date system,
 * shared texts and style formats, since cells refer to them by index. Its numbers go through
 * secao, partes and then formatarData or formatarNumero, while .ods cells already carry their
 * shown text. The element helpers consume the end tag of their element, and the loops that call
 * them depend on that.
 */
#include "lists/LeitorPlanilha.h"

#include "core/Texto.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <zip.h>

#include <cmath>
#include <memory>

namespace LeitorPlanilha {

namespace {

// The archive opened over the bytes in memory.
class Arquivo
{
public:
    // The member copy keeps the bytes alive as long as the archive: the 0 tells libzip not to free
    // the buffer, and it goes on reading from it in later calls. QByteArray shares its data, so
    // the copy costs little.
    explicit Arquivo(const QByteArray &bytes) : m_bytes(bytes)
    {
        zip_error_t erro;
        zip_error_init(&erro);
        zip_source_t *fonte = zip_source_buffer_create(m_bytes.constData(), static_cast<zip_uint64_t>(m_bytes.size()), 0, &erro);
        if (fonte) {
            // A successful open takes over the source. After a failed one it still belongs to this
            // constructor, so it has to be freed here or it leaks.
            m_zip = zip_open_from_source(fonte, ZIP_RDONLY, &erro);
            if (!m_zip)
                zip_source_free(fonte);
        }
        zip_error_fini(&erro);
    }
    // zip_discard closes without writing anything. It runs before the members are destroyed, so
    // m_bytes still exists while libzip lets go of it.
    ~Arquivo()
    {
        if (m_zip)
            zip_discard(m_zip);
    }
    // Two copies would discard the same handle twice.
    Arquivo(const Arquivo &) = delete;
    Arquivo &operator=(const Arquivo &) = delete;

    bool aberto() const { return m_zip != nullptr; }
    // Also false when the archive did not open, so callers may ask without testing aberto() first.
    bool tem(const QString &nome) const { return m_zip && zip_name_locate(m_zip, nome.toUtf8().constData(), 0) >= 0; }

    // The entry's bytes; no value when it is missing or damaged.
    std::optional<QByteArray> entrada(const QString &nome) const
    {
        if (!m_zip)
            return std::nullopt;
        const zip_int64_t indice = zip_name_locate(m_zip, nome.toUtf8().constData(), 0);
        zip_stat_t info;
        zip_stat_init(&info);
        // The order matters: a missing entry gives a negative index, which must be ruled out
        // before the cast to unsigned, and info.size means something only when its flag is set.
        if (indice < 0 || zip_stat_index(m_zip, static_cast<zip_uint64_t>(indice), 0, &info) != 0 || !(info.valid & ZIP_STAT_SIZE))
            return std::nullopt;
        // A sheet of a million rows is some hundreds of megabytes; more is no list.
        if (info.size > (zip_uint64_t(1) << 31))
            return std::nullopt;
        zip_file_t *f = zip_fopen_index(m_zip, static_cast<zip_uint64_t>(indice), 0);
        if (!f)
            return std::nullopt;
        // The buffer starts with undefined content, so it is handed out only if the read filled it
        // whole. An entry of zero bytes gives an empty array, which callers can tell from a
        // missing one.
        QByteArray dados(static_cast<qsizetype>(info.size), Qt::Uninitialized);
        const zip_int64_t lidos = zip_fread(f, dados.data(), info.size);
        zip_fclose(f);
        if (lidos != static_cast<zip_int64_t>(info.size))
            return std::nullopt;
        return dados;
    }

private:
    QByteArray m_bytes;
    zip_t *m_zip = nullptr;
};

// The 0-based column of a cell reference such as "AB12"; -1 when there is none.
int colunaDaReferencia(QStringView ref)
{
    // Letters are digits of base 26 that run from 1 to 26, with no zero. For "AB12", A gives 1, B
    // gives 1 * 26 + 2 = 28, the loop stops at the digit and the result is 27; "A" alone gives 0.
    int coluna = 0;
    qsizetype i = 0;
    for (; i < ref.size() && ref[i].isLetter(); ++i)
        coluna = coluna * 26 + (ref[i].toUpper().unicode() - u'A' + 1);
    return i == 0 ? -1 : coluna - 1;
}

// Rows grow as cells arrive; trailing empty cells and rows are never stored.
class Linhas
{
public:
    void celula(int linha, int coluna, QString texto)
    {
        // 16383 is column XFD, the last one of an .xlsx sheet. Empty texts leave before any
        // resize, which is what keeps trailing blanks out. Gaps before a cell are filled: a first
        // cell at row 2, column 1 leaves two empty rows above it and one empty cell to its left.
        if (texto.isEmpty() || linha < 0 || coluna < 0 || coluna > 16383)
            return;
        // The CR LF pair goes first; replaced one by one, its two characters would give two marks
        // for a single break.
        texto.replace(QLatin1String("\r\n"), Texto::marcaEnter);
        texto.replace(QLatin1Char('\n'), Texto::marcaEnter);
        texto.replace(QLatin1Char('\r'), Texto::marcaEnter);
        if (m_linhas.size() <= linha)
            m_linhas.resize(linha + 1);
        QStringList &l = m_linhas[linha];
        if (l.size() <= coluna)
            l.resize(coluna + 1);
        l[coluna] = std::move(texto);
    }
    // Moves the rows out, so it is called once, after the last cell.
    QList<QStringList> tirar() { return std::move(m_linhas); }

private:
    QList<QStringList> m_linhas;
};

// ---- .xlsx ----

const QString formatoGeral = QStringLiteral("General");

// The codes a workbook refers to by number without spelling them out. An id that is not in the
// table is shown as General.
QString formatoEmbutido(int id)
{
    static const QHash<int, QString> codigos{
        {0, formatoGeral}, {1, QStringLiteral("0")}, {2, QStringLiteral("0.00")}, {3, QStringLiteral("#,##0")},
        {4, QStringLiteral("#,##0.00")}, {9, QStringLiteral("0%")}, {10, QStringLiteral("0.00%")},
        {11, QStringLiteral("0.00E+00")},
        // The short date and time of the reader's locale (Brazilian Portuguese).
        {14, QStringLiteral("dd/mm/yyyy")}, {15, QStringLiteral("d-mmm-yy")}, {16, QStringLiteral("d-mmm")},
        {17, QStringLiteral("mmm-yy")}, {18, QStringLiteral("h:mm AM/PM")}, {19, QStringLiteral("h:mm:ss AM/PM")},
        {20, QStringLiteral("hh:mm")}, {21, QStringLiteral("hh:mm:ss")}, {22, QStringLiteral("dd/mm/yyyy hh:mm")},
        {37, QStringLiteral("#,##0;-#,##0")}, {38, QStringLiteral("#,##0;-#,##0")}, {39, QStringLiteral("#,##0.00;-#,##0.00")},
        {40, QStringLiteral("#,##0.00;-#,##0.00")}, {45, QStringLiteral("mm:ss")}, {46, QStringLiteral("[h]:mm:ss")},
        {47, QStringLiteral("mm:ss")}, {48, QStringLiteral("##0.0E+0")}, {49, QStringLiteral("@")},
    };
    return codigos.value(id, formatoGeral);
}

// All the text of the element the reader stands on, phonetic runs left out.
QString textoDoElemento(QXmlStreamReader &xml)
{
    QString texto;
    // The reader already stands on the start tag, so the depth begins at 1 and the loop ends on
    // that element's own end tag. Text split into formatted runs is joined: "ab" in one run and
    // "c" in the next give "abc".
    int profundidade = 1;
    while (profundidade > 0 && !xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("rPh")) {
                // This consumes the end tag too, so the depth must not be raised for the skipped
                // element.
                xml.skipCurrentElement();
                continue;
            }
            ++profundidade;
        } else if (xml.isEndElement()) {
            --profundidade;
        } else if (xml.isCharacters()) {
            texto += xml.text();
        }
    }
    return texto;
}

// Cells point to these texts by position, so an empty "si" is appended as well; dropping it would
// shift the texts after it.
QStringList lerTextosCompartilhados(const QByteArray &xmlBytes)
{
    QStringList textos;
    QXmlStreamReader xml(xmlBytes);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("si"))
            textos.append(textoDoElemento(xml));
    }
    return textos;
}

// Format code of every cell style, by the style's index.
QStringList lerFormatosDosEstilos(const QByteArray &xmlBytes)
{
    QHash<int, QString> proprios;
    QStringList formatos;
    QXmlStreamReader xml(xmlBytes);
    // The same "xf" element also appears in cellStyleXfs. Cells index the list in cellXfs alone,
    // so entries found elsewhere must not be counted.
    bool emCellXfs = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("numFmt"))
                proprios.insert(xml.attributes().value(QLatin1String("numFmtId")).toInt(),
                                xml.attributes().value(QLatin1String("formatCode")).toString());
            else if (xml.name() == QLatin1String("cellXfs"))
                emCellXfs = true;
            else if (emCellXfs && xml.name() == QLatin1String("xf")) {
                const int id = xml.attributes().value(QLatin1String("numFmtId")).toInt();
                // A code defined in the workbook wins over the built-in one of the same id. The
                // lookup happens at once, which works because the styles part lists its numFmt
                // elements ahead of cellXfs.
                formatos.append(proprios.contains(id) ? proprios.value(id) : formatoEmbutido(id));
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs")) {
            emCellXfs = false;
        }
    }
    return formatos;
}

// Follows the archive's own links to the first sheet: the workbook part gives a relationship id,
// the relationships part turns it into a path, and that entry holds the rows.
Leitura lerXlsx(const Arquivo &arquivo)
{
    const QString ilegivel = QStringLiteral("A planilha está danificada ou num formato que o programa não lê.");
    const std::optional<QByteArray> livro = arquivo.entrada(QStringLiteral("xl/workbook.xml"));
    const std::optional<QByteArray> relacoes = arquivo.entrada(QStringLiteral("xl/_rels/workbook.xml.rels"));
    if (!livro || !relacoes)
        return {std::nullopt, ilegivel};

    QString idPrimeira;
    bool data1904 = false;
    {
        QXmlStreamReader xml(*livro);
        // Stops at the first sheet that has an id. The date system is known by then because
        // workbookPr comes before the sheets in a workbook part.
        while (!xml.atEnd() && idPrimeira.isEmpty()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("workbookPr")) {
                const auto v = xml.attributes().value(QLatin1String("date1904"));
                data1904 = v == QLatin1String("1") || v == QLatin1String("true");
            } else if (xml.name() == QLatin1String("sheet")) {
                for (const QXmlStreamAttribute &a : xml.attributes()) {
                    // name() leaves the prefix out, so this matches "r:id" whatever prefix the
                    // file uses, and does not match "sheetId".
                    if (a.name() == QLatin1String("id"))
                        idPrimeira = a.value().toString();
                }
            }
        }
    }
    QString caminhoFolha;
    {
        QXmlStreamReader xml(*relacoes);
        while (!xml.atEnd() && caminhoFolha.isEmpty()) {
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("Relationship")
                && xml.attributes().value(QLatin1String("Id")) == idPrimeira) {
                const QString alvo = xml.attributes().value(QLatin1String("Target")).toString();
                // A target with a leading slash counts from the archive's root, others from the
                // "xl" folder: "/xl/worksheets/sheet1.xml" and "worksheets/sheet1.xml" both end as
                // "xl/worksheets/sheet1.xml".
                caminhoFolha = alvo.startsWith(QLatin1Char('/')) ? alvo.mid(1) : QStringLiteral("xl/") + alvo;
            }
        }
    }
    const std::optional<QByteArray> folha = caminhoFolha.isEmpty() ? std::nullopt : arquivo.entrada(caminhoFolha);
    if (!folha)
        return {std::nullopt, ilegivel};
    // These two parts may be absent. The lists are then empty, and the lookups by index further
    // down fall back to an empty text or to General.
    const QStringList compartilhados = lerTextosCompartilhados(arquivo.entrada(QStringLiteral("xl/sharedStrings.xml")).value_or(QByteArray()));
    const QStringList formatos = lerFormatosDosEstilos(arquivo.entrada(QStringLiteral("xl/styles.xml")).value_or(QByteArray()));

    Linhas linhas;
    QXmlStreamReader xml(*folha);
    int linha = -1;
    int coluna = -1;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("row")) {
            const auto r = xml.attributes().value(QLatin1String("r"));
            // The file counts rows from 1. A row without a number follows the one before it, and
            // since linha starts at -1 a first row without a number becomes 0.
            linha = r.isEmpty() ? linha + 1 : r.toInt() - 1;
            coluna = -1;
        } else if (xml.name() == QLatin1String("c")) {
            const QXmlStreamAttributes atributos = xml.attributes();
            const int ref = colunaDaReferencia(atributos.value(QLatin1String("r")));
            // The column moves on even for a cell that turns out to have no value, so a next cell
            // without a reference still lands in the right place.
            coluna = ref >= 0 ? ref : coluna + 1;
            const QString tipo = atributos.value(QLatin1String("t")).toString();
            const int estilo = atributos.value(QLatin1String("s")).toInt();
            QString valor;
            bool temValor = false;
            // A formula cell holds its formula in "f", skipped here, and its last result in "v".
            // The loop must run to the end of the cell, or the outer loop would go on from inside
            // it.
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("v")) {
                    valor = xml.readElementText();
                    temValor = true;
                } else if (xml.name() == QLatin1String("is")) {
                    valor = textoDoElemento(xml);
                    temValor = true;
                } else {
                    xml.skipCurrentElement();
                }
            }
            if (!temValor)
                continue;
            QString texto;
            if (tipo == QLatin1String("s")) {
                // The value is an index here, not the text. One out of range gives an empty text,
                // which Linhas ignores.
                texto = compartilhados.value(valor.toInt());
            } else if (tipo == QLatin1String("b")) {
                texto = valor == QLatin1String("1") ? QStringLiteral("VERDADEIRO") : QStringLiteral("FALSO");
            } else if (tipo == QLatin1String("str") || tipo == QLatin1String("inlineStr") || tipo == QLatin1String("e")
                       || tipo == QLatin1String("d")) {
                texto = valor;
            } else {
                bool ok = false;
                const double numero = valor.toDouble(&ok);
                // Cells without a type, or of a type not named above, are taken as numbers. What
                // does not parse as one is shown as it is stored.
                texto = ok ? numeroComoMostrado(numero, formatos.value(estilo, formatoGeral), data1904) : valor;
            }
            linhas.celula(linha, coluna, texto);
        }
    }
    // A sheet whose XML breaks off halfway is refused as a whole, so the user does not get a list
    // that is silently short.
    if (xml.hasError())
        return {std::nullopt, ilegivel};
    return {linhas.tirar(), QString()};
}

// ---- .ods ----

const QString nsTabela = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
// Elements are matched by namespace address, because the prefix ("text:", "table:") is the file's
// own choice.
const QString nsTexto = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");

// The shown text of a paragraph element and everything inside it.
void textoDoParagrafo(QXmlStreamReader &xml, QString &texto)
{
    // Entered with the reader on a start tag and left on the matching end tag. Text is appended to
    // what the caller already has, so nested spans add to the same string in reading order.
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isCharacters()) {
            texto += xml.text();
        } else if (xml.isStartElement()) {
            const auto nome = xml.name();
            if (xml.namespaceUri() == nsTexto && nome == QLatin1String("s")) {
                // The format folds runs of spaces into this element with a count. A missing count
                // reads as 0 and stands for one space, hence the minimum of 1.
                const int n = std::max(1, xml.attributes().value(nsTexto, QLatin1String("c")).toInt());
                texto += QString(n, QLatin1Char(' '));
                xml.skipCurrentElement();
            } else if (xml.namespaceUri() == nsTexto && nome == QLatin1String("tab")) {
                texto += QLatin1Char('\t');
                xml.skipCurrentElement();
            } else if (xml.namespaceUri() == nsTexto && nome == QLatin1String("line-break")) {
                texto += QLatin1Char('\n');
                xml.skipCurrentElement();
            } else if (nome == QLatin1String("annotation") || nome == QLatin1String("note")) {
                // Notes and comments are attached to the text but are not part of what the cell
                // shows.
                xml.skipCurrentElement();
            } else {
                // The call consumes the inner element's end tag, so the end tag this loop sees
                // next at its own level is that of its own element.
                textoDoParagrafo(xml, texto);
            }
        } else if (xml.isEndElement()) {
            return;
        }
    }
}

QString textoDaCelulaOds(QXmlStreamReader &xml)
{
    QString texto;
    // A flag rather than a test for empty text: with an empty first paragraph and "x" in the
    // second, the break before "x" must still be written.
    bool primeiro = true;
    while (xml.readNextStartElement()) {
        if (xml.namespaceUri() == nsTexto && (xml.name() == QLatin1String("p") || xml.name() == QLatin1String("h"))) {
            if (!primeiro)
                texto += QLatin1Char('\n');
            primeiro = false;
            textoDoParagrafo(xml, texto);
        } else {
            xml.skipCurrentElement();
        }
    }
    return texto;
}

// Keeps its own count of depth to know where the first table ends. Rows are looked for at any
// depth inside it, so those wrapped in header or group elements are read too.
Leitura lerOds(const Arquivo &arquivo)
{
    const QString ilegivel = QStringLiteral("A planilha está danificada ou num formato que o programa não lê.");
    const std::optional<QByteArray> conteudo = arquivo.entrada(QStringLiteral("content.xml"));
    if (!conteudo)
        return {std::nullopt, ilegivel};
    Linhas linhas;
    QXmlStreamReader xml(*conteudo);
    int profundidadeTabela = 0;
    int profundidade = 0;
    int linha = 0;
    bool lida = false;
    while (!xml.atEnd() && !lida) {
        xml.readNext();
        if (xml.isEndElement()) {
            // The depth is compared before it is lowered: the end tag of the table is met while
            // the count still equals the one saved at its start tag.
            if (profundidadeTabela && profundidade == profundidadeTabela)
                lida = true; // only the first sheet
            --profundidade;
            continue;
        }
        if (!xml.isStartElement())
            continue;
        ++profundidade;
        if (xml.namespaceUri() != nsTabela)
            continue;
        if (xml.name() == QLatin1String("table") && !profundidadeTabela) {
            // Saved once only. A later table element does not replace it, so the end of an inner
            // table cannot pass for the end of the sheet.
            profundidadeTabela = profundidade;
        } else if (profundidadeTabela && xml.name() == QLatin1String("table-row")) {
            // One element can stand for many equal rows. A missing count reads as 0 and is raised
            // to 1.
            const int repeticoes = std::max(1, xml.attributes().value(nsTabela, QLatin1String("number-rows-repeated")).toInt());
            int coluna = 0;
            QList<std::pair<int, QString>> celulas;
            while (xml.readNextStartElement()) {
                // Covered cells lie under a merged one. They still occupy a column, so they have
                // to be counted or the cells to their right would shift left.
                const bool celula = xml.name() == QLatin1String("table-cell") || xml.name() == QLatin1String("covered-table-cell");
                if (!celula) {
                    xml.skipCurrentElement();
                    continue;
                }
                const int colunasRepetidas
                    = std::max(1, xml.attributes().value(nsTabela, QLatin1String("number-columns-repeated")).toInt());
                const QString texto = textoDaCelulaOds(xml);
                // A run of repeated empty cells (to the sheet's last column) costs nothing.
                if (!texto.isEmpty()) {
                    // The same text goes into each repeated column, up to the last one Linhas
                    // accepts. With coluna 2 and three repetitions, columns 2, 3 and 4 are filled.
                    for (int k = 0; k < colunasRepetidas && coluna + k <= 16383; ++k)
                        celulas.append({coluna + k, texto});
                }
                coluna += colunasRepetidas;
            }
            --profundidade; // readNextStartElement consumed the row's end
            // Repeated empty rows (to the sheet's last row) only move the row count.
            const int copias = celulas.isEmpty() ? 0 : std::min(repeticoes, 1048576 - linha);
            // The copies stop at row index 1048575, the last of a full sheet. Past that the count
            // is zero or negative and nothing is stored.
            for (int k = 0; k < copias; ++k) {
                for (const auto &[c, texto] : celulas)
                    linhas.celula(linha + k, c, texto);
            }
            // Moves by the full count, empty rows included, so that the rows below keep their
            // position in the sheet.
            linha += repeticoes;
        }
    }
    // The loop leaves at the end of the first sheet, so only errors met up to there count.
    if (xml.hasError())
        return {std::nullopt, ilegivel};
    return {linhas.tirar(), QString()};
}

// ---- number formats ----

QString geral(double valor)
{
    if (std::isnan(valor) || std::isinf(valor))
        return QString::number(valor);
    // Whole numbers below 1e15 are written out in full. The limit also keeps the cast well within
    // qint64.
    if (std::fabs(valor) < 1e15 && valor == std::floor(valor))
        return QString::number(static_cast<qint64>(valor));
    // Fifteen significant digits hide the binary remainder: 0.1 + 0.2 comes out as 0.3. Large
    // values turn to an exponent, 1e15 as "1E+15".
    QString s = QString::number(valor, 'g', 15);
    return s.replace(QLatin1Char('e'), QLatin1Char('E'));
}

// The code's section for the value and whether the sign is written by the code itself.
QString secao(const QString &codigo, double valor, bool &semSinal)
{
    QStringList secoes;
    QString atual;
    bool aspas = false;
    for (qsizetype i = 0; i < codigo.size(); ++i) {
        const QChar c = codigo.at(i);
        if (c == u'"')
            aspas = !aspas;
        // An escaped character is copied together with its backslash and cannot open a quote or
        // end a section. The section keeps its quotes and escapes because partes still has to
        // interpret them.
        if (c == u'\\' && i + 1 < codigo.size()) {
            atual += c;
            atual += codigo.at(++i);
            continue;
        }
        if (c == u';' && !aspas) {
            secoes.append(atual);
            atual.clear();
            continue;
        }
        atual += c;
    }
    secoes.append(atual);
    semSinal = false;
    // With "0.00;(0.00)" and -5 the second section is chosen and the number is formatted from its
    // absolute value, giving "(5.00)". With a single section the flag stays false and the number
    // brings its own minus.
    if (valor < 0 && secoes.size() >= 2) {
        semSinal = true;
        return secoes.at(1);
    }
    if (valor == 0 && secoes.size() >= 3)
        return secoes.at(2);
    // At least one section exists, even for an empty code, because the last one is appended after
    // the loop.
    return secoes.at(0);
}

// A stretch of a format code. Neighbours of the same kind are joined, so a run such as "mm:ss"
// stays in one piece, and formatarData relies on that when it looks ahead for seconds.
struct Parte
{
    enum Tipo { Literal, Codigo } tipo;
    QString texto;
};

// The code split into literal text (quoted, escaped, "_x" spaces) and format characters;
// "[...]" parts (colours, locales, conditions) dropped, "[h]" and the like kept.
QList<Parte> partes(const QString &codigo)
{
    QList<Parte> saida;
    auto literal = [&saida](const QString &t) {
        if (!saida.isEmpty() && saida.last().tipo == Parte::Literal)
            saida.last().texto += t;
        else
            saida.append({Parte::Literal, t});
    };
    auto formato = [&saida](QChar c) {
        if (!saida.isEmpty() && saida.last().tipo == Parte::Codigo)
            saida.last().texto += c;
        else
            saida.append({Parte::Codigo, QString(c)});
    };
    for (qsizetype i = 0; i < codigo.size(); ++i) {
        const QChar c = codigo.at(i);
        if (c == u'"') {
            const qsizetype fim = codigo.indexOf(QLatin1Char('"'), i + 1);
            // A quote that is never closed runs to the end of the code; setting i to the code's
            // size then ends the loop.
            literal(codigo.mid(i + 1, (fim < 0 ? codigo.size() : fim) - i - 1));
            i = fim < 0 ? codigo.size() : fim;
        } else if (c == u'\\' && i + 1 < codigo.size()) {
            literal(QString(codigo.at(++i)));
        } else if (c == u'_' && i + 1 < codigo.size()) {
            // The character after "_" only lends its width to a gap, so it is consumed and one
            // space takes its place.
            ++i;
            literal(QStringLiteral(" "));
        } else if (c == u'*' && i + 1 < codigo.size()) {
            // The character after "*" is there to fill the cell's width, which has no meaning in
            // plain text.
            ++i;
        } else if (c == u'[') {
            const qsizetype fim = codigo.indexOf(QLatin1Char(']'), i);
            const QString dentro = codigo.mid(i + 1, (fim < 0 ? codigo.size() : fim) - i - 1).toLower();
            // Kept only when the brackets hold one time letter, repeated or not: "[hh]" passes on
            // "hh", while "[Red]" fails the test on its first letter.
            if (!dentro.isEmpty() && (dentro.at(0) == u'h' || dentro.at(0) == u'm' || dentro.at(0) == u's')
                && dentro.count(dentro.at(0)) == dentro.size()) {
                for (QChar d : dentro)
                    formato(d);
            }
            i = fim < 0 ? codigo.size() : fim;
        } else if (QStringLiteral("0#?.,%Ee+-yYmMdDhHsSaApP/:@").contains(c)) {
            formato(c);
        } else {
            literal(QString(c));
        }
    }
    return saida;
}

// Looks only at format characters, so the letters in 0" dias" do not make a date of a plain
// number.
bool ehData(const QList<Parte> &ps)
{
    for (const Parte &p : ps) {
        if (p.tipo != Parte::Codigo)
            continue;
        for (QChar c : p.texto) {
            const QChar m = c.toLower();
            if (m == u'y' || m == u'd' || m == u'h' || m == u's' || m == u'm')
                return true;
        }
    }
    return false;
}

QString formatarData(double valor, const QList<Parte> &ps, bool data1904)
{
    // Days counted from 30/12/1899 (the 1900 system, correct from March 1900) or from 1/1/1904.
    const QDateTime origem(data1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
    // Rounded to whole seconds, because a day fraction is rarely exact in binary and cutting it
    // off could show 07:59:59 for 08:00. With the 1900 origin, 45292.75 becomes 01/01/2024
    // 18:00:00.
    const qint64 segundos = std::llround(valor * 86400.0);
    const QDateTime quando = origem.addSecs(segundos);
    const QDate d = quando.date();
    const QTime t = quando.time();
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);

    QString codigo;
    for (const Parte &p : ps) {
        if (p.tipo == Parte::Codigo)
            codigo += p.texto;
    }
    // Found before any token is written, since the marker usually comes after the hour it changes.
    const bool doze = codigo.contains(QLatin1String("AM/PM"), Qt::CaseInsensitive)
                   || codigo.contains(QLatin1String("A/P"), Qt::CaseInsensitive);
    QString saida;
    char ultimo = 0; // the last date or time token, to tell months from minutes
    for (qsizetype k = 0; k < ps.size(); ++k) {
        const Parte &p = ps.at(k);
        if (p.tipo == Parte::Literal) {
            // A literal leaves ultimo as it was, so in hh"h"mm the second token still counts as
            // minutes.
            saida += p.texto;
            continue;
        }
        const QString &s = p.texto;
        for (qsizetype i = 0; i < s.size();) {
            const QChar c = s.at(i).toLower();
            qsizetype n = 1;
            while (i + n < s.size() && s.at(i + n).toLower() == c)
                ++n;
            // The marker is taken whole, ahead of the single letters; otherwise its "M" would be
            // read as a month.
            if (c == u'a' && s.mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0) {
                saida += t.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
                i += 5;
                continue;
            }
            if (c == u'a' && s.mid(i, 3).compare(QLatin1String("A/P"), Qt::CaseInsensitive) == 0) {
                saida += t.hour() < 12 ? QStringLiteral("A") : QStringLiteral("P");
                i += 3;
                continue;
            }
            if (c == u'y') {
                saida += n <= 2 ? QString::number(d.year() % 100).rightJustified(2, QLatin1Char('0')) : QString::number(d.year());
                ultimo = 'y';
            } else if (c == u'd') {
                if (n >= 4)
                    saida += br.dayName(d.dayOfWeek(), QLocale::LongFormat);
                else if (n == 3)
                    saida += br.dayName(d.dayOfWeek(), QLocale::ShortFormat);
                else
                    saida += QString::number(d.day()).rightJustified(n, QLatin1Char('0'));
                ultimo = 'd';
            } else if (c == u'h') {
                int hora = t.hour();
                if (doze)
                    hora = hora % 12 == 0 ? 12 : hora % 12;
                saida += QString::number(hora).rightJustified(n, QLatin1Char('0'));
                ultimo = 'h';
            } else if (c == u's') {
                saida += QString::number(t.second()).rightJustified(n, QLatin1Char('0'));
                ultimo = 's';
            } else if (c == u'm') {
                // Minutes right after an hour or right before seconds; a month otherwise.
                bool minutos = ultimo == 'h';
                // In "dd/mm/yyyy hh:mm" the first "mm" meets the "y" and stays a month, while the
                // second follows an hour. In "mm:ss" the search reaches the "s" first, so it is
                // minutes.
                for (qsizetype j = i + n; j < s.size() && !minutos; ++j) {
                    const QChar seguinte = s.at(j).toLower();
                    if (seguinte == u's')
                        minutos = true;
                    if (seguinte == u'y' || seguinte == u'd' || seguinte == u'h' || seguinte == u'm')
                        break;
                }
                // Three letters or more are month names even after an hour, so only one or two can
                // be minutes.
                if (minutos && n <= 2) {
                    saida += QString::number(t.minute()).rightJustified(n, QLatin1Char('0'));
                } else if (n >= 5) {
                    saida += br.monthName(d.month(), QLocale::LongFormat).left(1);
                } else if (n == 4) {
                    saida += br.monthName(d.month(), QLocale::LongFormat);
                } else if (n == 3) {
                    // The locale's short names may end in a period, which the cell does not show.
                    saida += br.monthName(d.month(), QLocale::ShortFormat).remove(QLatin1Char('.'));
                } else {
                    saida += QString::number(d.month()).rightJustified(n, QLatin1Char('0'));
                }
                ultimo = 'm';
            } else if (c == u'0' || c == u'.') {
                // Fractions of a second are not kept: the cell shows whole seconds.
            } else {
                // Separators such as "/" and ":" are copied as the code has them.
                saida += s.mid(i, n);
            }
            i += n;
        }
    }
    return saida;
}

// Writes the digits first, from all the format characters joined together, and then sets them
// among the literals.
QString formatarNumero(double valor, const QList<Parte> &ps, bool semSinal)
{
    QString codigo;
    for (const Parte &p : ps) {
        if (p.tipo == Parte::Codigo)
            codigo += p.texto;
    }
    double v = semSinal ? std::fabs(valor) : valor;
    // A percent sign multiplies by 100 before rounding: 0.256 with "0%" becomes 25.6 and is shown
    // as "26%".
    v *= std::pow(100.0, codigo.count(QLatin1Char('%')));
    const qsizetype e = codigo.indexOf(QLatin1Char('E'), 0, Qt::CaseInsensitive);
    // The zeros of the exponent are cut off here so that they do not count as decimals: "0.00E+00"
    // has two, and 12345 gives "1.23E+04".
    const QString mantissa = e >= 0 ? codigo.left(e) : codigo;
    const qsizetype ponto = mantissa.indexOf(QLatin1Char('.'));
    int decimais = 0;
    if (ponto >= 0) {
        for (qsizetype i = ponto + 1; i < mantissa.size(); ++i)
            decimais += QStringLiteral("0#?").contains(mantissa.at(i)) ? 1 : 0;
    }
    QString numero;
    if (e >= 0) {
        numero = QString::number(v, 'E', decimais);
        // "E+05" as the code writes it, not "E+005".
        const qsizetype pe = numero.indexOf(QLatin1Char('E'));
        QString expoente = numero.mid(pe + 2);
        while (expoente.size() > 2 && expoente.startsWith(QLatin1Char('0')))
            expoente.remove(0, 1);
        numero = numero.left(pe + 2) + expoente;
    } else {
        const QString inteiraCodigo = ponto >= 0 ? mantissa.left(ponto) : mantissa;
        const int minimoInteiro = static_cast<int>(inteiraCodigo.count(QLatin1Char('0')));
        const bool agrupar = inteiraCodigo.contains(QLatin1Char(',')) && inteiraCodigo.indexOf(QLatin1Char(',')) < inteiraCodigo.lastIndexOf(QRegularExpression(QStringLiteral("[0#?]")));
        // The absolute value is used so that padding and grouping handle digits alone; the minus
        // is put in front at the end.
        QString s = QString::number(std::fabs(v), 'f', decimais);
        QString inteira = ponto >= 0 || decimais > 0 ? s.left(s.indexOf(QLatin1Char('.')) < 0 ? s.size() : s.indexOf(QLatin1Char('.'))) : s;
        const QString fracao = decimais > 0 ? s.mid(s.indexOf(QLatin1Char('.')) + 1) : QString();
        // A code without a 0 before the point shows no leading zero: 0.5 with "#.00" gives ".50".
        // With "000", 7 is padded to "007".
        if (inteira == QLatin1String("0") && minimoInteiro == 0)
            inteira.clear();
        inteira = inteira.rightJustified(minimoInteiro, QLatin1Char('0'));
        if (agrupar) {
            // Goes from right to left so that an inserted comma does not move the places still to
            // come: 1234567 becomes 1234,567 and then 1,234,567.
            for (qsizetype i = inteira.size() - 3; i > 0; i -= 3)
                inteira.insert(i, QLatin1Char(','));
        }
        numero = (v < 0 ? QStringLiteral("-") : QString()) + inteira + (decimais > 0 ? QLatin1Char('.') + fracao : QString());
    }
    // The number stands where the code's digits were; the literals around it stay.
    QString saida;
    bool posto = false;
    for (const Parte &p : ps) {
        if (p.tipo == Parte::Literal) {
            saida += p.texto;
        } else {
            const bool temDigitos = p.texto.contains(QRegularExpression(QStringLiteral("[0#?]")));
            // The finished number goes in once, at the first piece that has digit places; a later
            // piece with digits must not repeat it.
            if (temDigitos && !posto) {
                saida += numero;
                posto = true;
            }
            saida += QString(p.texto.count(QLatin1Char('%')), QLatin1Char('%'));
        }
    }
    return posto ? saida : saida + numero;
}

} // namespace

QString numeroComoMostrado(double valor, const QString &formato, bool data1904)
{
    bool semSinal = false;
    const QString codigo = secao(formato, valor, semSinal);
    // The result is used for these tests only. partes gets the code untouched, because a space at
    // its edge is a literal to be shown.
    const QString limpo = Texto::aparar(codigo);
    if (limpo.isEmpty() || limpo.compare(formatoGeral, Qt::CaseInsensitive) == 0 || limpo == QLatin1String("@"))
        return geral(valor);
    const QList<Parte> ps = partes(codigo);
    // Tested before the digits, since a date code may contain zeros as well, for fractions of a
    // second.
    if (ehData(ps))
        return formatarData(valor, ps, data1904);
    bool temDigitos = false;
    for (const Parte &p : ps)
        temDigitos = temDigitos || (p.tipo == Parte::Codigo && p.texto.contains(QRegularExpression(QStringLiteral("[0#?]"))));
    // A section made only of literals replaces the number: with 0;(0);"zero" the value 0 is shown
    // as "zero". If no literal is left either, the plain number is shown.
    if (!temDigitos) {
        QString saida;
        for (const Parte &p : ps)
            saida += p.tipo == Parte::Literal ? p.texto : QString();
        return saida.isEmpty() ? geral(valor) : saida;
    }
    return formatarNumero(valor, ps, semSinal);
}

Formato formatoDe(const QByteArray &bytes)
{
    // The mark of a zip's first entry. Other files are turned away here without being opened as an
    // archive.
    if (!bytes.startsWith("PK\x03\x04"))
        return Formato::Nenhum;
    const Arquivo arquivo(bytes);
    if (arquivo.tem(QStringLiteral("xl/workbook.xml")))
        return Formato::Xlsx;
    // An OpenDocument file names its type in this entry; comparing the whole value keeps text
    // documents and presentations out.
    const std::optional<QByteArray> tipo = arquivo.entrada(QStringLiteral("mimetype"));
    if (tipo && tipo->trimmed() == "application/vnd.oasis.opendocument.spreadsheet")
        return Formato::Ods;
    return Formato::Nenhum;
}

Leitura ler(const QByteArray &bytes)
{
    const Arquivo arquivo(bytes);
    if (!arquivo.aberto())
        return {std::nullopt, QStringLiteral("A planilha está danificada ou num formato que o programa não lê.")};
    if (arquivo.tem(QStringLiteral("xl/workbook.xml")))
        return lerXlsx(arquivo);
    return lerOds(arquivo);
}

} // namespace LeitorPlanilha
