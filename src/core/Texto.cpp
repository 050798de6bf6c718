#include "core/Texto.h"

namespace {
template<typename Unidade>
quint64 hashUnidades(const Unidade *u, qsizetype n)
{
    // FNV-1a over the code units, then a final mix so every bit of the result depends on every
    // unit (the tables take their slot from the high bits and their share from the low ones).
    quint64 h = 0xCBF29CE484222325ULL ^ quint64(n);
    for (qsizetype i = 0; i < n; ++i)
        h = (h ^ quint64(u[i])) * 0x100000001B3ULL;
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDULL;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ULL;
    h ^= h >> 33;
    return h;
}
} // namespace

namespace Texto {

quint64 hash64(QStringView texto)
{
    return hashUnidades(texto.utf16(), texto.size());
}

quint64 hash64(QLatin1StringView texto)
{
    return hashUnidades(reinterpret_cast<const unsigned char *>(texto.data()), texto.size());
}

QStringView apararTrecho(QStringView trecho)
{
    qsizetype inicio = 0;
    qsizetype fim = trecho.size();
    while (inicio < fim && trecho.at(inicio).unicode() <= 32)
        ++inicio;
    while (fim > inicio && trecho.at(fim - 1).unicode() <= 32)
        --fim;
    return trecho.mid(inicio, fim - inicio);
}

QString aparar(const QString &texto)
{
    const QStringView aparado = apararTrecho(texto);
    // Nothing cut: the text is shared, not copied.
    if (aparado.size() == texto.size())
        return texto;
    return aparado.toString();
}

QString minusculas(const QString &texto)
{
    return texto.toLower();
}

QString quebrasDaCelula(QString celula)
{
    celula.replace(marcaEnter, QLatin1String("\r\n"));
    return celula;
}

bool mesmoNome(const QString &a, const QString &b)
{
    return minusculas(aparar(a)) == minusculas(aparar(b));
}

QString formatarContador(qint64 valor)
{
    if (valor == 0)
        return QString();
    const bool negativo = valor < 0;
    QString digitos = QString::number(negativo ? -valor : valor);
    QString saida;
    saida.reserve(digitos.size() + digitos.size() / 3 + 1);
    const qsizetype n = digitos.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            saida.append(QLatin1Char('.'));
        saida.append(digitos.at(i));
    }
    return negativo ? QLatin1Char('-') + saida : saida;
}

QString converterQuebras(QString texto)
{
    texto.replace(QLatin1String("\\n"), QLatin1String("\r\n"), Qt::CaseInsensitive);
    return texto;
}

bool emBranco(const QString &texto)
{
    for (QChar c : texto) {
        if (c.unicode() > 32)
            return false;
    }
    return true;
}

} // namespace Texto
