#include "lists/LeitorPlanilha.h"

#include "core/MemoriaDisponivel.h"
#include "core/Texto.h"
#include "lists/EstilosNumeroOds.h"
#include "lists/FormatoNumeroPlanilha.h"
#include "lists/LeitorPlanilhaPartes.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <zip.h>

#include <cmath>
#include <limits>
#include <memory>

namespace LeitorPlanilha {

namespace {

// Parts bigger than this (uncompressed) must not have been compressed more than `maiorCompressao` times.
constexpr qint64 maiorParteSemConferirCompressao = qint64(64) << 20;
constexpr zip_uint64_t maiorCompressao = 200;

const QString textoIlegivel = QStringLiteral("A planilha está danificada ou num formato que o programa não lê.");

QString memoriaInsuficiente(const QString &oQue, qint64 precisa, const Partes::Orcamento &orcamento)
{
    return QStringLiteral("%1 pede cerca de %2 de memória, mas o computador tem só %3 livres.")
        .arg(oQue, MemoriaDisponivel::legivel(precisa), MemoriaDisponivel::legivel(orcamento.livre().value_or(0)));
}

// The archive opened over the bytes in memory.
class Arquivo
{
public:
    explicit Arquivo(const QByteArray &bytes) : m_bytes(bytes)
    {
        zip_error_t erro;
        zip_error_init(&erro);
        zip_source_t *fonte = zip_source_buffer_create(m_bytes.constData(), static_cast<zip_uint64_t>(m_bytes.size()), 0, &erro);
        if (fonte) {
            m_zip = zip_open_from_source(fonte, ZIP_RDONLY, &erro);
            if (!m_zip)
                zip_source_free(fonte);
        }
        zip_error_fini(&erro);
    }
    ~Arquivo()
    {
        if (m_zip)
            zip_discard(m_zip);
    }
    Arquivo(const Arquivo &) = delete;
    Arquivo &operator=(const Arquivo &) = delete;

    bool aberto() const { return m_zip != nullptr; }
    bool tem(const QString &nome) const { return m_zip && zip_name_locate(m_zip, nome.toUtf8().constData(), 0) >= 0; }

