/*
 * Translates OpenDocument number styles into spreadsheet format codes and shows cell values
 * through them. ler streams the XML once and fills three tables: the code of each number style,
 * the number style each cell style names, and each cell style's parent. Conditions keep the names
 * of the styles they point to, and codigoDoEstilo resolves names and inheritance when asked, so
 * the order of the styles in the XML does not matter. ler must therefore have run on all the style
 * sources before textoDaCelula, which picks value, style and code for one cell and hands them to
 * FormatoNumeroPlanilha.
 */
#include "lists/EstilosNumeroOds.h"

#include "lists/FormatoNumeroPlanilha.h"

#include <QList>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>

namespace {

// Elements and attributes are matched by these namespace addresses, not by prefix, so a document
// may bind them to whatever prefixes it likes.
const QString nsNumero = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0");
const QString nsEstilo = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
const QString nsOffice = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString nsTabela = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QString nsLoext = QStringLiteral("urn:org:documentfoundation:names:experimental:office:xmlns:loext:1.0");

// Text kept as it is inside a code: every character escaped.
QString literal(const QString &texto)
{
    // "de" becomes "\d\e": unescaped, its "d" would be read as the day of a date when the code is
    // shown.
    QString s;
    for (QChar c : texto) {
        s += QLatin1Char('\\');
        s += c;
    }
    return s;
}

// A count of digits or places: a file may say anything, no code is wider than 64 of them.
int atributoInt(const QXmlStreamAttributes &a, const QString &ns, const QString &nome, int padrao)
{
    // A missing, non-numeric or int-overflowing attribute gives `padrao`; "300" gives 64. Negative
    // values pass through down to -64, so callers must bound them where a count has to be
    // positive.
    const auto v = a.value(ns, nome);
    if (v.isEmpty())
        return padrao;
    bool ok = false;
    const int n = v.toInt(&ok);
    return ok ? std::clamp(n, -64, 64) : padrao;
}

bool longo(const QXmlStreamAttributes &a)
{
    // A missing attribute counts as the short form, as does a value other than "long".
    return a.value(nsNumero, QLatin1String("style")) == QLatin1String("long");
}

// The digits of a number element, with its embedded texts, as a code.
QString codigoDoNumero(const QXmlStreamAttributes &a, const QList<std::pair<int, QString>> &embutidos)
{
    // Without a stated number of places the number is shown as General, and ler then makes the
    // whole style General.
    if (a.value(nsNumero, QLatin1String("decimal-places")).isEmpty())
        return QStringLiteral("General");
    const int casas = atributoInt(a, nsNumero, QStringLiteral("decimal-places"), 0);
    // The obligatory places cannot exceed the places there are: 3 places with a minimum of 1 give
    // ".0##". With no minimum stated all of them are obligatory, ".000".
    const int minimoCasas = std::min(casas, atributoInt(a, nsNumero, QStringLiteral("min-decimal-places"), casas));
    const int minimoInteiros = atributoInt(a, nsNumero, QStringLiteral("min-integer-digits"), 0);
    const bool agrupar = a.value(nsNumero, QLatin1String("grouping")) == QLatin1String("true");
    // A text's position counts the digits to its right; a negative one, the decimal places
    // before it. The first digit stands left of every text, to take the digits beyond the code's.
    int posicoes = std::max(minimoInteiros, 1);
    // A text with 3 digits to its right needs a fourth placeholder to its left. With one
    // obligatory digit and "." at position 3 the code comes out as "#\.##0".
    for (const auto &[p, t] : embutidos)
        posicoes = std::max(posicoes, p + 1);
    // Grouping needs a placeholder on each side of the comma, so the smallest grouped code is
    // "#,##0". One comma is enough: when the code is shown it turns on the thousands marks for the
    // whole number.
    if (agrupar)
        posicoes = std::max(posicoes, 4);
    QString codigo;
    for (int i = posicoes - 1; i >= 0; --i) {
        codigo += i < minimoInteiros ? QLatin1Char('0') : QLatin1Char('#');
        if (agrupar && i == posicoes - 1)
            codigo += QLatin1Char(',');
        for (const auto &[p, t] : embutidos) {
            if (p == i)
                codigo += literal(t);
        }
    }
    if (casas > 0) {
        codigo += QLatin1Char('.');
        for (int k = 1; k <= casas; ++k) {
            for (const auto &[p, t] : embutidos) {
                if (p == -k && k > 1)
                    codigo += literal(t);
            }
            codigo += k <= minimoCasas ? QLatin1Char('0') : QLatin1Char('#');
        }
    }
    const double fator = a.value(nsNumero, QLatin1String("display-factor")).toDouble();
    // Each thousand of the factor becomes a trailing comma, which divides the value by 1000 when
    // shown: 1000000 gives two commas. The 0.5 allows for rounding in the divisions, and a missing
    // factor reads as 0 and adds none.
    for (double f = fator; f >= 1000 - 0.5; f /= 1000)
        codigo += QLatin1Char(',');
    return codigo;
}

QString codigoCientifico(const QXmlStreamAttributes &a)
{
    const int casas = atributoInt(a, nsNumero, QStringLiteral("decimal-places"), 0);
    const int minimoCasas = std::min(casas, atributoInt(a, nsNumero, QStringLiteral("min-decimal-places"), casas));
    const int minimoInteiros = std::max(1, atributoInt(a, nsNumero, QStringLiteral("min-integer-digits"), 1));
    const int intervalo = atributoInt(a, nsNumero, QStringLiteral("exponent-interval"), 1);
    const int digitosExpoente = atributoInt(a, nsNumero, QStringLiteral("min-exponent-digits"), 2);
    const bool sinal = a.value(nsNumero, QLatin1String("forced-exponent-sign")) != QLatin1String("false");
    // An exponent that moves in steps is expressed by the width of the integer part: an interval
    // of 3 with one obligatory digit gives "##0". The "#" is what makes formatarNumero step the
    // exponent by the number of placeholders.
    QString codigo = QString(std::max(0, intervalo - minimoInteiros), QLatin1Char('#')) + QString(minimoInteiros, QLatin1Char('0'));
    if (casas > 0)
        codigo += QLatin1Char('.') + QString(minimoCasas, QLatin1Char('0')) + QString(casas - minimoCasas, QLatin1Char('#'));
    // "E+" writes a sign on positive exponents too, "E-" on negative ones alone. At least one
    // exponent digit is kept, whatever the attribute says.
    return codigo + (sinal ? QStringLiteral("E+") : QStringLiteral("E-")) + QString(std::max(1, digitosExpoente), QLatin1Char('0'));
}

QString codigoFracao(const QXmlStreamAttributes &a)
{
    QString codigo;
    // Without this attribute the code has no integer part, so 2.5 is shown as 5/2. Given as 0 it
    // yields "# ", which leaves out a zero integer part: 0.5 shows no leading 0.
    if (!a.value(nsNumero, QLatin1String("min-integer-digits")).isEmpty()) {
        const int inteiros = atributoInt(a, nsNumero, QStringLiteral("min-integer-digits"), 0);
        codigo = (inteiros > 0 ? QString(inteiros, QLatin1Char('0')) : QStringLiteral("#")) + QLatin1Char(' ');
    }
    const int numerador = std::max(atributoInt(a, nsNumero, QStringLiteral("min-numerator-digits"), 1),
                                   atributoInt(a, nsLoext, QStringLiteral("max-numerator-digits"), 1));
    codigo += QString(std::max(1, numerador), QLatin1Char('?')) + QLatin1Char('/');
    // A fixed denominator ends the code here and the limits below are not read. A missing or
    // unreadable value converts to 0, which means there is none.
    const int fixo = std::max(0, a.value(nsNumero, QLatin1String("denominator-value")).toInt());
    if (fixo > 0)
        return codigo + QString::number(fixo);
    const int maximo = a.value(nsNumero, QLatin1String("max-denominator-value")).toInt();
    const int digitos = maximo > 0 ? std::min(9, static_cast<int>(QString::number(maximo).size()))
                                   : atributoInt(a, nsNumero, QStringLiteral("min-denominator-digits"), 1);
    return codigo + QString(std::max(1, digitos), QLatin1Char('?'));
}

// Days of an ISO duration ("PT14H05M00S", "-PT36H00M00.5S", "P1DT2H").
std::optional<double> diasDaDuracao(const QString &texto)
{
    // Each unit may be missing and then counts as 0. Years and months are not accepted, as they
    // have no fixed length in days; such a text yields no value and the cell keeps the text it
    // came with.
    static const QRegularExpression forma(QStringLiteral("^(-)?P(?:(\\d+)D)?(?:T(?:(\\d+)H)?(?:(\\d+)M)?(?:(\\d+(?:\\.\\d+)?)S)?)?$"));
    const QRegularExpressionMatch m = forma.match(texto);
    if (!m.hasMatch())
        return std::nullopt;
    // "PT36H00M00S" is 36 * 3600 / 86400 = 1.5 days. Hours are not limited to 24.
    const double dias = m.captured(2).toDouble() + (m.captured(3).toDouble() * 3600 + m.captured(4).toDouble() * 60 + m.captured(5).toDouble()) / 86400.0;
    return m.captured(1).isEmpty() ? dias : -dias;
}

} // namespace

