/*
 * Cuts pasted text into lines, picks a separator for a line and cuts the line into clean cells.
 * The functions keep no state: the caller takes lines from one of the two splitters, and passes
 * the separator it wants to celulas.
 */
#include "lists/TextoColado.h"

#include "core/Texto.h"

// "a\r\nb\n\nc" gives "a", "b", "" and "c": the LF of a CR LF pair is skipped, so it ends no
// second line, while blank lines inside the text are kept.
QStringList TextoColado::linhas(const QString &texto)
{
    QStringList saida;
    const qsizetype n = texto.size();
    qsizetype inicio = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = texto.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        saida.append(texto.mid(inicio, i - inicio));
        if (c == u'\r' && i + 1 < n && texto.at(i + 1) == u'\n')
            ++i;
        inicio = i + 1;
    }
    if (inicio < n)
        saida.append(texto.mid(inicio));
    return saida;
}

// Must split exactly as linhas does. The views are valid only while `texto` lives unchanged.
std::vector<QStringView> TextoColado::vistasDasLinhas(const QString &texto)
{
    std::vector<QStringView> saida;
    const QStringView v(texto);
    const qsizetype n = v.size();
    qsizetype inicio = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = v[i];
        if (c != u'\r' && c != u'\n')
            continue;
        saida.push_back(v.sliced(inicio, i - inicio));
        if (c == u'\r' && i + 1 < n && v[i + 1] == u'\n')
            ++i;
        inicio = i + 1;
    }
    if (inicio < n)
        saida.push_back(v.sliced(inicio));
    return saida;
}

std::optional<QChar> TextoColado::detectarSeparador(const QString &linha)
{
    // The order decides when several are present: "Silva, Ana;12" is split at ";", leaving the
    // comma inside a cell.
    for (QChar s : {QChar(u'\t'), QChar(u';'), QChar(u',')}) {
        if (linha.contains(s))
            return s;
    }
    return std::nullopt;
}

QStringList TextoColado::celulas(const QString &linha, std::optional<QChar> separador)
{
    QStringList pecas;
    if (separador) {
        pecas = linha.split(*separador);
        // "a;;" splits into three pieces and keeps "a" and "": just one trailing piece is dropped.
        if (pecas.size() > 1 && linha.endsWith(*separador))
            pecas.removeLast();
    } else {
        pecas.append(linha);
    }
    for (QString &p : pecas) {
        // Quotes go first so that blanks just inside them are trimmed too.
        p.remove(u'"');
        p = Texto::aparar(p);
    }
    return pecas;
}