    // The entry's bytes; no value when it is missing (`erro` empty), damaged, or bigger than
    // the bounds or the memory allow (`erro` says so). Its uncompressed size is charged to the
    // budget before anything is inflated, and no more than that size is ever inflated: an entry
    // that holds more than it declares (a zip bomb's trick) is damaged.
    std::optional<QByteArray> entrada(const QString &nome, Partes::Orcamento &orcamento, QString &erro) const
    {
        erro.clear();
        if (!m_zip)
            return std::nullopt;
        const zip_int64_t indice = zip_name_locate(m_zip, nome.toUtf8().constData(), 0);
        if (indice < 0)
            return std::nullopt;
        zip_stat_t info;
        zip_stat_init(&info);
        if (zip_stat_index(m_zip, static_cast<zip_uint64_t>(indice), 0, &info) != 0 || !(info.valid & ZIP_STAT_SIZE)) {
            erro = textoIlegivel;
            return std::nullopt;
        }
        if (info.size > static_cast<zip_uint64_t>(maiorParte)) {
            erro = QStringLiteral("A parte %1 da planilha tem %2 descompactada, mais do que o programa lê (%3).")
                       .arg(nome, MemoriaDisponivel::legivel(static_cast<qint64>(std::min<zip_uint64_t>(info.size, zip_uint64_t(1) << 62))),
                            MemoriaDisponivel::legivel(maiorParte));
            return std::nullopt;
        }
        const qint64 tamanho = static_cast<qint64>(info.size);
        // Spreadsheet parts deflate some tens of times; a big part that inflates hundreds of
        // times is a zip bomb, refused before a byte of it is inflated.
        if (tamanho > maiorParteSemConferirCompressao && (info.valid & ZIP_STAT_COMP_SIZE)
            && static_cast<zip_uint64_t>(tamanho) / std::max<zip_uint64_t>(info.comp_size, 1) > maiorCompressao) {
            erro = QStringLiteral("A parte %1 da planilha ocupa %2 compactada e se expande para %3, mais de %4 vezes o seu tamanho. "
                                  "Uma planilha de verdade não se compacta tanto: o arquivo parece feito para esgotar a memória.")
                       .arg(nome, MemoriaDisponivel::legivel(static_cast<qint64>(info.comp_size)), MemoriaDisponivel::legivel(tamanho))
                       .arg(maiorCompressao);
            return std::nullopt;
        }
        const qint64 precisa = MemoriaDisponivel::estimativa(tamanho, fatorParte);
        if (!orcamento.gastar(precisa)) {
            erro = memoriaInsuficiente(QStringLiteral("A parte %1 da planilha tem %2 descompactada e lê-la")
                                           .arg(nome, MemoriaDisponivel::legivel(tamanho)),
                                       orcamento.gasto() + precisa, orcamento);
            return std::nullopt;
        }
        zip_file_t *f = zip_fopen_index(m_zip, static_cast<zip_uint64_t>(indice), 0);
        if (!f) {
            erro = textoIlegivel;
            return std::nullopt;
        }
        QByteArray dados(static_cast<qsizetype>(tamanho), Qt::Uninitialized);
        qint64 lidos = 0;
        while (lidos < tamanho) {
            const zip_int64_t n = zip_fread(f, dados.data() + lidos, static_cast<zip_uint64_t>(std::min<qint64>(tamanho - lidos, 1 << 20)));
            if (n <= 0)
                break;
            lidos += n;
        }
        char alem = 0;
        const bool sobra = lidos == tamanho && zip_fread(f, &alem, 1) != 0;
        zip_fclose(f);
        if (lidos != tamanho || sobra) {
            erro = textoIlegivel;
            return std::nullopt;
        }
        return dados;
    }

private:
    QByteArray m_bytes;
    zip_t *m_zip = nullptr;
};

// A whole number of at most `teto` from an attribute (digits only, blanks around them allowed);
// a larger one reads as `teto`. No value when it is no such number.
std::optional<qint64> numeroLimitado(QStringView v, qint64 teto)
{
    v = v.trimmed();
    if (v.isEmpty())
        return std::nullopt;
    qint64 n = 0;
    for (QChar c : v) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int d = c.unicode() - u'0';
        n = n > (teto - d) / 10 ? teto : n * 10 + d;
    }
    return n;
}

// A repeat count of an .ods ("number-rows-repeated", "number-columns-repeated", "text:c"):
// 1 when missing or not a positive number. Far past any bound it stops growing, so that
// additions of counts never overflow.
constexpr qint64 maiorRepeticao = qint64(1) << 40;
qint64 repeticoes(QStringView v)
{
    return std::max<qint64>(1, numeroLimitado(v, maiorRepeticao).value_or(1));
}

// `a + b` for counts of rows or columns, stopping far past any bound.
qint64 somar(qint64 a, qint64 b)
{
    return std::min(a + b, maiorRepeticao);
}

// The 0-based column of a cell reference such as "AB12": -1 when it starts with no letter.
// Letters past the last column read as `colunasDaFolha` (the error then names the cell).
qint64 colunaDaReferencia(QStringView ref)
{
    qint64 coluna = 0;
    qsizetype i = 0;
    for (; i < ref.size(); ++i) {
        const char16_t c = QChar::toUpper(ref[i].unicode());
        if (c < u'A' || c > u'Z')
            break;
        coluna = std::min(coluna * 26 + (c - u'A' + 1), colunasDaFolha + 1);
    }
    return i == 0 ? -1 : coluna - 1;
}

// "A1" for the 0-based column and row.
QString nomeDaCelula(qint64 coluna, qint64 linha)
{
    QString letras;
    for (qint64 c = coluna + 1; c > 0; c = (c - 1) / 26)
        letras.prepend(QChar(u'A' + static_cast<char16_t>((c - 1) % 26)));
    return letras + QString::number(linha + 1);
}

// A reference as the file wrote it, cut short when it is long.
QString referenciaEscrita(QStringView ref)
{
    return ref.size() > 24 ? ref.left(24).toString() + QStringLiteral("…") : ref.toString();
}

// Rows grow as cells arrive; trailing empty cells and rows are never stored. Every row, place
// and text made is charged to the budget first, at what the list it becomes will cost: the
// reader's list, the list being filled from it and the rows of the table.
class Linhas
{
public:
    static constexpr qint64 custoLinha = 64;
    static constexpr qint64 custoCasa = 28;
    static qint64 custoTexto(qsizetype caracteres) { return 32 + 3 * qint64(caracteres); }

    Linhas(QString folha, Partes::Orcamento &orcamento) : m_folha(std::move(folha)), m_orcamento(orcamento) {}