// Works as a small state machine. `nome` is the name of the number style being read and also the
// sign that one is open: its start tag sets it, its end tag stores the finished code and clears
// it, and number elements met while it is empty are skipped. Malformed XML ends the loop, and the
// styles completed before that point stay in the tables. A second call adds to the tables,
// replacing entries of the same name.
void EstilosNumeroOds::ler(const QByteArray &xml)
{
    QXmlStreamReader leitor(xml);
    // The style being read: its name, its code so far, its conditions and the parts it maps to.
    QString nome;
    QString codigo;
    QString tipo;
    // Set by one number part without stated places; the style's code is then replaced by
    // "General", literals included.
    bool geral = false;
    bool decorrido = false;
    bool primeiraHora = true;
    bool daLingua = false;
    bool ordemDaLingua = false;
    QList<std::pair<int, QString>> partesDaData; // day 0, month 1, year 2, in the order written
    // Day, month and year go in as marks, to be put in the locale's order when the style asks.
    auto parteDaData = [&](int ordem, const QString &parte) {
        // The mark keeps the part's place among the separators; the part itself waits in the list,
        // because the order is settled at the style's end tag.
        codigo += QChar(3);
        partesDaData.append({ordem, parte});
    };
    QList<std::pair<QString, QString>> mapas; // condition, style
    QList<std::pair<int, QString>> embutidos;
    // The attributes come with the number's start tag but its embedded texts follow as children,
    // so they are held until the end tag, where the code can be built.
    QXmlStreamAttributes numeroAtual;
    bool dentroDoNumero = false;

    // In a duration the first unit counts the whole ("[hh]:mm").
    auto hora = [&](const QString &parte) {
        // "[hh]" lets the hours run past 24. The smaller units that follow stay plain, since they
        // show what is left over.
        codigo += decorrido && primeiraHora ? QLatin1Char('[') + parte + QLatin1Char(']') : parte;
        primeiraHora = false;
    };

    while (!leitor.atEnd()) {
        leitor.readNext();
        if (leitor.isStartElement() && leitor.namespaceUri() == nsOffice && leitor.name() == QLatin1String("body"))
            break;
        if (leitor.isEndElement()) {
            if (leitor.namespaceUri() == nsNumero && leitor.name() == QLatin1String("number") && dentroDoNumero) {
                const QString digitos = codigoDoNumero(numeroAtual, embutidos);
                geral = geral || digitos == QLatin1String("General");
                codigo += digitos;
                dentroDoNumero = false;
            } else if (leitor.namespaceUri() == nsNumero && leitor.name().endsWith(QLatin1String("-style")) && !nome.isEmpty()) {
                // A condition "value()>=0" that applies style "P0" is stored as "[>=0]", a \x02
                // mark, "P0", another mark and ";". The name stays unresolved because that style
                // may not have been read yet. The style's own code follows as the last section,
                // for values that meet no condition.
                QString secoes;
                for (const auto &[condicao, estilo] : mapas) {
                    static const QRegularExpression valor(QStringLiteral("^\\s*value\\(\\)\\s*"));
                    QString c = condicao;
                    c.remove(valor);
                    secoes += QLatin1Char('[') + c.remove(QLatin1Char(' ')) + QLatin1Char(']') + QStringLiteral("\x02") + estilo + QStringLiteral("\x02;");
                }
                if (ordemDaLingua) // day, month, year: the Brazilian order
                    std::stable_sort(partesDaData.begin(), partesDaData.end(),
                                     [](const auto &x, const auto &y) { return x.first < y.first; });
                // The marks are filled from left to right, so the separators stay put while the
                // parts move: month/day/year, once sorted, is written as day/month/year.
                for (const auto &[ordem, parte] : partesDaData) {
                    Q_UNUSED(ordem);
                    codigo.replace(codigo.indexOf(QChar(3)), 1, parte);
                }
                // Zero meets the condition and shows FALSO; other values fall to the section
                // without one. The words are escaped because "S" and "D" would otherwise be read
                // as seconds and days. A date in the locale's own form has its code replaced
                // whole, by the long form if it named the weekday and by the short form if not.
                if (tipo == QLatin1String("boolean-style"))
                    codigo = QStringLiteral("[=0]") + literal(QStringLiteral("FALSO")) + QLatin1Char(';') + literal(QStringLiteral("VERDADEIRO"));
                else if (daLingua && tipo == QLatin1String("date-style"))
                    codigo = codigo.contains(QLatin1String("ddd")) ? QStringLiteral("dddd, d \"de\" mmmm \"de\" yyyy") : QStringLiteral("dd/mm/yyyy");
                m_codigos.insert(nome, secoes + (geral ? QStringLiteral("General") : codigo));
                nome.clear();
            }
            continue;
        }
        if (!leitor.isStartElement())
            continue;
        const QXmlStreamAttributes a = leitor.attributes();
        const auto n = leitor.name();
        // Cell styles give links alone: the number style they name and the style they inherit
        // from. A missing link is not stored, so a lookup yields an empty name.
        if (leitor.namespaceUri() == nsEstilo && n == QLatin1String("style")
            && a.value(nsEstilo, QLatin1String("family")) == QLatin1String("table-cell")) {
            const QString estilo = a.value(nsEstilo, QLatin1String("name")).toString();
            const QString dados = a.value(nsEstilo, QLatin1String("data-style-name")).toString();
            if (!dados.isEmpty())
                m_dadosDoEstilo.insert(estilo, dados);
            const QString pai = a.value(nsEstilo, QLatin1String("parent-style-name")).toString();
            if (!pai.isEmpty())
                m_pai.insert(estilo, pai);
            continue;
        }
        // Conditions count inside an open number style; a map found anywhere else is passed over.
        if (leitor.namespaceUri() == nsEstilo && n == QLatin1String("map") && !nome.isEmpty()) {
            mapas.append({a.value(nsEstilo, QLatin1String("condition")).toString(), a.value(nsEstilo, QLatin1String("apply-style-name")).toString()});
            continue;
        }
        if (leitor.namespaceUri() != nsNumero)
            continue;
        // The start of a number style. Everything gathered for the previous one is reset here, so
        // that no conditions, date parts or flags carry over.
        if (n.endsWith(QLatin1String("-style"))) {
            nome = a.value(nsEstilo, QLatin1String("name")).toString();
            tipo = n.toString();
            daLingua = false;
            ordemDaLingua = a.value(nsNumero, QLatin1String("automatic-order")) == QLatin1String("true");
            partesDaData.clear();
            codigo.clear();
            mapas.clear();
            geral = false;
            primeiraHora = true;
            // Hours that are not cut at a full day mark a duration, which makes the first time
            // unit an elapsed one.
            decorrido = a.value(nsNumero, QLatin1String("truncate-on-overflow")) == QLatin1String("false");
            // 409 is the locale id of US English; in the code it selects English month and day
            // names.
            if (a.value(nsNumero, QLatin1String("language")) == QLatin1String("en"))
                codigo += QStringLiteral("[$-409]");
            // The locale's own date, whatever order the writer's locale gave it.
            if (a.value(nsNumero, QLatin1String("format-source")) == QLatin1String("language"))
                daLingua = true;
            continue;
        }
        if (nome.isEmpty())
            continue;
        if (n == QLatin1String("number")) {
            numeroAtual = a;
            embutidos.clear();
            dentroDoNumero = true;
        } else if (n == QLatin1String("embedded-text")) {
            const int posicao = atributoInt(a, nsNumero, QStringLiteral("position"), 0);
            // readElementText also consumes this element's own end tag, so the next end tag seen
            // for "number" is that of the enclosing one.
            embutidos.append({posicao, leitor.readElementText()});
        } else if (n == QLatin1String("text")) {
            const QString t = leitor.readElementText();
            if (tipo == QLatin1String("percentage-style") && t.contains(QLatin1Char('%'))) {
                for (QChar c : t)
                    codigo += c == u'%' ? QString(c) : literal(QString(c));
            } else {
                codigo += literal(t);
            }
        } else if (n == QLatin1String("currency-symbol")) {
            codigo += literal(leitor.readElementText());
        } else if (n == QLatin1String("scientific-number")) {
            codigo += codigoCientifico(a);
        } else if (n == QLatin1String("fraction")) {
            codigo += codigoFracao(a);
        } else if (n == QLatin1String("text-content")) {
            codigo += QLatin1Char('@');
        } else if (n == QLatin1String("day")) {
            parteDaData(0, longo(a) ? QStringLiteral("dd") : QStringLiteral("d"));
        } else if (n == QLatin1String("month")) {
            const bool textual = a.value(nsNumero, QLatin1String("textual")) == QLatin1String("true");
            parteDaData(1, textual ? (longo(a) ? QStringLiteral("mmmm") : QStringLiteral("mmm")) : (longo(a) ? QStringLiteral("mm") : QStringLiteral("m")));
        } else if (n == QLatin1String("year")) {
            parteDaData(2, longo(a) ? QStringLiteral("yyyy") : QStringLiteral("yy"));
        } else if (n == QLatin1String("day-of-week")) {
            // The weekday goes straight into the code and keeps its place when day, month and year
            // are put in order.
            codigo += longo(a) ? QStringLiteral("dddd") : QStringLiteral("ddd");
        } else if (n == QLatin1String("hours")) {
            hora(longo(a) ? QStringLiteral("hh") : QStringLiteral("h"));
        } else if (n == QLatin1String("minutes")) {
            hora(longo(a) ? QStringLiteral("mm") : QStringLiteral("m"));
        } else if (n == QLatin1String("seconds")) {
            hora(longo(a) ? QStringLiteral("ss") : QStringLiteral("s"));
            // The decimals of the seconds follow as ".00", the form formatarData looks for after
            // the seconds.
            const int casas = atributoInt(a, nsNumero, QStringLiteral("decimal-places"), 0);
            if (casas > 0)
                codigo += QLatin1Char('.') + QString(casas, QLatin1Char('0'));
        } else if (n == QLatin1String("am-pm")) {
            codigo += QStringLiteral("AM/PM");
        }
    }
}

