/*
 * Turns the bytes of a zipped workbook into rows of cell texts. formatoDe tells the kind from the
 * signature and the entries, and ler passes the opened archive to lerXlsx or lerOds, which inflate
 * the XML parts they need and walk them with a stream reader. Styles and shared texts are gathered
 * before the cells, because cells refer to them by index or name. Each walk works out a cell's
 * position and shown text and puts it in a Linhas, whose rows become the result. An unreadable
 * archive, a missing main part or broken sheet XML gives no rows and a message for the user.
 */
#include "lists/LeitorPlanilha.h"

#include "lists/EstilosNumeroOds.h"
#include "lists/FormatoNumeroPlanilha.h"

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
    // The member copy keeps the buffer alive: libzip reads straight from that memory and, with the
    // 0 argument, never frees it.
    explicit Arquivo(const QByteArray &bytes) : m_bytes(bytes)
    {
        zip_error_t erro;
        zip_error_init(&erro);
        zip_source_t *fonte = zip_source_buffer_create(m_bytes.constData(), static_cast<zip_uint64_t>(m_bytes.size()), 0, &erro);
        if (fonte) {
            // A successful open takes over the source, which then goes away with the archive.
            // After a failed one it still belongs to this code, so it is freed only in that
            // branch.
            m_zip = zip_open_from_source(fonte, ZIP_RDONLY, &erro);
            if (!m_zip)
                zip_source_free(fonte);
        }
        zip_error_fini(&erro);
    }
    ~Arquivo()
    {
        // Nothing was changed, so the archive is discarded rather than closed with a write. This
        // runs before m_bytes is destroyed, while the source's memory still exists.
        if (m_zip)
            zip_discard(m_zip);
    }
    // A copy would hold the same handle and discard it a second time.
    Arquivo(const Arquivo &) = delete;
    Arquivo &operator=(const Arquivo &) = delete;

    bool aberto() const { return m_zip != nullptr; }
    bool tem(const QString &nome) const { return m_zip && zip_name_locate(m_zip, nome.toUtf8().constData(), 0) >= 0; }

    // The entry's bytes; no value when it is missing or damaged.
    std::optional<QByteArray> entrada(const QString &nome) const
    {
        if (!m_zip)
            return std::nullopt;
        const zip_int64_t indice = zip_name_locate(m_zip, nome.toUtf8().constData(), 0);
        zip_stat_t info;
        zip_stat_init(&info);
        // A missing name gives a negative index, tested before the cast to unsigned. The size must
        // be known because the buffer is allocated whole, in one go.
        if (indice < 0 || zip_stat_index(m_zip, static_cast<zip_uint64_t>(indice), 0, &info) != 0 || !(info.valid & ZIP_STAT_SIZE))
            return std::nullopt;
        // A sheet of a million rows is some hundreds of megabytes; more is no list.
        if (info.size > (zip_uint64_t(1) << 31))
            return std::nullopt;
        zip_file_t *f = zip_fopen_index(m_zip, static_cast<zip_uint64_t>(indice), 0);
        if (!f)
            return std::nullopt;
        QByteArray dados(static_cast<qsizetype>(info.size), Qt::Uninitialized);
        // An error (-1) and a short read both differ from the expected size, so the uninitialized
        // buffer is returned only when completely filled.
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
    // Letters are digits from 1 to 26 in base 26, with no zero. For "AB12": A gives 1, B gives 1 *
    // 26 + 2 = 28, the digit 1 ends the loop, and the result is 27; "A1" gives 0.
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
    // Cells may come in any order, and a later text for the same position replaces the earlier
    // one. Columns run from 0 to 16383; a text outside that range is dropped.
    void celula(int linha, int coluna, QString texto)
    {
        if (texto.isEmpty() || linha < 0 || coluna < 0 || coluna > 16383)
            return;
        // The CR LF pair goes first; otherwise one line break would become two markers.
        texto.replace(QLatin1String("\r\n"), Texto::marcaEnter);
        texto.replace(QLatin1Char('\n'), Texto::marcaEnter);
        texto.replace(QLatin1Char('\r'), Texto::marcaEnter);
        // Growing to the exact index leaves the skipped rows as empty lists, so a row's index in
        // the result remains its index in the sheet.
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

// All the text of the element the reader stands on, phonetic runs left out.
QString textoDoElemento(QXmlStreamReader &xml)
{
    // Depth starts at 1 for the element already open, and the loop ends when its own end tag
    // brings it to 0. Texts of nested runs are joined: runs "Ana" and " Lima" give "Ana Lima". A
    // skipped element has its end tag consumed too, so it must not raise the depth.
    QString texto;
    int profundidade = 1;
    while (profundidade > 0 && !xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("rPh")) {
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

// Cells point here by index, so each "si" adds one entry even when its text is empty; leaving one
// out would shift all the later texts.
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
    // A single pass is enough because the workbook's own number formats come before the cell
    // styles that use them.
    QHash<int, QString> proprios;
    QStringList formatos;
    QXmlStreamReader xml(xmlBytes);
    // "xf" elements also appear in other lists of the styles part. Only those inside "cellXfs"
    // count, or the indexes held by the cells would point at the wrong formats.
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
                // A code defined in the workbook wins over the built-in one with the same id.
                formatos.append(proprios.contains(id) ? proprios.value(id) : FormatoNumeroPlanilha::codigoEmbutido(id));
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs")) {
            emCellXfs = false;
        }
    }
    return formatos;
}

// Finds the sheet in two hops: the workbook part gives the first sheet's relationship id, and the
// relationships part gives the path for that id.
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
        // Stops at the first sheet. The workbook properties come before the sheet list, so the
        // date system is already known by then.
        while (!xml.atEnd() && idPrimeira.isEmpty()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("workbookPr")) {
                const auto v = xml.attributes().value(QLatin1String("date1904"));
                data1904 = v == QLatin1String("1") || v == QLatin1String("true");
            } else if (xml.name() == QLatin1String("sheet")) {
                // The relationship id carries a namespace prefix, so the local name is compared.
                // "sheetId" is a different local name and does not match.
                for (const QXmlStreamAttribute &a : xml.attributes()) {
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
                // Targets are relative to "xl/" unless they start with a slash:
                // "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml". Archive entries have
                // no leading slash, so an absolute target loses its own.
                caminhoFolha = alvo.startsWith(QLatin1Char('/')) ? alvo.mid(1) : QStringLiteral("xl/") + alvo;
            }
        }
    }
    const std::optional<QByteArray> folha = caminhoFolha.isEmpty() ? std::nullopt : arquivo.entrada(caminhoFolha);
    if (!folha)
        return {std::nullopt, ilegivel};
    // Both parts are optional. Without them the lists are empty, and lookups fall back to an empty
    // text or to "General".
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
            // Row numbers in the file start at 1. A row without one follows the previous row,
            // which is why the count starts at -1.
            linha = r.isEmpty() ? linha + 1 : r.toInt() - 1;
            coluna = -1;
        } else if (xml.name() == QLatin1String("c")) {
            const QXmlStreamAttributes atributos = xml.attributes();
            const int ref = colunaDaReferencia(atributos.value(QLatin1String("r")));
            // A cell without a reference sits just after the previous one, so the first such cell
            // of a row gets column 0.
            coluna = ref >= 0 ? ref : coluna + 1;
            const QString tipo = atributos.value(QLatin1String("t")).toString();
            const int estilo = atributos.value(QLatin1String("s")).toInt();
            QString valor;
            bool temValor = false;
            // Each child must be consumed up to its end tag for this loop to stop at the cell's
            // own end. A formula is skipped, leaving its stored result in "v".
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
            // A cell that carries only a style has nothing to show.
            if (!temValor)
                continue;
            QString texto;
            if (tipo == QLatin1String("s")) {
                // An index outside the list gives an empty text, which Linhas then ignores.
                texto = compartilhados.value(valor.toInt());
            } else if (tipo == QLatin1String("b")) {
                texto = valor == QLatin1String("1") ? QStringLiteral("VERDADEIRO") : QStringLiteral("FALSO");
            } else if (tipo == QLatin1String("str") || tipo == QLatin1String("inlineStr") || tipo == QLatin1String("e")) {
                texto = valor;
            } else if (tipo == QLatin1String("d")) {
                // A date written as text: shown in the cell's format, as a number of days would be.
                const std::optional<double> dias = FormatoNumeroPlanilha::diasDaData(valor);
                // Day numbers in the 1904 date system are 1462 lower than in the usual one, so day
                // 40000 is formatted as 38538 in such a workbook.
                texto = dias ? FormatoNumeroPlanilha::textoMostrado(*dias - (data1904 ? 1462 : 0), formatos.value(estilo, QStringLiteral("General")), data1904)
                             : valor;
            } else {
                // Cells with no type land here, as do those of a type not named above. A value
                // that does not parse as a number is kept as written.
                bool ok = false;
                const double numero = valor.toDouble(&ok);
                texto = ok ? FormatoNumeroPlanilha::textoMostrado(numero, formatos.value(estilo, QStringLiteral("General")), data1904) : valor;
            }
            linhas.celula(linha, coluna, texto);
        }
    }
    // Broken XML throws away the rows already read, so a partial list is never handed over as the
    // whole one.
    if (xml.hasError())
        return {std::nullopt, ilegivel};
    return {linhas.tirar(), QString()};
}