    // False (with `erro()`) when the cell lies beyond the sheet's bounds, its text is too long
    // or it would not fit in memory. `referencia` is the cell's name as the file wrote it.
    bool celula(qint64 linha, qint64 coluna, QString texto, QStringView referencia = {})
    {
        if (texto.isEmpty())
            return true;
        if (!dentro(linha, coluna, referencia) || !caberTexto(texto.size(), coluna, linha))
            return false;
        marcarEnter(texto);
        const qint64 novasLinhas = std::max<qint64>(0, linha + 1 - m_linhas.size());
        const qint64 casas = linha < m_linhas.size() ? m_linhas.at(linha).size() : 0;
        const qint64 custo = novasLinhas * custoLinha + std::max<qint64>(0, coluna + 1 - casas) * custoCasa + custoTexto(texto.size());
        if (!gastar(custo))
            return false;
        if (m_linhas.size() <= linha)
            m_linhas.resize(linha + 1);
        QStringList &l = m_linhas[linha];
        if (l.size() <= coluna)
            l.resize(coluna + 1);
        l[coluna] = std::move(texto);
        return true;
    }

    // `copias` rows from `linha` on, after every row stored so far, each holding `celulas`
    // (column, text; by increasing column). The copies share one list until they are changed.
    bool linhasRepetidas(qint64 linha, qint64 copias, const QList<std::pair<qint64, QString>> &celulas)
    {
        if (celulas.isEmpty() || copias <= 0)
            return true;
        const qint64 ultimaColuna = celulas.last().first;
        for (const auto &[c, texto] : celulas) {
            if (!dentro(linha, c, {}) || !caberTexto(texto.size(), c, linha))
                return false;
        }
        if (linha + copias > linhasDaFolha) {
            erro(QStringLiteral("A folha \"%1\" tem dados na célula %2, além da última linha que uma planilha pode ter (%3).")
                     .arg(m_folha, nomeDaCelula(celulas.first().first, linhasDaFolha), Texto::formatarContador(linhasDaFolha)));
            return false;
        }
        qint64 custoDeUma = custoLinha + (ultimaColuna + 1) * custoCasa;
        for (const auto &celula : celulas)
            custoDeUma += custoTexto(celula.second.size());
        const qint64 lacuna = std::max<qint64>(0, linha - m_linhas.size());
        // Both factors are bounded (a row of at most 16,384 cells of at most 2^20 characters,
        // at most 2^20 copies), so the product cannot overflow.
        if (!gastar(lacuna * custoLinha + custoDeUma * copias))
            return false;
        QStringList modelo(ultimaColuna + 1);
        for (const auto &[c, texto] : celulas) {
            QString t = texto;
            marcarEnter(t);
            modelo[c] = std::move(t);
        }
        if (m_linhas.size() < linha)
            m_linhas.resize(linha);
        m_linhas.reserve(linha + copias);
        for (qint64 k = 0; k < copias; ++k) {
            if (linha + k < m_linhas.size())
                m_linhas[linha + k] = modelo;
            else
                m_linhas.append(modelo);
        }
        return true;
    }

    const QString &erro() const { return m_erro; }
    QList<QStringList> tirar() { return std::move(m_linhas); }

    // False (with `erro()`) when a cell of `coluna`, `linha` holding a value is beyond the sheet.
    bool dentro(qint64 linha, qint64 coluna, QStringView referencia)
    {
        const QString nome = referencia.isEmpty() ? nomeDaCelula(coluna, linha) : referenciaEscrita(referencia);
        if (coluna < 0 || coluna >= colunasDaFolha) {
            erro(QStringLiteral("A folha \"%1\" tem dados na célula %2, além da última coluna que uma planilha pode ter (XFD, a %3ª).")
                     .arg(m_folha, nome, Texto::formatarContador(colunasDaFolha)));
            return false;
        }
        if (linha < 0 || linha >= linhasDaFolha) {
            erro(QStringLiteral("A folha \"%1\" tem dados na célula %2, além da última linha que uma planilha pode ter (%3).")
                     .arg(m_folha, nomeDaCelula(coluna, linha), Texto::formatarContador(linhasDaFolha)));
            return false;
        }
        return true;
    }

