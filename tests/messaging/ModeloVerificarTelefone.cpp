#include "ModeloVerificarTelefone.h"

#include "core/Texto.h"

// The number formatting rules written plainly with text operations, one step after another.
// The program's own version works in a fixed buffer for speed; both must always agree.
namespace {
bool ehDigito(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Character at a position counted from 1; none outside the text.
QChar em(const QString &s, qsizetype posicao)
{
    return posicao >= 1 && posicao <= s.size() ? s.at(posicao - 1) : QChar();
}
} // namespace

QString verificarTelefonePlano(const QString &telefone)
{
    // Invisible direction and joining marks come along with numbers copied from web pages;
    // counted as characters they would shift every digit of the number.
    QString s;
    s.reserve(telefone.size());
    for (QChar c : telefone) {
        if (c.unicode() < 0x80 || c.category() != QChar::Other_Format)
            s.append(c);
    }
    s = Texto::aparar(s);
    if (s.count(QLatin1Char(' ')) > 2 || s.count(QLatin1Char('.')) > 1 || s.count(QLatin1Char('-')) > 1)
        return QString();

    // Each rewrite only when its pattern is there: most runs of a page have none of them.
    if (s.contains(QLatin1String("  ")))
        s.replace(QLatin1String("  "), QLatin1String(" "));
    if (s.contains(QLatin1String("..")))
        s.remove(QLatin1String(".."));
    if (s.contains(QLatin1String(" -")))
        s.replace(QLatin1String(" -"), QLatin1String("-"));
    if (s.contains(QLatin1String("- ")))
        s.replace(QLatin1String("- "), QLatin1String("-"));
    if (s.contains(QLatin1Char('"')))
        s.remove(QLatin1Char('"'));
    s = Texto::aparar(s);

    if (s.endsWith(QLatin1Char('(')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')) || s.endsWith(QLatin1Char('-')))
        return QString();
    s = Texto::aparar(s);
    if (s.startsWith(QLatin1Char('.')) || s.startsWith(QLatin1Char('-')))
        return QString();

    for (qsizetype i = 0; i + 2 < s.size(); ++i) {
        if (s.at(i) == QLatin1Char('.') && ehDigito(s.at(i + 1)) && s.at(i + 2) == QLatin1Char('.'))
            return QString();
    }

    const qsizetype n = s.size();
    for (qsizetype p : {n - 3, n - 2, n - 1}) {
        const QChar c = em(s, p);
        if (c == QLatin1Char('.') || c == QLatin1Char('-'))
            return QString();
    }
    if (em(s, 2) == QLatin1Char('.'))
        return QString();
    const qsizetype ponto = s.indexOf(QLatin1Char('.'));
    const qsizetype traco = s.indexOf(QLatin1Char('-'));
    if ((ponto >= 0 && ponto + 1 < 5) || (traco >= 0 && traco + 1 < 5))
        return QString();

    s = Texto::aparar(s);
    QString limpo;
    limpo.reserve(s.size());
    for (QChar c : s) {
        switch (c.unicode()) {
        case '(':
        case ')':
        case '+':
        case '-':
        case '.':
        case ' ':
            break;
        default:
            limpo.append(c);
        }
    }
    limpo = Texto::aparar(limpo);

    // Trunk prefix of a national number: "0" before the area code, or "0" and a carrier code.
    if (limpo.size() >= 11 && limpo.size() <= 14 && limpo.startsWith(QLatin1Char('0')) && !limpo.startsWith(QLatin1String("00")))
        limpo.remove(0, limpo.size() <= 12 ? 1 : 3);
    QString prefixo;
    if (limpo.size() >= 12 && limpo.size() <= 14) {
        prefixo = QLatin1Char('+') + limpo.left(2) + QLatin1Char(' ');
        limpo.remove(0, 2);
    }
    if (limpo.startsWith(QLatin1Char('0')))
        limpo.remove(0, 1);
    if (limpo.size() == 10 || limpo.size() == 11) {
        prefixo += QLatin1Char('(') + limpo.left(2) + QLatin1String(") ");
        limpo.remove(0, 2);
    }
    QString formatado;
    if (limpo.size() == 9)
        formatado = prefixo + limpo.left(5) + QLatin1Char('-') + limpo.mid(5);
    else if (limpo.size() == 8)
        formatado = prefixo + limpo.left(4) + QLatin1Char('-') + limpo.mid(4);
    else
        return QString();

    // A local part that begins with 0 (a toll-free or service number) is no mobile to write to.
    if (formatado.contains(QLatin1Char('(')) && formatado.indexOf(QLatin1String(" 0")) == 4)
        return QString();
    return formatado;
}