QString EstilosNumeroOds::codigoDoEstilo(const QString &estiloDaCelula) const
{
    QString estilo = estiloDaCelula;
    QString dados;
    // Climbs from the cell's style through its parents until one names a number style, so the
    // nearest wins. The limit of 16 steps ends the climb when styles inherit from each other in a
    // circle.
    for (int passos = 0; passos < 16 && !estilo.isEmpty() && dados.isEmpty(); ++passos) {
        dados = m_dadosDoEstilo.value(estilo);
        estilo = m_pai.value(estilo);
    }
    if (dados.isEmpty() || !m_codigos.contains(dados))
        return QStringLiteral("General");
    // A style's conditions name other styles: their codes go in, in the order written.
    const QStringList pedacos = m_codigos.value(dados).split(QChar(2));
    QString codigo;
    for (qsizetype i = 0; i < pedacos.size(); ++i) {
        // Splitting at the marks leaves code in the even pieces and style names in the odd ones:
        // "[>=0]", "P0", ";\-0". If P0 is "0", the result is "[>=0]0;\-0".
        if (i % 2 == 0) {
            codigo += pedacos.at(i);
            continue;
        }
        // A style named by a condition brings its own code, not its own conditions.
        const QString parte = m_codigos.value(pedacos.at(i), QStringLiteral("General"));
        // Whatever follows the last mark and semicolon is the named style's own code. Taking that
        // alone also keeps styles that name each other from being expanded without end.
        const qsizetype fim = parte.lastIndexOf(QStringLiteral("\x02;"));
        codigo += fim < 0 ? parte : parte.mid(fim + 2);
    }
    return codigo;
}