    bool caberTexto(qint64 caracteres, qint64 coluna, qint64 linha)
    {
        if (caracteres <= maiorTextoDaCelula)
            return true;
        erro(QStringLiteral("A célula %1 da folha \"%2\" tem mais de %3 caracteres, mais do que uma célula de lista pode ter.")
                 .arg(nomeDaCelula(coluna, linha), m_folha, Texto::formatarContador(maiorTextoDaCelula)));
        return false;
    }

    void erro(const QString &texto)
    {
        if (m_erro.isEmpty())
            m_erro = texto;
    }

private:
    static void marcarEnter(QString &texto)
    {
        texto.replace(QLatin1String("\r\n"), Texto::marcaEnter);
        texto.replace(QLatin1Char('\n'), Texto::marcaEnter);
        texto.replace(QLatin1Char('\r'), Texto::marcaEnter);
    }

    bool gastar(qint64 custo)
    {
        if (m_orcamento.gastar(custo))
            return true;
        erro(memoriaInsuficiente(QStringLiteral("A folha \"%1\" tem mais células do que cabem na memória: abri-la").arg(m_folha),
                                 m_orcamento.gasto() + custo, m_orcamento));
        return false;
    }

    QString m_folha;
    Partes::Orcamento &m_orcamento;
    QList<QStringList> m_linhas;
    QString m_erro;
};

// ---- .xlsx ----

// All the text of the element the reader stands on, phonetic runs left out. It stops growing
// one character past `maiorTextoDaCelula` (the caller refuses such a text).
QString textoDoElemento(QXmlStreamReader &xml)
{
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
        } else if (xml.isCharacters() && texto.size() <= maiorTextoDaCelula) {
            texto += xml.text().left(maiorTextoDaCelula + 1 - texto.size());
        }
    }
    return texto;
}

// ---- .ods ----

const QString nsTabela = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QString nsTexto = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");

// The text of an .ods cell as it is put together. A run of spaces ("<text:s text:c=…/>") is
// written only when something follows it in the cell (at the cell's end it would be trimmed
// away anyway), and the text never grows past one character more than a cell may hold.
class TextoOds
{
public:
    void anexar(QStringView t)
    {
        if (t.isEmpty())
            return;
        espacosPendentes();
        if (m_texto.size() + t.size() > maiorTextoDaCelula) {
            m_demais = true;
            t = t.left(std::max<qsizetype>(0, maiorTextoDaCelula + 1 - m_texto.size()));
        }
        m_texto += t;
    }
    void espacos(qint64 n) { m_espacos = std::min(m_espacos + n, maiorTextoDaCelula + 1); }
    // Too long for a cell (its text is then cut).
    bool demais() const { return m_demais; }
    QString tirar() { return std::move(m_texto); }

private:
    void espacosPendentes()
    {
        if (m_espacos == 0)
            return;
        const qint64 cabem = std::max<qint64>(0, maiorTextoDaCelula + 1 - m_texto.size());
        if (m_espacos > cabem)
            m_demais = true;
        m_texto += QString(static_cast<qsizetype>(std::min(m_espacos, cabem)), QLatin1Char(' '));
        m_espacos = 0;
    }

    QString m_texto;
    qint64 m_espacos = 0;
    bool m_demais = false;
};

// The shown text of a paragraph element and everything inside it (spans within spans walked
// without recursion, however deep the file nests them).
void textoDoParagrafo(QXmlStreamReader &xml, TextoOds &texto)
{
    int profundidade = 1;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isCharacters()) {
            texto.anexar(xml.text());
        } else if (xml.isStartElement()) {
            const auto nome = xml.name();
            if (xml.namespaceUri() == nsTexto && nome == QLatin1String("s")) {
                texto.espacos(repeticoes(xml.attributes().value(nsTexto, QLatin1String("c"))));
                xml.skipCurrentElement();
            } else if (xml.namespaceUri() == nsTexto && nome == QLatin1String("tab")) {
                texto.anexar(u"\t");
                xml.skipCurrentElement();
            } else if (xml.namespaceUri() == nsTexto && nome == QLatin1String("line-break")) {
                texto.anexar(u"\n");
                xml.skipCurrentElement();
            } else if (nome == QLatin1String("annotation") || nome == QLatin1String("note")) {
                xml.skipCurrentElement();
            } else {
                ++profundidade;
            }
        } else if (xml.isEndElement()) {
            if (--profundidade == 0)
                return;
        }
    }
}

