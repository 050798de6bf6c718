/*
 * Turns a number and a spreadsheet format code into the text a cell shows. textoMostrado gets the
 * code already split into sections and tokens from a cache kept by each thread, picks one section
 * by its condition or by the value's sign, and formatarSecao sends it to the date, fraction or
 * number formatter. Numbers are first rounded as decimal digits and then laid over the code's
 * placeholders. Dates are counts of days from a fixed origin, with the time as the fraction;
 * diasDaData makes them from text. Values or codes that a formatter cannot handle are shown by
 * geral.
 */
#include "lists/FormatoNumeroPlanilha.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>

// Cells are shown as the spreadsheet program of our users shows them under Brazilian Portuguese:
// decimal comma, thousands dot, Portuguese month and day names, "R$" for the locale's currency.
namespace FormatoNumeroPlanilha {

namespace {

// These are for the output. In a code the decimal point is always "." and the grouping mark ",".
const QChar separadorDecimal = u',';
const QChar separadorMilhar = u'.';

const char *const mesesLongos[] = {"janeiro", "fevereiro", "março", "abril", "maio", "junho",
                                   "julho", "agosto", "setembro", "outubro", "novembro", "dezembro"};
const char *const mesesCurtos[] = {"jan", "fev", "mar", "abr", "mai", "jun", "jul", "ago", "set", "out", "nov", "dez"};
// The day tables start on Monday because they are indexed by QDate::dayOfWeek() - 1, where Monday
// is 1.
const char *const diasLongos[] = {"segunda-feira", "terça-feira", "quarta-feira", "quinta-feira",
                                  "sexta-feira", "sábado", "domingo"};
const char *const diasCurtos[] = {"seg", "ter", "qua", "qui", "sex", "sáb", "dom"};
const char *const mesesIngles[] = {"January", "February", "March", "April", "May", "June",
                                   "July", "August", "September", "October", "November", "December"};
// English short names are the first three letters of the long ones, so they need no tables.
const char *const diasIngles[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

// ---- decimal digits ----

// The value's decimal digits, as exact as a spreadsheet keeps them: a whole number below 2^53 as
// it is, anything else to 15 significant digits. `inteira` has no leading zeros ("" for zero).
struct Decimal
{
    QString inteira;
    // Holds exactly the places asked for, trailing zeros included; preencherFracao takes one digit
    // for each placeholder.
    QString fracao;
};

// The digits of |v| to 15 significant digits, as digits and the power of ten of the first one.
void digitosSignificativos(double v, QString &digitos, int &expoente)
{
    // QString::number writes in the C locale whatever the process's locale is ("1.23e+04").
    const QString s = QString::number(std::fabs(v), 'e', 14);
    // 1234.5 is written as "1.23450000000000e+03": the digits become "123450000000000" and the
    // exponent 3, so the first digit stands for thousands.
    const qsizetype e = s.indexOf(QLatin1Char('e'));
    digitos = s.left(e).remove(QLatin1Char('.'));
    expoente = s.mid(e + 1).toInt();
}

Decimal arredondarDigitos(const QString &digitos, int expoente, int casas);

// |v| rounded to `casas` decimals (halves away from zero, over its 15 significant digits).
Decimal arredondar(double v, int casas)
{
    v = std::fabs(v);
    Decimal d;
    // `inteira` stays empty for zero, which leaves it to the placeholders whether a 0 is shown.
    if (v == 0) {
        d.fracao = QString(casas, QLatin1Char('0'));
        return d;
    }
    // Below 2^53 (9007199254740992) a double holds whole numbers exactly, so all 16 digits are
    // kept instead of being cut to 15.
    if (v < 9007199254740992.0 && v == std::floor(v)) {
        d.inteira = QString::number(static_cast<qint64>(v));
        d.fracao = QString(casas, QLatin1Char('0'));
        return d;
    }
    QString digitos;
    int expoente = 0;
    digitosSignificativos(v, digitos, expoente);
    return arredondarDigitos(digitos, expoente, casas);
}

// Digit k of `digitos` stands for 10^(expoente - k); those down to 10^-casas are kept.
Decimal arredondarDigitos(const QString &digitos, int expoente, int casas)
{
    Decimal d;
    // How many leading digits survive. For 0.05 (digits "5...", exponent -2) to one place it is -2
    // + 1 + 1 = 0: nothing is kept, but the 5 still rounds up and the result is 0.1. Below 0, as
    // for 0.004, even the first digit lies beyond the rounding place and the result is zero.
    const int manter = expoente + 1 + casas;
    if (manter < 0) {
        d.fracao = QString(casas, QLatin1Char('0'));
        return d;
    }
    // Asking for more places than there are digits fills the rest with zeros, so noise past the
    // 15th digit does not show.
    QString todos = digitos.leftJustified(std::max<int>(manter, static_cast<int>(digitos.size())), QLatin1Char('0'));
    // The first dropped digit decides alone: 2.5 to no places gives 3.
    const bool sobe = manter < todos.size() && todos.at(manter) >= u'5';
    todos.truncate(manter);
    if (sobe) {
        // Carries the one leftwards through the nines: 9.99 to one place keeps "99", which turns
        // to "00" and gets a "1" in front, giving 10.0.
        int i = manter - 1;
        for (; i >= 0; --i) {
            if (todos.at(i) == u'9') {
                todos[i] = u'0';
            } else {
                todos[i] = QChar(todos.at(i).unicode() + 1);
                break;
            }
        }
        if (i < 0)
            todos.prepend(QLatin1Char('1'));
    }
    // `todos` holds the digits from the first one to 10^-casas.
    todos = todos.rightJustified(casas + 1, QLatin1Char('0'));
    // The padding above guarantees at least one digit before the places, so both cuts are valid.
    // Zeros in front are then removed, and 0.5 ends with an empty `inteira`.
    d.inteira = todos.left(todos.size() - casas);
    d.fracao = todos.right(casas);
    while (d.inteira.startsWith(QLatin1Char('0')))
        d.inteira.remove(0, 1);
    return d;
}

// Tells whether a value became zero by rounding, so that -0.001 with two places is shown as "0,00"
// and not "-0,00".
bool ehZero(const Decimal &d)
{
    for (QChar c : d.inteira + d.fracao) {
        if (c != u'0')
            return false;
    }
    return true;
}

// ---- General ----

// General as the cell of a wide enough column shows it: whole numbers below 2^53 whole, anything
// else to 15 significant digits, trailing zeros dropped; scientific only for the very large and
// the very small.
QString geral(double valor)
{
    if (!std::isfinite(valor))
        return QStringLiteral("#NUM!");
    if (valor == 0)
        return QStringLiteral("0");
    const QString sinal = valor < 0 ? QStringLiteral("-") : QString();
    const double a = std::fabs(valor);
    QString digitos;
    int expoente = 0;
    digitosSignificativos(a, digitos, expoente);
    // The second test is for values of 16 digits with a fraction: no place is left for decimals,
    // so they are rounded to a whole number.
    if (a < 9007199254740992.0 && (a == std::floor(a) || expoente >= 15))
        return sinal + QString::number(static_cast<qint64>(std::nearbyint(a)));
    // From 2^53 up, and below 0.000000001, the scientific form is used. Positive exponents take at
    // least three digits and negative ones two: "1,5E+020", "1E-10".
    if (a >= 9007199254740992.0 || expoente < -9) {
        while (digitos.size() > 1 && digitos.endsWith(QLatin1Char('0')))
            digitos.chop(1);
        QString mantissa = digitos.left(1);
        if (digitos.size() > 1)
            mantissa += separadorDecimal + digitos.mid(1);
        const QString exp = expoente < 0 ? QStringLiteral("E-") + QString::number(-expoente).rightJustified(2, QLatin1Char('0'))
                                         : QStringLiteral("E+") + QString::number(expoente).rightJustified(3, QLatin1Char('0'));
        return sinal + mantissa + exp;
    }
    // The places are chosen so that 15 significant digits remain. 0.1 + 0.2 has the digits
    // "300000000000000" and exponent -1, so 15 places are kept and, once the zeros are dropped,
    // "0,3" is shown.
    const Decimal d = arredondarDigitos(digitos, expoente, std::max(0, 14 - expoente));
    QString fracao = d.fracao;
    while (fracao.endsWith(QLatin1Char('0')))
        fracao.chop(1);
    QString inteira = d.inteira.isEmpty() ? QStringLiteral("0") : d.inteira;
    return sinal + inteira + (fracao.isEmpty() ? QString() : separadorDecimal + fracao);
}

// ---- the code, read ----

struct Token
{
    enum Tipo {
        Literal,
        Digito,   // 0 # ?
        Ponto,    // the decimal separator
        Virgula,  // grouping or thousands scaling
        Porcento,
        Expoente, // E+ E- e+ e-
        Barra,    // fraction bar
        Data,     // y m d h s runs, AM/PM, A/P
        Decorrido,// [h] [m] [s]
        Texto     // @
    } tipo;
    // The characters to show for a literal, without quotes or escapes; the letters in lower case
    // for dates and elapsed times, where their number picks the form; else the code's own
    // characters.
    QString texto;
};

// `Nenhuma` marks a section with no condition, which takes whatever value reaches it.
enum class Comparacao { Nenhuma, Menor, MenorIgual, Maior, MaiorIgual, Igual, Diferente };

// One section of a code, read into tokens. What its brackets say is kept in the fields beside
// them, not in the tokens, apart from elapsed units and currency symbols.
struct Secao
{
    QList<Token> tokens;
    Comparacao comparacao = Comparacao::Nenhuma;
    // Has a meaning only when `comparacao` is not `Nenhuma`.
    double limite = 0;
    bool ingles = false; // [$-409] and the like: English names of months and days
    bool dataLongaDoSistema = false; // [$-F800]: the locale's long date, whatever follows
};

bool condicao(const Secao &s, double v)
{
    switch (s.comparacao) {
    case Comparacao::Nenhuma: return true;
    case Comparacao::Menor: return v < s.limite;
    case Comparacao::MenorIgual: return v <= s.limite;
    case Comparacao::Maior: return v > s.limite;
    case Comparacao::MaiorIgual: return v >= s.limite;
    case Comparacao::Igual: return v == s.limite;
    case Comparacao::Diferente: return v != s.limite;
    }
    return true;
}

// The system's long date of the locale, written as a code.
const QString dataLonga = QStringLiteral("dddd, d \"de\" mmmm \"de\" yyyy");

// A "[...]" part: colour (dropped), condition, currency and locale, elapsed time.
void colchete(const QString &dentro, Secao &s)
{
    // An elapsed unit is a single letter repeated, as in "[hh]". The count over the whole text
    // keeps a colour such as "[Magenta]", which also starts with "m", from being taken for
    // minutes.
    const QString baixo = dentro.toLower();
    if (!baixo.isEmpty() && (baixo.at(0) == u'h' || baixo.at(0) == u'm' || baixo.at(0) == u's')
        && baixo.count(baixo.at(0)) == baixo.size()) {
        s.tokens.append({Token::Decorrido, baixo});
        return;
    }
    if (!dentro.isEmpty() && QStringLiteral("<>=").contains(dentro.at(0))) {
        qsizetype i = 0;
        QString op;
        while (i < dentro.size() && QStringLiteral("<>=").contains(dentro.at(i)))
            op += dentro.at(i++);
        static const QHash<QString, Comparacao> ops{
            {QStringLiteral("<"), Comparacao::Menor},        {QStringLiteral("<="), Comparacao::MenorIgual},
            {QStringLiteral(">"), Comparacao::Maior},        {QStringLiteral(">="), Comparacao::MaiorIgual},
            {QStringLiteral("="), Comparacao::Igual},        {QStringLiteral("<>"), Comparacao::Diferente},
            {QStringLiteral("=<"), Comparacao::MenorIgual},  {QStringLiteral("=>"), Comparacao::MaiorIgual},
        };
        bool ok = false;
        const double limite = dentro.mid(i).trimmed().toDouble(&ok);
        if (ops.contains(op) && ok) {
            s.comparacao = ops.value(op);
            s.limite = limite;
        }
        return;
    }
    if (!dentro.startsWith(QLatin1Char('$')))
        return; // a colour
    // "[$R$-416]": the currency symbol shown, then the locale; "[$-409]": the locale alone.
    const qsizetype traco = dentro.indexOf(QLatin1Char('-'));
    // In "[$R$-416]" the dash is at index 3 of the inner text, so the two characters after the
    // first "$" are taken: "R$". With no dash the symbol runs to the end.
    const QString simbolo = dentro.mid(1, traco < 0 ? -1 : traco - 1);
    if (!simbolo.isEmpty()) {
        if (!s.tokens.isEmpty() && s.tokens.last().tipo == Token::Literal)
            s.tokens.last().texto += simbolo;
        else
            s.tokens.append({Token::Literal, simbolo});
    }
    if (traco < 0)
        return;
    // The locale id is hexadecimal and its low byte is the language: 409 and 809 both end in 09,
    // English. Text that is not hexadecimal converts to 0 and sets neither flag.
    const uint lcid = dentro.mid(traco + 1).toUInt(nullptr, 16);
    s.ingles = (lcid & 0xFF) == 0x09;
    s.dataLongaDoSistema = (lcid & 0xFFFF) == 0xF800;
}

// The letters of dates and times: years, months or minutes, days, hours, seconds.
bool letraDeData(QChar c)
{
    const QChar m = c.toLower();
    return m == u'y' || m == u'm' || m == u'd' || m == u'h' || m == u's';
}

Secao lerSecao(const QString &codigo)
{
    Secao s;
    // Neighbouring literal characters are joined into one token. formatarFracao depends on it: the
    // "16" of "?/16" must arrive as one text to be read as the denominator.
    auto literal = [&s](const QString &t) {
        if (!s.tokens.isEmpty() && s.tokens.last().tipo == Token::Literal)
            s.tokens.last().texto += t;
        else
            s.tokens.append({Token::Literal, t});
    };
    // The order of the tests matters: quotes, escapes and brackets come first so that what they
    // enclose is not read as code, and AM/PM and A/P come before the date letters, or their "M"
    // would be read as a month.
    for (qsizetype i = 0; i < codigo.size(); ++i) {
        const QChar c = codigo.at(i);
        if (c == u'"') {
            // A quote left open takes the rest of the section as literal text; a bracket left open
            // does the same with its content.
            const qsizetype fim = codigo.indexOf(QLatin1Char('"'), i + 1);
            literal(codigo.mid(i + 1, (fim < 0 ? codigo.size() : fim) - i - 1));
            i = fim < 0 ? codigo.size() : fim;
        } else if (c == u'\\' && i + 1 < codigo.size()) {
            literal(QString(codigo.at(++i)));
        } else if (c == u'_' && i + 1 < codigo.size()) {
            // "_" stands for a gap as wide as the character after it; in plain text that becomes
            // one space and the character is not shown.
            ++i;
            literal(QStringLiteral(" "));
        } else if (c == u'*' && i + 1 < codigo.size()) {
            ++i; // a fill to the column's width: nothing in a text
        } else if (c == u'[') {
            const qsizetype fim = codigo.indexOf(QLatin1Char(']'), i);
            const QString dentro = codigo.mid(i + 1, (fim < 0 ? codigo.size() : fim) - i - 1);
            colchete(dentro, s);
            i = fim < 0 ? codigo.size() : fim;
        } else if (c == u'0' || c == u'#' || c == u'?') {
            s.tokens.append({Token::Digito, QString(c)});
        } else if (c == u'.') {
            s.tokens.append({Token::Ponto, QString(c)});
        } else if (c == u',') {
            s.tokens.append({Token::Virgula, QString(c)});
        } else if (c == u'%') {
            s.tokens.append({Token::Porcento, QString(c)});
        } else if (c == u'@') {
            s.tokens.append({Token::Texto, QString(c)});
        } else if ((c == u'E' || c == u'e') && i + 1 < codigo.size() && (codigo.at(i + 1) == u'+' || codigo.at(i + 1) == u'-')) {
            // "E" counts as an exponent only with a sign after it; otherwise it is plain text.
            s.tokens.append({Token::Expoente, codigo.mid(i, 2)});
            ++i;
        } else if (c == u'/') {
            s.tokens.append({Token::Barra, QString(c)});
        } else if (codigo.mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0) {
            s.tokens.append({Token::Data, QStringLiteral("AM/PM")});
            i += 4;
        } else if (codigo.mid(i, 3).compare(QLatin1String("A/P"), Qt::CaseInsensitive) == 0) {
            s.tokens.append({Token::Data, QStringLiteral("A/P")});
            i += 2;
        } else if (letraDeData(c)) {
            // A run of one letter, in either case, is one token: "yyyy" is a year of four letters,
            // not four years.
            qsizetype n = 1;
            while (i + n < codigo.size() && codigo.at(i + n).toLower() == c.toLower())
                ++n;
            s.tokens.append({Token::Data, codigo.mid(i, n).toLower()});
            i += n - 1;
        } else {
            literal(QString(c));
        }
    }
    // The long date replaces the section's whole content, but its condition is carried over so
    // that the section is still chosen as before. dataLonga has no brackets, so this call goes one
    // level deep.
    if (s.dataLongaDoSistema) {
        Secao longa = lerSecao(dataLonga);
        longa.comparacao = s.comparacao;
        longa.limite = s.limite;
        return longa;
    }
    return s;
}

// Cuts a code at the semicolons that stand outside quotes, brackets and escapes: 0" ; ";-0 gives
// two sections. Quotes and escapes are left in the text, as lerSecao needs them. Even an empty
// code gives one section, an empty one, so callers can count on the first.
QStringList dividirSecoes(const QString &codigo)
{
    QStringList secoes;
    QString atual;
    bool aspas = false;
    bool colchete = false;
    for (qsizetype i = 0; i < codigo.size(); ++i) {
        const QChar c = codigo.at(i);
        if (c == u'"' && !colchete)
            aspas = !aspas;
        else if (c == u'[' && !aspas)
            colchete = true;
        else if (c == u']' && !aspas)
            colchete = false;
        // The escaped character is copied along with its backslash, so that "\;" does not split
        // and an escaped quote does not open a text.
        if (c == u'\\' && i + 1 < codigo.size() && !aspas) {
            atual += c;
            atual += codigo.at(++i);
            continue;
        }
        if (c == u';' && !aspas && !colchete) {
            secoes.append(atual);
            atual.clear();
            continue;
        }
        atual += c;
    }
    secoes.append(atual);
    return secoes;
}

bool temTipo(const Secao &s, Token::Tipo t)
{
    for (const Token &k : s.tokens) {
        if (k.tipo == t)
            return true;
    }
    return false;
}

// ---- numbers ----

// The integer digits placed over the integer placeholders (right to left, extra digits before
// the first), the literals between them kept.
QString preencherInteira(const QList<Token> &parte, const QString &digitos, bool agrupar)
{
    // `zeros` is the least number of digits a grouped number shows, and `marcadores` tells the
    // loop below which placeholder is the leftmost.
    int marcadores = 0;
    int zeros = 0;
    for (const Token &t : parte) {
        if (t.tipo == Token::Digito) {
            ++marcadores;
            zeros += t.texto == u'0' ? 1 : 0;
        }
    }
    if (agrupar) {
        // Grouped: the digits (at least as many as the code's zeros) in thousands, where the
        // first placeholder stands.
        QString numero = digitos.rightJustified(zeros, QLatin1Char('0'));
        // The marks go in from the right so that the positions still to come do not shift:
        // "1234567" becomes "1234.567" and then "1.234.567".
        for (qsizetype i = numero.size() - 3; i > 0; i -= 3)
            numero.insert(i, separadorMilhar);
        QString saida;
        bool posto = false;
        for (const Token &t : parte) {
            if (t.tipo == Token::Digito) {
                // The whole number goes where the first placeholder is and the others add nothing;
                // literals that stood between placeholders therefore come after it.
                if (!posto)
                    saida += numero;
                posto = true;
            } else if (t.tipo != Token::Virgula) {
                saida += t.texto;
            }
        }
        return saida;
    }
    QStringList pedacos(parte.size());
    qsizetype resta = digitos.size();
    int vistos = 0;
    // Filled from the right: "12345" in "00-00" puts 5 and 4 after the dash and 3 before it, and
    // the leftmost placeholder takes the remaining "12", giving "123-45".
    for (qsizetype k = parte.size() - 1; k >= 0; --k) {
        const Token &t = parte.at(k);
        if (t.tipo != Token::Digito) {
            pedacos[k] = t.tipo == Token::Virgula ? QString() : t.texto;
            continue;
        }
        ++vistos;
        // Digits beyond the placeholders must not be lost, so the leftmost one takes all that are
        // left. When none are left, "0" shows a zero, "?" a space and "#" nothing.
        if (vistos == marcadores) {
            pedacos[k] = resta > 0 ? digitos.left(resta) : (t.texto == u'0' ? QStringLiteral("0") : t.texto == u'?' ? QStringLiteral(" ") : QString());
            resta = 0;
        } else if (resta > 0) {
            pedacos[k] = digitos.at(--resta);
        } else {
            pedacos[k] = t.texto == u'0' ? QStringLiteral("0") : t.texto == u'?' ? QStringLiteral(" ") : QString();
        }
    }
    // A code such as ".00" has no place for the integer part; its digits go in front, so 12.5
    // shows as "12,50" while 0.5 shows as ",50".
    if (marcadores == 0 && !digitos.isEmpty())
        return digitos + pedacos.join(QString());
    return pedacos.join(QString());
}

// The decimal digits placed over the decimal placeholders; trailing zeros of "#" dropped, of "?"
// turned to spaces. `algum` tells whether any decimal place is shown at all.
QString preencherFracao(const QList<Token> &parte, const QString &digitos, bool &algum)
{
    QStringList pedacos(parte.size());
    // Counts digits used, apart from `k`, since literals among the placeholders take none.
    qsizetype j = 0;
    for (qsizetype k = 0; k < parte.size(); ++k) {
        const Token &t = parte.at(k);
        if (t.tipo == Token::Digito)
            pedacos[k] = digitos.mid(j++, 1);
        else if (t.tipo == Token::Ponto)
            pedacos[k] = QStringLiteral(".");
        else if (t.tipo != Token::Virgula)
            pedacos[k] = t.texto;
    }
    algum = false;
    // True while only trailing zeros have been met from the right. The first digit that must be
    // shown ends that, and zeros to its left then stay: 1.05 in "0.0##" keeps its 0 and shows
    // "1,05".
    bool final = true;
    for (qsizetype k = parte.size() - 1; k >= 0; --k) {
        const Token &t = parte.at(k);
        if (t.tipo != Token::Digito)
            continue;
        if (final && pedacos.at(k) == u'0' && t.texto != u'0') {
            // In "0.##" the value 2 loses both zeros and `algum` stays false, so the caller leaves
            // out the decimal comma too and shows "2".
            pedacos[k] = t.texto == u'?' ? QStringLiteral(" ") : QString();
            algum = algum || t.texto == u'?';
        } else {
            final = false;
            algum = true;
        }
    }
    return pedacos.join(QString());
}

// The tokens of a number code sorted by where they stand: before the point, after it, or after the
// exponent mark. Literals stay among the placeholders of their part.
struct Partes
{
    QList<Token> inteira;
    QList<Token> fracao;
    QList<Token> expoente;
    QString marcaExpoente;
    bool temPonto = false;
    bool agrupar = false;
    int escala = 0; // thousands dropped by trailing commas
    // Each "%" multiplies the value by 100.
    int porcentos = 0;
};

Partes dividirNumero(const QList<Token> &tokens)
{
    Partes p;
    int fase = 0; // 0 integer, 1 decimals, 2 exponent
    for (const Token &t : tokens) {
        // The sign is counted here and also kept as a token of its part, so it is still shown
        // where it was written.
        if (t.tipo == Token::Porcento) {
            ++p.porcentos;
        }
        // The first point ends the integer part; a later one stays among the decimals and is shown
        // as a plain ".".
        if (fase == 0 && t.tipo == Token::Ponto) {
            fase = 1;
            p.temPonto = true;
            continue;
        }
        if (fase < 2 && t.tipo == Token::Expoente) {
            fase = 2;
            p.marcaExpoente = t.texto;
            continue;
        }
        (fase == 0 ? p.inteira : fase == 1 ? p.fracao : p.expoente).append(t);
    }
    // Commas: between integer placeholders they group, after the last placeholder they scale.
    auto contarEscala = [&p](QList<Token> &parte, bool ultimaParte) {
        // The position of the last placeholder separates the two uses of a comma. In "#,##0" the
        // comma comes before it and groups; in "0.0,," both come after it and divide by a million,
        // so 1234567 shows as "1,2".
        qsizetype ultimo = -1;
        for (qsizetype k = 0; k < parte.size(); ++k) {
            if (parte.at(k).tipo == Token::Digito)
                ultimo = k;
        }
        for (qsizetype k = 0; k < parte.size(); ++k) {
            if (parte.at(k).tipo != Token::Virgula)
                continue;
            // The integer part is the last one only when the code has no point. Otherwise its
            // trailing commas scale just when it has a placeholder before them.
            if (k > ultimo && (ultimaParte || ultimo >= 0))
                ++p.escala;
            else if (&parte == &p.inteira && ultimo > k)
                p.agrupar = p.agrupar || [&parte, k] {
                    for (qsizetype j = 0; j < k; ++j) {
                        if (parte.at(j).tipo == Token::Digito)
                            return true;
                    }
                    return false;
                }();
        }
    };
    // The integer part is gone through first, then the decimals, and both add to the same
    // `escala`. Commas after the exponent mark are left out of the count.
    contarEscala(p.inteira, !p.temPonto);
    if (p.temPonto)
        contarEscala(p.fracao, true);
    return p;
}

int contarDigitos(const QList<Token> &parte)
{
    int n = 0;
    for (const Token &t : parte)
        n += t.tipo == Token::Digito ? 1 : 0;
    return n;
}

QString formatarNumero(double v, const Secao &s, bool &zero)
{
    const Partes p = dividirNumero(s.tokens);
    // The sign is removed here and put back by formatarSecao, which knows whether the section is
    // to show it. 0.25 with "0%" becomes 25 before it is rounded.
    v = std::fabs(v) * std::pow(100.0, p.porcentos) / std::pow(1000.0, p.escala);
    // Scaling may overflow or leave a subnormal number, for which the powers of ten below are no
    // longer reliable; General shows it instead.
    if (!std::isfinite(v) || (v != 0 && !std::isnormal(v))) {
        zero = false;
        return geral(v);
    }
    const int casas = contarDigitos(p.fracao);
    if (!p.marcaExpoente.isEmpty()) {
        // More than one integer placeholder with a "#" among them asks for exponents in steps of
        // that many digits; "##0" gives multiples of 3. With zeros alone, as in "00", the mantissa
        // simply keeps that many integer digits.
        const int inteiros = std::max(1, contarDigitos(p.inteira));
        bool engenharia = false;
        for (const Token &t : p.inteira)
            engenharia = engenharia || (t.tipo == Token::Digito && t.texto == u'#');
        engenharia = engenharia && inteiros > 1;
        int expoente = 0;
        double mantissa = 0;
        Decimal d;
        if (v != 0) {
            const int e10 = static_cast<int>(std::floor(std::log10(v)));
            // For 12345 in "##0.0E+0", `e10` is 4 and floor(4 / 3) * 3 is 3, so the mantissa is
            // 12.345 and the text "12,3E+3". The division is made in double and floored because
            // integer division would round negative exponents towards zero: 0.01234 needs -3, not
            // 0.
            expoente = engenharia ? static_cast<int>(std::floor(static_cast<double>(e10) / inteiros)) * inteiros : e10 - (inteiros - 1);
            mantissa = v / std::pow(10.0, expoente);
            // At the ends of the double range the power itself may overflow or vanish, and there
            // is no mantissa to show.
            if (!std::isfinite(mantissa) || mantissa == 0) {
                zero = false;
                return geral(v);
            }
            d = arredondar(mantissa, casas);
            // 9.99 in "0.0E+0" rounds to 10.0, one digit too many. The exponent goes up by one
            // step and the mantissa is worked out again from the value, giving "1,0E+1".
            if (d.inteira.size() > inteiros) { // rounded up to one digit more
                expoente += engenharia ? inteiros : 1;
                mantissa = v / std::pow(10.0, expoente);
                d = arredondar(mantissa, casas);
            }
        } else {
            d = arredondar(0, casas);
        }
        zero = ehZero(d);
        bool algum = false;
        const QString fracao = preencherFracao(p.fracao, d.fracao, algum);
        QString saida = preencherInteira(p.inteira, d.inteira, false);
        if (p.temPonto && algum)
            saida += separadorDecimal + fracao;
        else
            saida += fracao;
        int minimo = 0;
        for (const Token &t : p.expoente)
            minimo += t.tipo == Token::Digito ? 1 : 0;
        // The exponent has at least as many digits as the code has placeholders after its mark: 5
        // in "E+00" is written "05".
        QString exp = QString::number(std::abs(expoente)).rightJustified(minimo, QLatin1Char('0'));
        // "E-" leaves a positive exponent without a sign; a minus is always written.
        const QString sinalExp = expoente < 0 ? QStringLiteral("-") : p.marcaExpoente.at(1) == u'+' ? QStringLiteral("+") : QString();
        saida += p.marcaExpoente.at(0) + sinalExp + exp;
        // Texts after the mark, such as a "%" or a unit, come after the exponent's digits wherever
        // they stood among the placeholders.
        for (const Token &t : p.expoente) {
            if (t.tipo != Token::Digito)
                saida += t.texto;
        }
        return saida;
    }
    const Decimal d = arredondar(v, casas);
    zero = ehZero(d);
    QString saida = preencherInteira(p.inteira, d.inteira, p.agrupar);
    if (p.temPonto) {
        bool algum = false;
        const QString fracao = preencherFracao(p.fracao, d.fracao, algum);
        // The comma depends on a decimal place being shown, but literals of the decimal part are
        // kept either way.
        saida += (algum ? QString(separadorDecimal) : QString()) + fracao;
    }
    return saida;
}

// ---- fractions ----

QString formatarFracao(double v, const Secao &s, bool &zero)
{
    // integer placeholders, a literal, numerator placeholders, "/", denominator placeholders or digits
    qsizetype barra = -1;
    // The caller has made sure, through ehFracao, that the section has a bar with a placeholder
    // before it.
    for (qsizetype k = 0; k < s.tokens.size(); ++k) {
        if (s.tokens.at(k).tipo == Token::Barra) {
            barra = k;
            break;
        }
    }
    qsizetype inicioNumerador = barra;
    while (inicioNumerador > 0 && s.tokens.at(inicioNumerador - 1).tipo == Token::Digito)
        --inicioNumerador;
    QList<Token> inteira;
    QList<Token> entre;
    bool temInteira = false;
    for (qsizetype k = 0; k < inicioNumerador; ++k) {
        temInteira = temInteira || s.tokens.at(k).tipo == Token::Digito;
    }
    qsizetype fimInteira = inicioNumerador;
    if (temInteira) {
        // The integer part ends at its last placeholder; what lies between it and the numerator is
        // kept apart, since it is blanked with the fraction when there is none to show.
        while (fimInteira > 0 && s.tokens.at(fimInteira - 1).tipo != Token::Digito)
            --fimInteira;
        inteira = s.tokens.mid(0, fimInteira);
        entre = s.tokens.mid(fimInteira, inicioNumerador - fimInteira);
    } else {
        entre = s.tokens.mid(0, inicioNumerador);
    }
    const QList<Token> numerador = s.tokens.mid(inicioNumerador, barra - inicioNumerador);
    QString denominadorCodigo;
    qsizetype k = barra + 1;
    for (; k < s.tokens.size() && s.tokens.at(k).tipo == Token::Digito; ++k)
        denominadorCodigo += s.tokens.at(k).texto;
    QString fixo;
    // The denominator is fixed when a digit the code does not use as a placeholder follows the
    // bar: in "# ?/8" the "8" was read as a literal.
    if (denominadorCodigo.isEmpty() && k < s.tokens.size() && s.tokens.at(k).tipo == Token::Literal) {
        const QString t = s.tokens.at(k).texto;
        qsizetype n = 0;
        while (n < t.size() && t.at(n).isDigit())
            ++n;
        fixo = t.left(n);
    }
    QString depois;
    for (qsizetype j = k; j < s.tokens.size(); ++j)
        depois += s.tokens.at(j).texto;
    // The literal that holds the fixed denominator was also copied into `depois`, so its digits
    // are cut from the front to avoid showing them twice.
    if (!fixo.isEmpty())
        depois = depois.mid(fixo.size());

    const double a = std::fabs(v);
    // From 1e15 on, 15 significant digits leave nothing for a fraction. `zero` is false so that
    // the caller still writes the minus sign.
    if (a >= 1e15) {
        zero = false;
        return geral(a);
    }
    // With no integer placeholder everything stays in the fraction: 2.5 in "?/?" becomes 5/2.
    double inteiro = temInteira ? std::floor(a) : 0;
    const double resto = a - inteiro;
    qint64 num = 0;
    qint64 den = 1;
    if (!fixo.isEmpty()) {
        // The bounds keep the denominator from being 0. A fixed fraction is not reduced: 2.5 in "#
        // ?/8" shows "2 4/8".
        den = std::clamp<qint64>(fixo.toLongLong(), 1, 999999999);
        num = std::llround(resto * static_cast<double>(den));
    } else {
        const qint64 maximo = static_cast<qint64>(std::pow(10.0, std::clamp<qsizetype>(denominadorCodigo.size(), 1, 9))) - 1;
        if (maximo <= 999) {
            // Every denominator in turn: on a tie the smaller one, as the spreadsheet does.
            double melhor = 2;
            for (qint64 d = 1; d <= maximo; ++d) {
                const qint64 n = std::llround(resto * static_cast<double>(d));
                const double erro = std::fabs(resto - static_cast<double>(n) / static_cast<double>(d));
                // The margin keeps rounding noise from preferring an equal fraction with larger
                // numbers: 0.5 stays 1/2 and does not become 2/4. The starting error of 2 is
                // larger than any real one, so the denominator 1 is always accepted first.
                if (erro < melhor - 1e-12) {
                    melhor = erro;
                    num = n;
                    den = d;
                }
            }
        } else {
            // The best approximation by continued fractions, the last step cut to fit.
            qint64 p0 = 0, q0 = 1, p1 = 1, q1 = 0;
            // p1/q1 is the latest approximation and p0/q0 the one before. For 0.14159265 and at
            // most 9999 they run 0/1, 1/7, 15/106, 16/113; the next would need a denominator above
            // 30000, so the search stops at 16/113.
            double x = resto;
            for (int passo = 0; passo < 64; ++passo) {
                const double parte = std::floor(x);
                // The cap keeps the conversion to an integer in range when the remainder is tiny
                // and its inverse huge.
                const qint64 ai = static_cast<qint64>(std::min(parte, 1e12));
                // Asks by division whether the next denominator would pass the limit, so the
                // product is not formed first. At the first step `q1` is 0 and there is nothing to
                // compare.
                if (q1 != 0 && ai > (maximo - q0) / q1) {
                    // A smaller multiple may still fit; it replaces the last approximation only if
                    // it comes closer to the value.
                    const qint64 k = (maximo - q0) / q1;
                    const qint64 pk = p0 + k * p1, qk = q0 + k * q1;
                    if (std::fabs(resto - static_cast<double>(pk) / static_cast<double>(qk))
                        < std::fabs(resto - static_cast<double>(p1) / static_cast<double>(q1))) {
                        p1 = pk;
                        q1 = qk;
                    }
                    break;
                }
                const qint64 p2 = p0 + ai * p1, q2 = q0 + ai * q1;
                p0 = p1;
                q0 = q1;
                p1 = p2;
                q1 = q2;
                // Nothing is left to approximate, and the inverse below would divide by almost
                // zero.
                if (x - parte < 1e-12)
                    break;
                x = 1 / (x - parte);
            }
            num = p1;
            den = std::max<qint64>(1, q1);
        }
    }
    // 2.999 in "# ?/?" comes out as 2 and 1/1; the full fraction moves to the integer part and the
    // cell shows 3.
    if (temInteira && num == den && fixo.isEmpty()) {
        inteiro += 1;
        num = 0;
    }
    zero = inteiro == 0 && num == 0;
    auto preencher = [](const QList<Token> &marc, const QString &digitos, bool aEsquerda) {
        int m = 0;
        for (const Token &t : marc)
            m += t.tipo == Token::Digito ? 1 : 0;
        QString saida = digitos;
        int espacos = 0;
        int zeros = 0;
        for (qsizetype j = 0; j < marc.size() && j < m - digitos.size(); ++j) {
            if (marc.at(j).texto == u'?')
                ++espacos;
            else if (marc.at(j).texto == u'0')
                ++zeros;
        }
        if (aEsquerda)
            return QString(espacos, QLatin1Char(' ')) + QString(zeros, QLatin1Char('0')) + saida;
        return saida + QString(espacos, QLatin1Char(' '));
    };
    QString entreTexto;
    for (const Token &t : entre)
        entreTexto += t.texto;
    QString saida;
    const QString inteiroTexto = QString::number(static_cast<qint64>(inteiro));
    if (temInteira) {
        if (num == 0) {
            saida = preencherInteira(inteira, inteiroTexto == u'0' ? QStringLiteral("0") : inteiroTexto, false);
            if (saida.isEmpty())
                saida = QStringLiteral("0");
            // A whole number leaves blanks as wide as the fraction would be: 3 in "# ?/?" is
            // followed by 4 spaces, for the gap, the numerator, the bar and the denominator.
            const qsizetype largura = entreTexto.size() + numerador.size() + 1
                                    + (fixo.isEmpty() ? denominadorCodigo.size() : fixo.size());
            return saida + QString(largura, QLatin1Char(' ')) + depois;
        }
        // An empty text instead of "0" lets "#" show nothing, so 0.5 does not get a 0 before its
        // fraction; a "0" placeholder still shows one.
        saida = preencherInteira(inteira, inteiro == 0 ? QString() : inteiroTexto, false);
    } else {
        num += static_cast<qint64>(inteiro) * den;
    }
    QList<Token> denominador;
    for (QChar c : denominadorCodigo)
        denominador.append({Token::Digito, QString(c)});
    saida += entreTexto + preencher(numerador, QString::number(num), true) + QLatin1Char('/')
           + (fixo.isEmpty() ? preencher(denominador, QString::number(den), false) : fixo) + depois;
    return saida;
}

// ---- dates and times ----

QString formatarData(double valor, const Secao &s, bool data1904, bool &negativo)
{
    // Which "m" are minutes: right after an hour, or right before seconds.
    QList<Token> ts = s.tokens;
    // The most decimals asked for by any point in the code; it sets how finely the time is
    // rounded. Each point can raise it, up to 9, and none lowers it.
    int casasSegundo = 0;
    bool temData = false;
    bool temHora = false;
    bool decorrido = false;
    bool doze = false;
    for (qsizetype k = 0; k < ts.size(); ++k) {
        Token &t = ts[k];
        if (t.tipo == Token::Decorrido) {
            decorrido = true;
            temHora = true;
        }
        if (t.tipo == Token::Ponto && k > 0) {
            // fractions of a second after "ss"
            qsizetype j = k + 1;
            while (j < ts.size() && ts.at(j).tipo == Token::Digito && ts.at(j).texto == u'0')
                ++j;
            casasSegundo = std::clamp<int>(static_cast<int>(j - k - 1), casasSegundo, 9);
        }
        if (t.tipo != Token::Data)
            continue;
        if (t.texto == QLatin1String("AM/PM") || t.texto == QLatin1String("A/P")) {
            doze = true;
            continue;
        }
        const QChar c = t.texto.at(0);
        if (c == u'm') {
            bool minutos = false;
            // The nearest date token on each side decides: "mm" is minutes in "h:mm" and in
            // "mm:ss", and the month in "dd/mm". Literals and points in between are skipped.
            for (qsizetype j = k - 1; j >= 0; --j) {
                if (ts.at(j).tipo == Token::Data || ts.at(j).tipo == Token::Decorrido) {
                    const QChar a = ts.at(j).texto.at(0);
                    minutos = a == u'h' || (ts.at(j).tipo == Token::Decorrido && a == u'h');
                    break;
                }
            }
            for (qsizetype j = k + 1; j < ts.size() && !minutos; ++j) {
                if (ts.at(j).tipo == Token::Data || ts.at(j).tipo == Token::Decorrido) {
                    minutos = ts.at(j).texto.at(0) == u's';
                    break;
                }
            }
            // Minutes are renamed "n" in this copy of the tokens, so the drawing loop can tell
            // them from months; the cached section is not touched. Three or more letters are a
            // month's name even beside an hour.
            if (minutos && t.texto.size() <= 2) {
                t.texto.replace(QLatin1Char('m'), QLatin1Char('n'));
                temHora = true;
            } else {
                temData = true;
            }
        } else if (c == u'y' || c == u'd') {
            temData = true;
        } else if (c == u'h' || c == u's') {
            temHora = true;
        }
    }
    const double escalaSegundo = std::pow(10.0, casasSegundo);
    double dia = std::floor(valor);
    double segundos = 0; // of the day, or in all for elapsed times
    negativo = false;
    if (decorrido) {
        // Elapsed time counts from zero, so its sign is handed back apart and the units are worked
        // out from the absolute value: -0.5 in "[h]:mm" gives 12:00 with `negativo` set.
        negativo = valor < 0;
        segundos = std::round(std::fabs(valor) * 86400.0 * escalaSegundo) / escalaSegundo;
    } else {
        // `dia` was rounded down, so the time of day is never negative, even for values below
        // zero.
        double doDia = (valor - dia) * 86400.0;
        // A date with a time moves to the next day when the time rounds up to midnight; a
        // time of day alone never does. The time shown is never rounded up otherwise.
        if (temData && temHora && std::round(doDia * escalaSegundo) / escalaSegundo >= 86400.0) {
            dia += 1;
            doDia = 0;
        }
        doDia = std::round(doDia * 1000.0) / 1000.0; // the time to the millisecond, as stored
        // The rounding above can reach 86400, which would be hour 24 with the day unchanged. Held
        // just under it, 0.99999999 shows as 23:59:59.
        segundos = std::min(doDia, 86399.9999999);
    }
    // Counting from 30/12/1899 makes day 61 fall on 1/3/1900 and day 45000 on 15/3/2023. Workbooks
    // on the 1904 system count from 1/1/1904.
    const QDate origem = data1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    const QDate d = origem.addDays(static_cast<qint64>(dia));
    const qint64 inteiros = static_cast<qint64>(std::floor(segundos));
    const double fracaoSegundo = segundos - static_cast<double>(inteiros);
    qint64 hora = inteiros / 3600;
    const qint64 minuto = (inteiros / 60) % 60;
    const qint64 segundo = inteiros % 60;
    if (!decorrido)
        hora %= 24;

    // The first elapsed unit carries the whole; the smaller ones are the rest.
    QString saida;
    bool primeiroDecorrido = true;
    for (qsizetype k = 0; k < ts.size(); ++k) {
        const Token &t = ts.at(k);
        switch (t.tipo) {
        case Token::Decorrido: {
            const QChar c = t.texto.at(0);
            qint64 n = 0;
            // In "[mm]:ss", 0.0625 of a day is 5400 seconds, so the minutes show all 90 and the
            // seconds the remaining 00.
            if (primeiroDecorrido)
                n = c == u'h' ? inteiros / 3600 : c == u'm' ? inteiros / 60 : inteiros;
            else
                n = c == u'h' ? inteiros / 3600 : c == u'm' ? minuto : segundo;
            primeiroDecorrido = false;
            saida += QString::number(n).rightJustified(t.texto.size(), QLatin1Char('0'));
            break;
        }
        case Token::Data: {
            const QString &x = t.texto;
            const int n = static_cast<int>(x.size());
            const QChar c = x.at(0);
            if (x == QLatin1String("AM/PM")) {
                saida += hora < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
            } else if (x == QLatin1String("A/P")) {
                saida += hora < 12 ? QStringLiteral("a") : QStringLiteral("p");
            } else if (c == u'y') {
                // One or two letters give the last two digits of the year, three or more the whole
                // year.
                saida += n <= 2 ? QString::number(d.year() % 100).rightJustified(2, QLatin1Char('0')) : QString::number(d.year());
            } else if (c == u'd') {
                // The number of letters picks the form: day number for one or two, short name for
                // three, long name from four on.
                const int semana = d.dayOfWeek() - 1;
                if (n >= 4)
                    saida += QString::fromUtf8(s.ingles ? diasIngles[semana] : diasLongos[semana]);
                else if (n == 3)
                    saida += s.ingles ? QString::fromUtf8(diasIngles[semana]).left(3) : QString::fromUtf8(diasCurtos[semana]);
                else
                    saida += QString::number(d.day()).rightJustified(n, QLatin1Char('0'));
            } else if (c == u'm') {
                const int mes = d.month() - 1;
                const QString longo = QString::fromUtf8(s.ingles ? mesesIngles[mes] : mesesLongos[mes]);
                // Five letters or more give the month's initial alone.
                if (n >= 5)
                    saida += longo.left(1);
                else if (n == 4)
                    saida += longo;
                else if (n == 3)
                    saida += s.ingles ? longo.left(3) : QString::fromUtf8(mesesCurtos[mes]);
                else
                    saida += QString::number(d.month()).rightJustified(n, QLatin1Char('0'));
            } else if (c == u'n') {
                saida += QString::number(minuto).rightJustified(n, QLatin1Char('0'));
            } else if (c == u'h') {
                // After an elapsed unit the hours are the total, not the hour of the day. On the
                // 12-hour clock 0 and 12 both show as 12, and 13 as 1.
                qint64 h = decorrido ? inteiros / 3600 : hora;
                if (doze)
                    h = h % 12 == 0 ? 12 : h % 12;
                saida += QString::number(h).rightJustified(std::min(n, 2), QLatin1Char('0'));
            } else if (c == u's') {
                saida += QString::number(segundo).rightJustified(std::min(n, 2), QLatin1Char('0'));
            }
            break;
        }
        case Token::Ponto: {
            qsizetype j = k + 1;
            QString casas;
            // Zeros right after a point are decimals of a second. They are consumed here, by
            // moving `k`, so that they are not drawn again as digits.
            while (j < ts.size() && ts.at(j).tipo == Token::Digito && ts.at(j).texto == u'0')
                ++j;
            // Places of a second past the ninth are zeros.
            const int m = std::min(9, static_cast<int>(j - k - 1));
            if (m > 0) {
                // Rounded, unless that would carry into the next second.
                const double escala = std::pow(10.0, m);
                // The whole second was drawn already and cannot change: 0.999 to two places would
                // round to 100, so it is cut to 99 instead.
                double n = std::round(fracaoSegundo * escala);
                if (n >= escala)
                    n = std::floor(fracaoSegundo * escala);
                casas = QString::number(static_cast<qint64>(n)).rightJustified(m, QLatin1Char('0'));
                saida += separadorDecimal + casas + QString(j - k - 1 - m, QLatin1Char('0'));
                k = j - 1;
            } else {
                // A point with no zeros after it is a plain separator, as in "dd.mm.yyyy", and
                // does not turn into a comma.
                saida += QLatin1Char('.');
            }
            break;
        }
        case Token::Barra:
            saida += QLatin1Char('/');
            break;
        case Token::Literal:
        case Token::Digito:
        case Token::Virgula:
        case Token::Porcento:
        case Token::Expoente:
        case Token::Texto:
            // Marks that mean something in numbers have no such role in a date and are shown as
            // written.
            saida += t.texto;
            break;
        }
    }
    return saida;
}

bool ehData(const Secao &s)
{
    for (const Token &t : s.tokens) {
        if (t.tipo == Token::Data || t.tipo == Token::Decorrido)
            return true;
    }
    return false;
}

// A bar makes a fraction only with a placeholder right before it; after a literal it is shown as
// text. A code with a decimal point is not taken as one.
bool ehFracao(const Secao &s)
{
    if (temTipo(s, Token::Ponto))
        return false;
    for (qsizetype k = 1; k < s.tokens.size(); ++k) {
        if (s.tokens.at(k).tipo == Token::Barra && s.tokens.at(k - 1).tipo == Token::Digito)
            return true;
    }
    return false;
}

QString formatarSecao(double valor, const Secao &s, bool data1904, bool comSinal)
{
    // Dates are tested first because their codes also hold bars, points and zeros, as in
    // "d/m/yyyy" or "ss.00", which would pass for fractions and decimals.
    if (ehData(s)) {
        // Beyond 31/12/9999 there is no date to show.
        if (std::fabs(valor) > 2958466.0)
            return geral(valor);
        bool negativo = false;
        const QString texto = formatarData(valor, s, data1904, negativo);
        // `negativo` is set for elapsed times alone; a date carries no sign.
        return (negativo && comSinal ? QStringLiteral("-") : QString()) + texto;
    }
    bool temDigitos = false;
    for (const Token &t : s.tokens)
        temDigitos = temDigitos || t.tipo == Token::Digito;
    // With no placeholder the section shows its texts, and "@" stands for the value in General
    // form. A minus sign can then come from "@" alone.
    if (!temDigitos) {
        QString saida;
        for (const Token &t : s.tokens) {
            if (t.tipo == Token::Texto)
                saida += geral(valor);
            else if (t.tipo == Token::Ponto)
                saida += separadorDecimal;
            else if (t.tipo != Token::Virgula)
                saida += t.texto;
        }
        return saida;
    }
    bool barra = false;
    for (qsizetype k = 1; k < s.tokens.size(); ++k)
        barra = barra || (s.tokens.at(k).tipo == Token::Barra && s.tokens.at(k - 1).tipo == Token::Digito);
    if (barra && temTipo(s, Token::Ponto))
        return geral(valor); // a fraction with decimals is no code the spreadsheet takes
    bool zero = false;
    // `zero` tells whether the text shows a zero after rounding, in which case the minus sign is
    // left out.
    const QString texto = ehFracao(s) ? formatarFracao(valor, s, zero) : formatarNumero(valor, s, zero);
    return (valor < 0 && comSinal && !zero ? QStringLiteral("-") : QString()) + texto;
}

} // namespace

QString codigoEmbutido(int id)
{
    // The built-in formats as the spreadsheet program shows them under Brazilian Portuguese
    // (the short date "d/m/yyyy", the currency "R$").
    static const QHash<int, QString> codigos{
        {0, QStringLiteral("General")}, {1, QStringLiteral("0")}, {2, QStringLiteral("0.00")},
        {3, QStringLiteral("#,##0")}, {4, QStringLiteral("#,##0.00")},
        {5, QStringLiteral("\"R$ \"#,##0_);(\"R$ \"#,##0)")}, {6, QStringLiteral("\"R$ \"#,##0_);[Red](\"R$ \"#,##0)")},
        {7, QStringLiteral("\"R$ \"#,##0.00_);(\"R$ \"#,##0.00)")}, {8, QStringLiteral("\"R$ \"#,##0.00_);[Red](\"R$ \"#,##0.00)")},
        {9, QStringLiteral("0%")}, {10, QStringLiteral("0.00%")}, {11, QStringLiteral("0.00E+00")},
        {12, QStringLiteral("# ?/?")}, {13, QStringLiteral("# ?\?/?\?")},
        {14, QStringLiteral("d/m/yyyy")}, {15, QStringLiteral("dd/mmm/yy")}, {16, QStringLiteral("dd/mmm")},
        {17, QStringLiteral("mmm/yy")}, {18, QStringLiteral("h:mm AM/PM")}, {19, QStringLiteral("h:mm:ss AM/PM")},
        {20, QStringLiteral("hh:mm")}, {21, QStringLiteral("hh:mm:ss")}, {22, QStringLiteral("d/m/yyyy hh:mm")},
        {37, QStringLiteral("#,##0_);(#,##0)")}, {38, QStringLiteral("#,##0_);[Red](#,##0)")},
        {39, QStringLiteral("#,##0.00_);(#,##0.00)")}, {40, QStringLiteral("#,##0.00_);[Red](#,##0.00)")},
        {41, QStringLiteral("_(* #,##0_);_(* (#,##0)")}, {42, QStringLiteral("_(\"R$ \"* #,##0_);_(\"R$ \"* (#,##0)")},
        {43, QStringLiteral("_(* #,##0.00_);_(* (#,##0.00)")}, {44, QStringLiteral("_(\"R$ \"* #,##0.00_);_(\"R$ \"* (#,##0.00)")},
        {45, QStringLiteral("mm:ss")}, {46, QStringLiteral("[h]:mm:ss")}, {47, QStringLiteral("mm:ss.0")},
        {48, QStringLiteral("##0.0E+0")}, {49, QStringLiteral("@")},
    };
    return codigos.value(id, QStringLiteral("General"));
}

namespace {

// A code split in its sections and read, once for all the cells that share it.
struct CodigoLido
{
    // Kept beside `secoes` under the same indexes, because textoMostrado still has to compare a
    // section's text with "General", which the tokens no longer show.
    QStringList textos;
    QList<Secao> secoes;
    // The whole code is General; a section that is General among others is recognised later, once
    // it has been chosen.
    bool geral = false;
    bool condicionais = false;
};

CodigoLido lerCodigo(const QString &codigo)
{
    CodigoLido c;
    c.textos = dividirSecoes(codigo);
    // A fourth section is for text only.
    while (c.textos.size() > 3)
        c.textos.removeLast();
    for (const QString &t : c.textos) {
        c.secoes.append(lerSecao(t));
        c.condicionais = c.condicionais || c.secoes.last().comparacao != Comparacao::Nenhuma;
    }
    // An empty code counts as General. With two or more sections an empty one is kept as it is and
    // shows nothing.
    const QString primeira = c.textos.value(0).trimmed();
    c.geral = c.textos.size() == 1
           && (primeira.isEmpty() || primeira.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0
               || primeira.compare(QLatin1String("Standard"), Qt::CaseInsensitive) == 0);
    return c;
}

const CodigoLido &codigoLido(const QString &codigo)
{
    // Each thread keeps the codes it met (a workbook has a few dozen at most).
    thread_local QHash<QString, CodigoLido> lidos;
    // The reference returned points into the table, so it must be used before the next call on the
    // same thread, which may insert or clear.
    const auto achado = lidos.constFind(codigo);
    if (achado != lidos.constEnd())
        return *achado;
    // A plain limit on memory: the table is emptied and fills again with the codes in use.
    if (lidos.size() >= 1024)
        lidos.clear();
    return *lidos.insert(codigo, lerCodigo(codigo));
}

} // namespace

std::optional<double> diasDaData(const QString &texto)
{
    // "2024-01-02T12:00:00" gives 45293.5. The time may be missing and then counts as 0, and
    // whatever follows the matched part, such as a time zone, is ignored.
    static const QRegularExpression forma(QStringLiteral("^(-?\\d{1,6})-(\\d\\d)-(\\d\\d)(?:T(\\d\\d):(\\d\\d)(?::(\\d\\d(?:\\.\\d+)?))?)?"));
    const QRegularExpressionMatch m = forma.match(texto);
    if (!m.hasMatch())
        return std::nullopt;
    // The pattern checks digits, not the calendar: "2023-02-30" matches it and is turned away
    // here.
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!d.isValid())
        return std::nullopt;
    const double segundos = m.captured(4).toDouble() * 3600 + m.captured(5).toDouble() * 60 + m.captured(6).toDouble();
    return static_cast<double>(QDate(1899, 12, 30).daysTo(d)) + segundos / 86400.0;
}

QString textoMostrado(double valor, const QString &codigo, bool data1904)
{
    // A code longer than the spreadsheet programs take is none.
    if (!std::isfinite(valor) || codigo.size() > 255)
        return geral(valor);
    // The reference stays good to the end, since nothing called below asks the cache for another
    // code.
    const CodigoLido &lido = codigoLido(codigo);
    if (lido.geral)
        return geral(valor);
    const QList<Secao> &secoes = lido.secoes;
    const QStringList &textos = lido.textos;
    const bool condicionais = lido.condicionais;

    // There is always at least one section, so 0 is a valid choice; it serves positive values, and
    // negative ones or zeros that have no section of their own.
    int escolhida = 0;
    if (condicionais) {
        // Each section's condition in turn; the last section without one takes the rest.
        escolhida = static_cast<int>(secoes.size()) - 1;
        // The search ends at the first section that applies, and one without a condition applies
        // to every value, so those after it are not tried. If all have conditions and none holds,
        // the last section is used.
        for (int k = 0; k < secoes.size(); ++k) {
            const Secao &s = secoes.at(k);
            if (s.comparacao == Comparacao::Nenhuma) {
                escolhida = k;
                break;
            }
            if (condicao(s, valor)) {
                escolhida = k;
                break;
            }
        }
    } else if (valor < 0 && secoes.size() >= 2) {
        escolhida = 1;
    } else if (valor == 0 && secoes.size() >= 3) {
        escolhida = 2;
    }
    const Secao &s = secoes.at(escolhida);
    const QString limpa = textos.value(escolhida).trimmed();
    if (limpa.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0) {
        // In the second section the sign is left out here as well: -5 with "0;General" shows "5".
        return escolhida == 1 ? geral(std::fabs(valor)) : geral(valor);
    }
    // The second section shows the value without its sign (the code writes one if it wants).
    return formatarSecao(valor, s, data1904, escolhida != 1);
}

} // namespace FormatoNumeroPlanilha