QString EstilosNumeroOds::textoDaCelula(const QXmlStreamAttributes &celula, const QString &estiloDaColuna, const QString &texto) const
{
    const auto tipo = celula.value(nsOffice, QLatin1String("value-type"));
    // Text cells, and cells with no type, have no number to format.
    if (tipo.isEmpty() || tipo == QLatin1String("string") || tipo == QLatin1String("void"))
        return texto;
    if (tipo == QLatin1String("boolean")) {
        const auto v = celula.value(nsOffice, QLatin1String("boolean-value"));
        return v == QLatin1String("true") || v == QLatin1String("1") ? QStringLiteral("VERDADEIRO") : QStringLiteral("FALSO");
    }
    std::optional<double> valor;
    if (tipo == QLatin1String("date")) {
        valor = FormatoNumeroPlanilha::diasDaData(celula.value(nsOffice, QLatin1String("date-value")).toString());
    } else if (tipo == QLatin1String("time")) {
        valor = diasDaDuracao(celula.value(nsOffice, QLatin1String("time-value")).toString());
    } else {
        // Plain numbers, percentages and currencies all hold their number in the same attribute.
        bool ok = false;
        const double v = celula.value(nsOffice, QLatin1String("value")).toDouble(&ok);
        if (ok)
            valor = v;
    }
    // A value that is missing or cannot be read leaves the cell with the text stored in the file.
    if (!valor)
        return texto;
    // A formula's truth value is kept as a number; the text its writer showed tells it apart.
    static const QStringList verdades{QStringLiteral("VERDADEIRO"), QStringLiteral("TRUE"), QStringLiteral("WAHR"),
                                      QStringLiteral("VRAI"), QStringLiteral("VERDADERO"), QStringLiteral("VERO")};
    static const QStringList falsos{QStringLiteral("FALSO"), QStringLiteral("FALSE"), QStringLiteral("FALSCH"), QStringLiteral("FAUX")};
    // Both the number and the text must agree: a formula that gives 1 and was shown as "TRUE"
    // becomes VERDADEIRO, while a 1 shown as "1" goes on to be formatted as a number.
    if (!celula.value(nsTabela, QLatin1String("formula")).isEmpty() && (*valor == 0 || *valor == 1)) {
        const QString maiusculo = texto.trimmed().toUpper();
        if (*valor == 1 && verdades.contains(maiusculo))
            return QStringLiteral("VERDADEIRO");
        if (*valor == 0 && falsos.contains(maiusculo))
            return QStringLiteral("FALSO");
    }
    // The cell's own style comes first; the column's default fills in when the cell names none.
    QString estilo = celula.value(nsTabela, QLatin1String("style-name")).toString();
    if (estilo.isEmpty())
        estilo = estiloDaColuna;
    QString codigo = codigoDoEstilo(estilo);
    // General would show a date as a bare count of days, so these types get a code of their own. A
    // date with a part of a day shows its time too, and a duration of 1.5 days shows as
    // "36:00:00".
    if (codigo == QLatin1String("General")) {
        if (tipo == QLatin1String("date"))
            codigo = *valor == std::floor(*valor) ? QStringLiteral("dd/mm/yyyy") : QStringLiteral("dd/mm/yyyy hh:mm:ss");
        else if (tipo == QLatin1String("time"))
            codigo = QStringLiteral("[hh]:mm:ss");
        else if (tipo == QLatin1String("percentage"))
            codigo = QStringLiteral("0%");
    }
    return FormatoNumeroPlanilha::textoMostrado(*valor, codigo);
}