// The cell's text; `demais` when it is longer than a cell may hold.
QString textoDaCelulaOds(QXmlStreamReader &xml, bool &demais)
{
    TextoOds texto;
    bool primeiro = true;
    while (xml.readNextStartElement()) {
        if (xml.namespaceUri() == nsTexto && (xml.name() == QLatin1String("p") || xml.name() == QLatin1String("h"))) {
            if (!primeiro)
                texto.anexar(u"\n");
            primeiro = false;
            textoDoParagrafo(xml, texto);
        } else {
            xml.skipCurrentElement();
        }
    }
    demais = texto.demais();
    return texto.tirar();
}

} // namespace

namespace Partes {

bool Orcamento::gastar(qint64 bytes)
{
    bytes = std::max<qint64>(0, bytes);
    if (m_livre && bytes > *m_livre - m_gasto)
        return false;
    m_gasto = bytes > std::numeric_limits<qint64>::max() - m_gasto ? std::numeric_limits<qint64>::max() : m_gasto + bytes;
    return true;
}

std::optional<QStringList> textosCompartilhados(const QByteArray &xmlBytes, Orcamento &orcamento, QString &erro)
{
    QStringList textos;
    QXmlStreamReader xml(xmlBytes);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("si"))
            continue;
        QString texto = textoDoElemento(xml);
        if (texto.size() > maiorTextoDaCelula) {
            erro = QStringLiteral("A planilha tem um texto de mais de %1 caracteres, mais do que uma célula de lista pode ter.")
                       .arg(Texto::formatarContador(maiorTextoDaCelula));
            return std::nullopt;
        }
        const qint64 custo = 24 + (texto.isEmpty() ? 0 : 32 + 2 * qint64(texto.size()));
        if (!orcamento.gastar(custo)) {
            erro = memoriaInsuficiente(QStringLiteral("A planilha tem mais textos do que cabem na memória: lê-los"),
                                       orcamento.gasto() + custo, orcamento);
            return std::nullopt;
        }
        textos.append(std::move(texto));
    }
    return textos;
}

QStringList formatosDosEstilos(const QByteArray &xmlBytes)
{
    QHash<int, QString> proprios;
    QStringList formatos;
    QXmlStreamReader xml(xmlBytes);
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
                formatos.append(proprios.contains(id) ? proprios.value(id) : FormatoNumeroPlanilha::codigoEmbutido(id));
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs")) {
            emCellXfs = false;
        }
    }
    return formatos;
}

Leitura folhaXlsx(const QByteArray &xmlBytes, const FolhaXlsx &folha, Orcamento &orcamento)
{
    Linhas linhas(folha.nome, orcamento);
    QXmlStreamReader xml(xmlBytes);
    qint64 linha = -1;
    qint64 coluna = -1;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("row")) {
            const auto r = xml.attributes().value(QLatin1String("r"));
            if (r.isEmpty()) {
                linha = somar(linha, 1);
            } else {
                const std::optional<qint64> numero = numeroLimitado(r, maiorRepeticao);
                if (!numero || *numero == 0)
                    return {std::nullopt, QStringLiteral("A folha \"%1\" tem uma linha de número inválido (\"%2\").")
                                              .arg(folha.nome, referenciaEscrita(r))};
                linha = *numero - 1;
            }
            coluna = -1;
        } else if (xml.name() == QLatin1String("c")) {
            const QXmlStreamAttributes atributos = xml.attributes();
            const QString referencia = atributos.value(QLatin1String("r")).toString();
            const qint64 ref = colunaDaReferencia(referencia);
            coluna = ref >= 0 ? ref : somar(coluna, 1);
            const QString tipo = atributos.value(QLatin1String("t")).toString();
            const int estilo = atributos.value(QLatin1String("s")).toInt();
            QString valor;
            bool temValor = false;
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
            // A cell outside any row has no place in the sheet.
            if (!temValor || linha < 0)
                continue;
            QString texto;
            if (tipo == QLatin1String("s")) {
                texto = folha.compartilhados.value(valor.toInt());
            } else if (tipo == QLatin1String("b")) {
                texto = valor == QLatin1String("1") ? QStringLiteral("VERDADEIRO") : QStringLiteral("FALSO");
            } else if (tipo == QLatin1String("str") || tipo == QLatin1String("inlineStr") || tipo == QLatin1String("e")) {
                texto = valor;
            } else if (tipo == QLatin1String("d")) {
                // A date written as text: shown in the cell's format, as a number of days would be.
                const std::optional<double> dias = FormatoNumeroPlanilha::diasDaData(valor);
                texto = dias ? FormatoNumeroPlanilha::textoMostrado(*dias - (folha.data1904 ? 1462 : 0),
                                                                    folha.formatos.value(estilo, QStringLiteral("General")), folha.data1904)
                             : valor;
            } else {
                bool ok = false;
                const double numero = valor.toDouble(&ok);
                texto = ok ? FormatoNumeroPlanilha::textoMostrado(numero, folha.formatos.value(estilo, QStringLiteral("General")), folha.data1904)
                           : valor;
            }
            if (!linhas.celula(linha, coluna, std::move(texto), referencia))
                return {std::nullopt, linhas.erro()};
        }
    }
    if (xml.hasError())
        return {std::nullopt, textoIlegivel};
    return {linhas.tirar(), QString()};
}

