/*
 * Checks and rewrites telephone text for contact lists. The short helpers build on
 * GetNumbersFromString, which keeps ASCII digits and drops the rest, while verificarTelefone is a
 * stricter path that returns either a formatted number or an empty string for text it rejects.
 * getColunaWhatsapp settles which column holds the numbers, and prepararContato turns one cell of
 * it into a value and a situation that tells whether the contact can be used.
 */
#include "messaging/RegrasTelefone.h"

#include "core/Mensagens.h"
#include "core/Texto.h"
#include "lists/CLNegGrid.h"
#include "lists/TabelaContatos.h"

namespace RegrasTelefone {

namespace {
// Compares with '0' to '9' instead of using QChar::isDigit, which would also accept the digits of
// other scripts.
bool ehDigito(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool ehDigitoOuSinal(QChar c)
{
    switch (c.unicode()) {
    case ' ':
    case '(':
    case ')':
    case '+':
    case '-':
    case '.':
        return true;
    default:
        return ehDigito(c);
    }
}

// Character at a position counted from 1; none outside the text.
QChar em(const QString &s, qsizetype posicao)
{
    return posicao >= 1 && posicao <= s.size() ? s.at(posicao - 1) : QChar();
}

bool temDigito(const QString &s)
{
    for (QChar c : s) {
        if (ehDigito(c))
            return true;
    }
    return false;
}
} // namespace

bool EhNumero(const QString &valor)
{
    if (valor.isEmpty())
        return false;
    for (QChar c : valor) {
        if (!ehDigito(c))
            return false;
    }
    return true;
}

// True for an empty text and for signs alone, such as "(-)", because it looks for a forbidden
// character and not for a digit. prepararContato therefore tests for emptiness again after it
// takes the digits out.
bool EhNumeroTelefone(const QString &valor)
{
    for (QChar c : valor) {
        if (!ehDigitoOuSinal(c))
            return false;
    }
    return true;
}

QString GetNumbersFromString(const QString &text)
{
    QString digitos;
    digitos.reserve(text.size());
    for (QChar c : text) {
        if (ehDigito(c))
            digitos.append(c);
    }
    return digitos;
}

// The lengths tell where the local part starts: 12 digits are country, area and 8 local digits, 10
// are area and 8 local digits. A local part starting with 6 to 9 gets a 9 in front: "1187654321"
// becomes "11987654321". The result then has 11 or 13 digits, so a second call changes nothing.
// Other lengths come back as bare digits.
QString TelefoneAdd9(const QString &telefone)
{
    QString d = GetNumbersFromString(telefone);
    if (d.size() == 12 && d.at(4) > QLatin1Char('5'))
        d.insert(4, QLatin1Char('9'));
    else if (d.size() == 10 && d.at(2) > QLatin1Char('5'))
        d.insert(2, QLatin1Char('9'));
    return d;
}

// The reverse of TelefoneAdd9: with 13 or 11 digits, a 9 right after the area code is taken out,
// so "5511987654321" becomes "551187654321".
QString TelefoneRemove9(const QString &telefone)
{
    QString d = GetNumbersFromString(telefone);
    if (d.size() == 13 && d.at(4) == QLatin1Char('9'))
        d.remove(4, 1);
    else if (d.size() == 11 && d.at(2) == QLatin1Char('9'))
        d.remove(2, 1);
    return d;
}

// Text with a "+" or without a digit comes back untouched, punctuation included; other text is
// reduced to digits first. With padrao "55", "(11) 98765-4321" becomes "5511987654321", and digits
// that already start with 55 get nothing added.
QString TelefoneAddCodPais(const QString &telefone, const QString &padrao)
{
    if (telefone.contains(QLatin1Char('+')) || !temDigito(telefone))
        return telefone;
    const QString d = GetNumbersFromString(telefone);
    if (d.left(padrao.size()) != padrao)
        return padrao + d;
    return d;
}

// Puts the digits one by one in place of the X marks, after dropping one leading 0. With the mask
// "(XX) XXXXX-XXXX", "011987654321" gives "(11) 98765-4321". Digits left over when the marks run
// out are appended at the end, so none is lost.
QString TelefoneMascara(const QString &numero, const QString &mascara)
{
    QString d = GetNumbersFromString(numero);
    if (d.isEmpty())
        return numero;
    if (d.startsWith(QLatin1Char('0')))
        d.remove(0, 1);
    QString s = mascara;
    qsizetype procura = 0;
    for (QChar digito : d) {
        while (procura < s.size() && s.at(procura) != QLatin1Char('X') && s.at(procura) != QLatin1Char('x'))
            ++procura;
        if (procura < s.size())
            s[procura++] = digito;
        else
            s.append(digito);
    }
    // Only placeholders after the last filled one can remain.
    QString saida = s.left(procura);
    // With too few digits the unused marks go but the mask's other characters stay: "1198" in
    // "(XX) XXXXX-XXXX" gives "(11) 98-".
    for (qsizetype i = procura; i < s.size(); ++i) {
        if (s.at(i) != QLatin1Char('X') && s.at(i) != QLatin1Char('x'))
            saida.append(s.at(i));
    }
    return saida;
}

QString verificarTelefone(const QString &telefone)
{
    // Invisible direction and joining marks come along with numbers copied from web pages;
    // counted as characters they would shift every digit of the number.
    // (ASCII has none of them, so the common case costs no lookup.)
    QString s;
    s.reserve(telefone.size());
    for (QChar c : telefone) {
        if (c.unicode() < 0x80 || c.category() != QChar::Other_Format)
            s.append(c);
    }
    s = Texto::aparar(s);
    // Counted before any rewriting, so a text with three inner spaces is refused even if two of
    // them stand together.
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

    // Positions here count from 1, with n the last character. A dot or dash in one of these three
    // places leaves fewer than four characters after it, too few for the end of a number. In very
    // short texts the positions fall below 1 and em answers with a null character.
    const qsizetype n = s.size();
    for (qsizetype p : {n - 3, n - 2, n - 1}) {
        const QChar c = em(s, p);
        if (c == QLatin1Char('.') || c == QLatin1Char('-'))
            return QString();
    }
    if (em(s, 2) == QLatin1Char('.'))
        return QString();
    // The indexes count from 0, hence the + 1. "1234-5678" has its dash in position 5 and passes;
    // "123-45678" has it in position 4 and is refused.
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

    QString prefixo;
    // Twelve to fourteen characters are read as a number with a two-digit country code. The code
    // must come off before the leading 0 and the area code are looked at: "55011987654321" gives
    // "+55 ", loses the 0, gives "(11) " and ends as "+55 (11) 98765-4321".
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

// Returns the index of the "whatsapp" column, or -1 after an error box when the user picks none. A
// picked column gets that name in the header row, so the next call finds it without asking, and
// the list is marked as edited because the header changed.
int getColunaWhatsapp(CLNegGrid &negGrid, TabelaContatos &aGrid, Mensagens &mensagens)
{
    const QString nome = QStringLiteral("whatsapp");
    const int indice = negGrid.colunabyNameGetIndice(aGrid, nome);
    if (indice >= 0)
        return indice;
    const int escolhida = negGrid.colunaSelecionar(aGrid, QStringLiteral("Selecione uma coluna:"), -1);
    if (escolhida < 0 || escolhida >= aGrid.ColCount()) {
        mensagens.mostrarErro(QStringLiteral(
            "A coluna de telefones precisa se chamar WHATSAPP, ou então você tem que informar qual coluna tem os "
            "números, senão não tem como continuar!"));
        return -1;
    }
    aGrid.setCelula(escolhida, 0, nome);
    aGrid.setEditado(true);
    return escolhida;
}

// With usarCodPais and codPais "+55", the cell "(11) 98765-4321" gives valor "5511987654321" and
// codigoAdicionado "55". Text that is no number, such as a name, is trimmed and never gets the
// code. An empty cell returns early, with situacao as initialised.
ContatoPreparado prepararContato(const QString &celula, bool usarCodPais, const QString &codPais)
{
    ContatoPreparado p;
    p.valor = Texto::aparar(celula);
    if (p.valor.isEmpty())
        return p;
    const bool numero = EhNumeroTelefone(p.valor);
    if (numero)
        p.valor = GetNumbersFromString(p.valor);
    // Signs without a digit ("+", "(-)") leave no number to open a conversation with, nor one to
    // put the country code in front of.
    if (p.valor.isEmpty())
        return p;
    if (usarCodPais) {
        QString codigo = Texto::aparar(codPais);
        const qsizetype mais = codigo.indexOf(QLatin1Char('+'));
        if (mais >= 0)
            codigo.remove(mais, 1);
        // Tested before numero, so a missing country code is reported whatever the cell holds.
        if (codigo.isEmpty()) {
            p.situacao = ContatoPreparado::Situacao::SemCodigoPais;
            return p;
        }
        if (numero && !p.valor.startsWith(codigo)) {
            p.valor = codigo + p.valor;
            p.codigoAdicionado = codigo;
        }
    }
    p.situacao = ContatoPreparado::Situacao::Pronto;
    return p;
}

} // namespace RegrasTelefone
