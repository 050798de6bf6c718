#include "lists/FormatoNumeroPlanilha.h"

#include "core/Texto.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace FormatoNumeroPlanilha {

namespace {

const QString formatoGeral = QStringLiteral("General");

QString geral(double valor)
{
    if (std::isnan(valor) || std::isinf(valor))
        return QString::number(valor);
    if (std::fabs(valor) < 1e15 && valor == std::floor(valor))
        return QString::number(static_cast<qint64>(valor));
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
    if (valor < 0 && secoes.size() >= 2) {
        semSinal = true;
        return secoes.at(1);
    }
    if (valor == 0 && secoes.size() >= 3)
        return secoes.at(2);
    return secoes.at(0);
}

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
            literal(codigo.mid(i + 1, (fim < 0 ? codigo.size() : fim) - i - 1));
            i = fim < 0 ? codigo.size() : fim;
        } else if (c == u'\\' && i + 1 < codigo.size()) {
            literal(QString(codigo.at(++i)));
        } else if (c == u'_' && i + 1 < codigo.size()) {
            ++i;
            literal(QStringLiteral(" "));
        } else if (c == u'*' && i + 1 < codigo.size()) {
            ++i;
        } else if (c == u'[') {
            const qsizetype fim = codigo.indexOf(QLatin1Char(']'), i);
            const QString dentro = codigo.mid(i + 1, (fim < 0 ? codigo.size() : fim) - i - 1).toLower();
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
    const bool doze = codigo.contains(QLatin1String("AM/PM"), Qt::CaseInsensitive)
                   || codigo.contains(QLatin1String("A/P"), Qt::CaseInsensitive);
    QString saida;
    char ultimo = 0; // the last date or time token, to tell months from minutes
    for (qsizetype k = 0; k < ps.size(); ++k) {
        const Parte &p = ps.at(k);
        if (p.tipo == Parte::Literal) {
            saida += p.texto;
            continue;
        }
        const QString &s = p.texto;
        for (qsizetype i = 0; i < s.size();) {
            const QChar c = s.at(i).toLower();
            qsizetype n = 1;
            while (i + n < s.size() && s.at(i + n).toLower() == c)
                ++n;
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
                for (qsizetype j = i + n; j < s.size() && !minutos; ++j) {
                    const QChar seguinte = s.at(j).toLower();
                    if (seguinte == u's')
                        minutos = true;
                    if (seguinte == u'y' || seguinte == u'd' || seguinte == u'h' || seguinte == u'm')
                        break;
                }
                if (minutos && n <= 2) {
                    saida += QString::number(t.minute()).rightJustified(n, QLatin1Char('0'));
                } else if (n >= 5) {
                    saida += br.monthName(d.month(), QLocale::LongFormat).left(1);
                } else if (n == 4) {
                    saida += br.monthName(d.month(), QLocale::LongFormat);
                } else if (n == 3) {
                    saida += br.monthName(d.month(), QLocale::ShortFormat).remove(QLatin1Char('.'));
                } else {
                    saida += QString::number(d.month()).rightJustified(n, QLatin1Char('0'));
                }
                ultimo = 'm';
            } else if (c == u'0' || c == u'.') {
                // Fractions of a second are not kept: the cell shows whole seconds.
            } else {
                saida += s.mid(i, n);
            }
            i += n;
        }
    }
    return saida;
}

QString formatarNumero(double valor, const QList<Parte> &ps, bool semSinal)
{
    QString codigo;
    for (const Parte &p : ps) {
        if (p.tipo == Parte::Codigo)
            codigo += p.texto;
    }
    double v = semSinal ? std::fabs(valor) : valor;
    v *= std::pow(100.0, codigo.count(QLatin1Char('%')));
    const qsizetype e = codigo.indexOf(QLatin1Char('E'), 0, Qt::CaseInsensitive);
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
        QString s = QString::number(std::fabs(v), 'f', decimais);
        QString inteira = ponto >= 0 || decimais > 0 ? s.left(s.indexOf(QLatin1Char('.')) < 0 ? s.size() : s.indexOf(QLatin1Char('.'))) : s;
        const QString fracao = decimais > 0 ? s.mid(s.indexOf(QLatin1Char('.')) + 1) : QString();
        if (inteira == QLatin1String("0") && minimoInteiro == 0)
            inteira.clear();
        inteira = inteira.rightJustified(minimoInteiro, QLatin1Char('0'));
        if (agrupar) {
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

QString codigoEmbutido(int id)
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

QString textoMostrado(double valor, const QString &formato, bool data1904)
{
    bool semSinal = false;
    const QString codigo = secao(formato, valor, semSinal);
    const QString limpo = Texto::aparar(codigo);
    if (limpo.isEmpty() || limpo.compare(formatoGeral, Qt::CaseInsensitive) == 0 || limpo == QLatin1String("@"))
        return geral(valor);
    const QList<Parte> ps = partes(codigo);
    if (ehData(ps))
        return formatarData(valor, ps, data1904);
    bool temDigitos = false;
    for (const Parte &p : ps)
        temDigitos = temDigitos || (p.tipo == Parte::Codigo && p.texto.contains(QRegularExpression(QStringLiteral("[0#?]"))));
    if (!temDigitos) {
        QString saida;
        for (const Parte &p : ps)
            saida += p.tipo == Parte::Literal ? p.texto : QString();
        return saida.isEmpty() ? geral(valor) : saida;
    }
    return formatarNumero(valor, ps, semSinal);
}

} // namespace FormatoNumeroPlanilha