Leitura conteudoOds(const QByteArray &xmlBytes, Orcamento &orcamento, const QByteArray &xmlEstilos)
{
    EstilosNumeroOds estilos;
    estilos.ler(xmlEstilos);
    estilos.ler(xmlBytes);
    QStringList estilosDasColunas; // each column's default cell style
    QXmlStreamReader xml(xmlBytes);
    std::optional<Linhas> linhas; // from the first sheet's start on
    int profundidadeTabela = 0;
    int profundidade = 0;
    qint64 linha = 0;
    bool lida = false;
    while (!xml.atEnd() && !lida) {
        xml.readNext();
        if (xml.isEndElement()) {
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
            linhas.emplace(xml.attributes().value(nsTabela, QLatin1String("name")).toString(), orcamento);
        } else if (profundidadeTabela && xml.name() == QLatin1String("table-column")) {
            const qint64 repetidas = repeticoes(xml.attributes().value(nsTabela, QLatin1String("number-columns-repeated")));
            const QString estilo = xml.attributes().value(nsTabela, QLatin1String("default-cell-style-name")).toString();
            for (qint64 k = 0; k < repetidas && estilosDasColunas.size() < colunasDaFolha; ++k)
                estilosDasColunas.append(estilo);
        } else if (profundidadeTabela && xml.name() == QLatin1String("table-row")) {
            const qint64 linhasRepetidas = repeticoes(xml.attributes().value(nsTabela, QLatin1String("number-rows-repeated")));
            qint64 coluna = 0;
            QList<std::pair<qint64, QString>> celulas;
            while (xml.readNextStartElement()) {
                const bool celula = xml.name() == QLatin1String("table-cell") || xml.name() == QLatin1String("covered-table-cell");
                if (!celula) {
                    xml.skipCurrentElement();
                    continue;
                }
                const qint64 colunasRepetidas = repeticoes(xml.attributes().value(nsTabela, QLatin1String("number-columns-repeated")));
                const QXmlStreamAttributes atributos = xml.attributes();
                bool demais = false;
                const QString proprio = textoDaCelulaOds(xml, demais);
                const QString texto = estilos.textoDaCelula(atributos, estilosDasColunas.value(coluna), proprio);
                // A cell shown from its value and style does not show its own (too long) text.
                demais = demais && texto == proprio;
                // A run of repeated empty cells (to the sheet's last column and beyond) costs nothing.
                if (!texto.isEmpty()) {
                    if (!linhas->dentro(linha, coluna, {})
                        || !linhas->dentro(linha, coluna + colunasRepetidas > colunasDaFolha ? colunasDaFolha : coluna, {})
                        || (demais && !linhas->caberTexto(maiorTextoDaCelula + 1, coluna, linha)))
                        return {std::nullopt, linhas->erro()};
                    for (qint64 k = 0; k < colunasRepetidas; ++k)
                        celulas.append({coluna + k, texto});
                }
                coluna = somar(coluna, colunasRepetidas);
            }
            --profundidade; // readNextStartElement consumed the row's end
            // Repeated empty rows (to the sheet's last row and beyond) only move the row count.
            if (!linhas->linhasRepetidas(linha, linhasRepetidas, celulas))
                return {std::nullopt, linhas->erro()};
            linha = somar(linha, linhasRepetidas);
        }
    }
    if (xml.hasError())
        return {std::nullopt, textoIlegivel};
    return {linhas ? linhas->tirar() : QList<QStringList>(), QString()};
}

} // namespace Partes

