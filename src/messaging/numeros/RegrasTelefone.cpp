#include "messaging/numeros/RegrasTelefone.h"

#include "core/Mensagens.h"
#include "core/Texto.h"
#include "lists/CLNegGrid.h"
#include "lists/TabelaContatos.h"

#include <QVarLengthArray>
#include <algorithm>

namespace RegrasTelefone {

namespace {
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

qsizetype tamanhoPrefixoNacional(QStringView digitos)
{
    if (digitos.size() < 11 || digitos.size() > 14 || digitos[0] != u'0' || digitos[1] == u'0')
        return 0;
    return digitos.size() <= 12 ? 1 : 3;
}

QString digitosNacionais(const QString &telefone)
{
    QString d = GetNumbersFromString(telefone);
    d.remove(0, tamanhoPrefixoNacional(d));
    return d;
}

QString chaveNumero(QStringView valor)
{
    QString d;
    d.reserve(valor.size());
    bool internacional = false;
    for (QChar c : valor) {
        if (!ehDigitoOuSinal(c))
            return QString();
        if (ehDigito(c))
            d.append(c);
        else if (c == QLatin1Char('+'))
            internacional = true;
    }
    if (d.size() < 8)
        return QString();
    if (internacional)
        return d;
    d.remove(0, tamanhoPrefixoNacional(d));
    // A new string rather than a prepend: growing a string in place reallocates it, and
    // reallocations on many cores at once (a million keys) wait on the allocator's locks.
    if (d.size() == 10 || d.size() == 11)
        return QLatin1String("55") + d;
    return d;
}

QString digitosComparaveis(const QString &texto)
{
    const QString t = Texto::aparar(texto);
    if (!EhNumeroTelefone(t))
        return QString();
    return digitosNacionais(t);
}

QString TelefoneAdd9(const QString &telefone)
{
    QString d = digitosNacionais(telefone);
    if (d.size() == 12 && d.at(4) > QLatin1Char('5'))
        d.insert(4, QLatin1Char('9'));
    else if (d.size() == 10 && d.at(2) > QLatin1Char('5'))
        d.insert(2, QLatin1Char('9'));
    return d;
}

QString TelefoneRemove9(const QString &telefone)
{
    QString d = digitosNacionais(telefone);
    if (d.size() == 13 && d.at(4) == QLatin1Char('9'))
        d.remove(4, 1);
    else if (d.size() == 11 && d.at(2) == QLatin1Char('9'))
        d.remove(2, 1);
    return d;
}

QString outraFormaNonoDigito(const QString &numero)
{
    const QString d = GetNumbersFromString(numero);
    if (!d.startsWith(QLatin1String("55")) || d != Texto::aparar(numero))
        return QString();
    // 55 + area code + 9 + eight digits, or 55 + area code + a mobile's eight digits (6 to 9 first).
    if (d.size() == 13 && d.at(4) == QLatin1Char('9') && d.at(5) > QLatin1Char('5'))
        return d.left(4) + d.mid(5);
    if (d.size() == 12 && d.at(4) > QLatin1Char('5'))
        return d.left(4) + QLatin1Char('9') + d.mid(4);
    return QString();
}

QString TelefoneAddCodPais(const QString &telefone, const QString &padrao)
{
    if (telefone.contains(QLatin1Char('+')) || !temDigito(telefone))
        return telefone;
    const QString d = digitosNacionais(telefone);
    if (d.left(padrao.size()) != padrao)
        return padrao + d;
    return d;
}

QString TelefoneMascara(const QString &numero, const QString &mascara)
{
    QString d = GetNumbersFromString(numero);
    if (d.isEmpty())
        return numero;
    if (const qsizetype prefixo = tamanhoPrefixoNacional(d))
        d.remove(0, prefixo);
    else if (d.startsWith(QLatin1Char('0')))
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
    for (qsizetype i = procura; i < s.size(); ++i) {
        if (s.at(i) != QLatin1Char('X') && s.at(i) != QLatin1Char('x'))
            saida.append(s.at(i));
    }
    return saida;
}

namespace {
// The working copy of a number being checked. A page scan checks tens of thousands of runs, so
// the copy lives on the stack and the only allocation is the formatted number that is kept.
using Trabalho = QVarLengthArray<char16_t, 64>;

// Characters up to the blank (control characters included) cut from both ends.
void apararTrabalho(Trabalho &s)
{
    qsizetype inicio = 0;
    qsizetype fim = s.size();
    while (inicio < fim && s[inicio] <= 32)
        ++inicio;
    while (fim > inicio && s[fim - 1] <= 32)
        --fim;
    if (inicio > 0)
        std::copy(s.begin() + inicio, s.begin() + fim, s.begin());
    s.resize(fim - inicio);
}

// Each pair `a``b` replaced by `por`, left to right without overlaps, as a text replace does.
void trocarPar(Trabalho &s, char16_t a, char16_t b, char16_t por)
{
    qsizetype escrito = 0;
    while (escrito + 1 < s.size() && !(s[escrito] == a && s[escrito + 1] == b))
        ++escrito;
    if (escrito + 1 >= s.size())
        return;
    for (qsizetype lido = escrito; lido < s.size();) {
        if (lido + 1 < s.size() && s[lido] == a && s[lido + 1] == b) {
            s[escrito++] = por;
            lido += 2;
        } else {
            s[escrito++] = s[lido++];
        }
    }
    s.resize(escrito);
}

template<typename Descartar>
void removerSe(Trabalho &s, Descartar descartar)
{
    s.resize(std::remove_if(s.begin(), s.end(), descartar) - s.begin());
}

qsizetype contar(const Trabalho &s, char16_t c)
{
    return std::count(s.begin(), s.end(), c);
}

qsizetype indice(const Trabalho &s, char16_t c)
{
    const auto achado = std::find(s.begin(), s.end(), c);
    return achado == s.end() ? -1 : achado - s.begin();
}

// Character at a 0-based position; none outside.
char16_t emIndice(const Trabalho &s, qsizetype i)
{
    return i >= 0 && i < s.size() ? s[i] : char16_t(0);
}
} // namespace

QString verificarTelefone(QStringView telefone)
{
    // Invisible direction and joining marks come along with numbers copied from web pages;
    // counted as characters they would shift every digit of the number.
    // (ASCII has none of them, so the common case costs no lookup.)
    Trabalho s;
    s.reserve(telefone.size());
    for (QChar c : telefone) {
        if (c.unicode() < 0x80 || c.category() != QChar::Other_Format)
            s.append(c.unicode());
    }
    apararTrabalho(s);
    if (contar(s, u' ') > 2 || contar(s, u'.') > 1 || contar(s, u'-') > 1)
        return QString();
    // With at most one "." left, neither ".." nor a digit between two dots can occur below.

    trocarPar(s, u' ', u' ', u' ');
    trocarPar(s, u' ', u'-', u'-');
    trocarPar(s, u'-', u' ', u'-');
    removerSe(s, [](char16_t c) { return c == u'"'; });
    apararTrabalho(s);

    if (!s.isEmpty() && s.back() == u'(')
        s.removeLast();
    if (!s.isEmpty() && (s.back() == u'.' || s.back() == u'-'))
        return QString();
    apararTrabalho(s);
    if (!s.isEmpty() && (s.front() == u'.' || s.front() == u'-'))
        return QString();

    // No separator among the last three characters but one, nor a "." second.
    const qsizetype n = s.size();
    for (qsizetype i : {n - 4, n - 3, n - 2}) {
        const char16_t c = emIndice(s, i);
        if (c == u'.' || c == u'-')
            return QString();
    }
    if (emIndice(s, 1) == u'.')
        return QString();
    const qsizetype ponto = indice(s, u'.');
    const qsizetype traco = indice(s, u'-');
    if ((ponto >= 0 && ponto < 4) || (traco >= 0 && traco < 4))
        return QString();

    apararTrabalho(s);
    removerSe(s, [](char16_t c) {
        return c == u'(' || c == u')' || c == u'+' || c == u'-' || c == u'.' || c == u' ';
    });
    apararTrabalho(s);

    // `s` from `inicio` on is what is left of the number while its parts are taken off the front.
    // A number written for national dialling: its trunk prefix would be taken for a country code.
    qsizetype inicio = tamanhoPrefixoNacional(QStringView(s.constData(), s.size()));
    auto restante = [&] { return s.size() - inicio; };
    Trabalho formatado;
    if (restante() >= 12 && restante() <= 14) {
        formatado.append(u'+');
        formatado.append(s.constData() + inicio, 2);
        formatado.append(u' ');
        inicio += 2;
    }
    if (restante() > 0 && s[inicio] == u'0')
        ++inicio;
    if (restante() == 10 || restante() == 11) {
        formatado.append(u'(');
        formatado.append(s.constData() + inicio, 2);
        formatado.append(u')');
        formatado.append(u' ');
        inicio += 2;
    }
    const qsizetype antesDoTraco = restante() == 9 ? 5 : restante() == 8 ? 4 : -1;
    if (antesDoTraco < 0)
        return QString();
    formatado.append(s.constData() + inicio, antesDoTraco);
    formatado.append(u'-');
    formatado.append(s.constData() + inicio + antesDoTraco, restante() - antesDoTraco);

    // A local part that begins with 0 (a toll-free or service number) is no mobile to write to.
    const QString saida = QString::fromUtf16(formatado.constData(), formatado.size());
    if (saida.contains(QLatin1Char('(')) && saida.indexOf(QLatin1String(" 0")) == 4)
        return QString();
    return saida;
}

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

ContatoPreparado prepararContato(const QString &celula, bool usarCodPais, const QString &codPais)
{
    ContatoPreparado p;
    p.valor = Texto::aparar(celula);
    if (p.valor.isEmpty())
        return p;
    const bool numero = EhNumeroTelefone(p.valor);
    if (numero)
        p.valor = digitosNacionais(p.valor);
    // Signs without a digit ("+", "(-)") leave no number to open a conversation with, nor one to
    // put the country code in front of.
    if (p.valor.isEmpty())
        return p;
    if (usarCodPais) {
        QString codigo = Texto::aparar(codPais);
        const qsizetype mais = codigo.indexOf(QLatin1Char('+'));
        if (mais >= 0)
            codigo.remove(mais, 1);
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