// ---- .ods ----

const QString nsTabela = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
// Elements are matched by namespace URI because a document may choose other prefixes.
const QString nsTexto = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");

// The shown text of a paragraph element and everything inside it.
void textoDoParagrafo(QXmlStreamReader &xml, QString &texto)
{
    // Expects the reader on a start tag and returns once the matching end tag is consumed. Nested
    // elements are consumed by the recursive call or a skip, so the first end tag seen here is the
    // element's own.
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isCharacters()) {
            texto += xml.text();
        } else if (xml.isStartElement()) {
            const auto nome = xml.name();
            if (xml.namespaceUri() == nsTexto && nome == QLatin1String("s")) {
                // Runs of spaces are stored as an element with a count. A missing count reads as 0
                // and is raised to 1; a count of 3 adds three spaces.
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
                // Comments and notes attached to the text are not part of what the cell shows.
                xml.skipCurrentElement();
            } else {
                textoDoParagrafo(xml, texto);
            }
        } else if (xml.isEndElement()) {
            return;
        }
    }
}

QString textoDaCelulaOds(QXmlStreamReader &xml)
{
    // Paragraphs are joined with a line feed, which Linhas later turns into the marker. The flag,
    // rather than a test for empty text, keeps an empty first paragraph: "" and "Ana" give a line
    // feed and then "Ana".
    QString texto;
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

Leitura lerOds(const Arquivo &arquivo)
{
    const QString ilegivel = QStringLiteral("A planilha está danificada ou num formato que o programa não lê.");
    const std::optional<QByteArray> conteudo = arquivo.entrada(QStringLiteral("content.xml"));
    if (!conteudo)
        return {std::nullopt, ilegivel};
    EstilosNumeroOds estilos;
    estilos.ler(arquivo.entrada(QStringLiteral("styles.xml")).value_or(QByteArray()));
    // content.xml is read twice: here for its number styles, and below for the cells that use
    // them.
    estilos.ler(*conteudo);
    QStringList estilosDasColunas; // each column's default cell style
    Linhas linhas;
    QXmlStreamReader xml(*conteudo);
    // Stays 0 until the first table opens, then holds that table's depth. With three elements
    // around the table it is 4, and the end tag met at depth 4 closes the sheet.
    int profundidadeTabela = 0;
    int profundidade = 0;
    int linha = 0;
    bool lida = false;
    while (!xml.atEnd() && !lida) {
        xml.readNext();
        if (xml.isEndElement()) {
            // Compared before the decrement, while the depth still counts the element being
            // closed.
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
            profundidadeTabela = profundidade;
        } else if (profundidadeTabela && xml.name() == QLatin1String("table-column")) {
            const int repetidas = std::max(1, xml.attributes().value(nsTabela, QLatin1String("number-columns-repeated")).toInt());
            const QString estilo = xml.attributes().value(nsTabela, QLatin1String("default-cell-style-name")).toString();
            // The style is stored once per column so that it can be looked up by column index; the
            // cap keeps a huge repeat count from growing the list.
            for (int k = 0; k < repetidas && estilosDasColunas.size() < 16384; ++k)
                estilosDasColunas.append(estilo);
        } else if (profundidadeTabela && xml.name() == QLatin1String("table-row")) {
            const int repeticoes = std::max(1, xml.attributes().value(nsTabela, QLatin1String("number-rows-repeated")).toInt());
            int coluna = 0;
            // The row's cells are held back because the whole row may have to be written several
            // times.
            QList<std::pair<int, QString>> celulas;
            while (xml.readNextStartElement()) {
                // Cells covered by a merge still take up a column; skipping them would shift the
                // rest of the row to the left.
                const bool celula = xml.name() == QLatin1String("table-cell") || xml.name() == QLatin1String("covered-table-cell");
                if (!celula) {
                    xml.skipCurrentElement();
                    continue;
                }
                const int colunasRepetidas
                    = std::max(1, xml.attributes().value(nsTabela, QLatin1String("number-columns-repeated")).toInt());
                // Copied first, because reading the cell's text moves the reader past this
                // element.
                const QXmlStreamAttributes atributos = xml.attributes();
                const QString texto = estilos.textoDaCelula(atributos, estilosDasColunas.value(coluna), textoDaCelulaOds(xml));
                // A run of repeated empty cells (to the sheet's last column) costs nothing.
                if (!texto.isEmpty()) {
                    // At column 2 with a repeat of 3, the text goes to columns 2, 3 and 4.
                    for (int k = 0; k < colunasRepetidas && coluna + k <= 16383; ++k)
                        celulas.append({coluna + k, texto});
                }
                coluna += colunasRepetidas;
            }
            --profundidade; // readNextStartElement consumed the row's end
            // Repeated empty rows (to the sheet's last row) only move the row count.
            const int copias = celulas.isEmpty() ? 0 : std::min(repeticoes, 1048576 - linha);
            for (int k = 0; k < copias; ++k) {
                for (const auto &[c, texto] : celulas)
                    linhas.celula(linha + k, c, texto);
            }
            linha += repeticoes;
        }
    }
    if (xml.hasError())
        return {std::nullopt, ilegivel};
    return {linhas.tirar(), QString()};
}

} // namespace

// The signature test turns away other files before an archive is opened. If opening fails, both
// lookups find nothing and the answer is Nenhum.
Formato formatoDe(const QByteArray &bytes)
{
    if (!bytes.startsWith("PK\x03\x04"))
        return Formato::Nenhum;
    const Arquivo arquivo(bytes);
    if (arquivo.tem(QStringLiteral("xl/workbook.xml")))
        return Formato::Xlsx;
    const std::optional<QByteArray> tipo = arquivo.entrada(QStringLiteral("mimetype"));
    if (tipo && tipo->trimmed() == "application/vnd.oasis.opendocument.spreadsheet")
        return Formato::Ods;
    return Formato::Nenhum;
}

// Whatever opens but lacks the .xlsx workbook part goes to lerOds, which returns the error message
// when content.xml is missing.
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