namespace {

Leitura lerXlsx(const Arquivo &arquivo, Partes::Orcamento &orcamento)
{
    QString erro;
    const std::optional<QByteArray> livro = arquivo.entrada(QStringLiteral("xl/workbook.xml"), orcamento, erro);
    if (!livro)
        return {std::nullopt, erro.isEmpty() ? textoIlegivel : erro};
    const std::optional<QByteArray> relacoes = arquivo.entrada(QStringLiteral("xl/_rels/workbook.xml.rels"), orcamento, erro);
    if (!relacoes)
        return {std::nullopt, erro.isEmpty() ? textoIlegivel : erro};

    QString idPrimeira;
    Partes::FolhaXlsx folha;
    {
        QXmlStreamReader xml(*livro);
        while (!xml.atEnd() && idPrimeira.isEmpty()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("workbookPr")) {
                const auto v = xml.attributes().value(QLatin1String("date1904"));
                folha.data1904 = v == QLatin1String("1") || v == QLatin1String("true");
            } else if (xml.name() == QLatin1String("sheet")) {
                for (const QXmlStreamAttribute &a : xml.attributes()) {
                    if (a.name() == QLatin1String("id"))
                        idPrimeira = a.value().toString();
                    else if (a.name() == QLatin1String("name"))
                        folha.nome = a.value().toString();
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
                caminhoFolha = alvo.startsWith(QLatin1Char('/')) ? alvo.mid(1) : QStringLiteral("xl/") + alvo;
            }
        }
    }
    if (caminhoFolha.isEmpty())
        return {std::nullopt, textoIlegivel};
    const std::optional<QByteArray> compartilhados = arquivo.entrada(QStringLiteral("xl/sharedStrings.xml"), orcamento, erro);
    if (!erro.isEmpty())
        return {std::nullopt, erro};
    if (compartilhados) {
        std::optional<QStringList> textos = Partes::textosCompartilhados(*compartilhados, orcamento, erro);
        if (!textos)
            return {std::nullopt, erro};
        folha.compartilhados = std::move(*textos);
    }
    const std::optional<QByteArray> estilos = arquivo.entrada(QStringLiteral("xl/styles.xml"), orcamento, erro);
    if (!erro.isEmpty())
        return {std::nullopt, erro};
    folha.formatos = Partes::formatosDosEstilos(estilos.value_or(QByteArray()));
    const std::optional<QByteArray> xmlFolha = arquivo.entrada(caminhoFolha, orcamento, erro);
    if (!xmlFolha)
        return {std::nullopt, erro.isEmpty() ? textoIlegivel : erro};
    return Partes::folhaXlsx(*xmlFolha, folha, orcamento);
}

Leitura lerOds(const Arquivo &arquivo, Partes::Orcamento &orcamento)
{
    QString erro;
    const std::optional<QByteArray> conteudo = arquivo.entrada(QStringLiteral("content.xml"), orcamento, erro);
    if (!conteudo)
        return {std::nullopt, erro.isEmpty() ? textoIlegivel : erro};
    const std::optional<QByteArray> estilos = arquivo.entrada(QStringLiteral("styles.xml"), orcamento, erro);
    if (!erro.isEmpty())
        return {std::nullopt, erro};
    return Partes::conteudoOds(*conteudo, orcamento, estilos.value_or(QByteArray()));
}

} // namespace

Formato formatoDe(const QByteArray &bytes)
{
    if (!bytes.startsWith("PK\x03\x04"))
        return Formato::Nenhum;
    const Arquivo arquivo(bytes);
    if (arquivo.tem(QStringLiteral("xl/workbook.xml")))
        return Formato::Xlsx;
    // The mark of an .ods is one short line; anything longer is no .ods.
    Partes::Orcamento orcamento(std::optional<qint64>(4096));
    QString erro;
    const std::optional<QByteArray> tipo = arquivo.entrada(QStringLiteral("mimetype"), orcamento, erro);
    if (tipo && tipo->trimmed() == "application/vnd.oasis.opendocument.spreadsheet")
        return Formato::Ods;
    return Formato::Nenhum;
}

Leitura ler(const QByteArray &bytes, const Limites &limites)
{
    const Arquivo arquivo(bytes);
    if (!arquivo.aberto())
        return {std::nullopt, textoIlegivel};
    Partes::Orcamento orcamento(limites.memoriaLivre);
    if (arquivo.tem(QStringLiteral("xl/workbook.xml")))
        return lerXlsx(arquivo, orcamento);
    return lerOds(arquivo, orcamento);
}

} // namespace LeitorPlanilha
