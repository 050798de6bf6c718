#include "messaging/remetente/ConteudoCampo.h"

#include <QStringList>

namespace ConteudoCampo {

namespace {

// White space, and the invisible marks editors leave between characters (zero-width space and
// joiners, byte-order mark).
bool invisivel(QChar c)
{
    return c.isSpace() || c.category() == QChar::Other_Format;
}

QString letrasEDigitos(const QString &texto)
{
    QString r;
    r.reserve(texto.size());
    for (QChar c : texto)
        if (c.isLetterOrNumber())
            r.append(c);
    return r.toLower();
}

} // namespace

QString normalizado(const QString &texto)
{
    const QString nfc = texto.normalized(QString::NormalizationForm_C);
    QString r;
    r.reserve(nfc.size());
    for (QChar c : nfc)
        if (!invisivel(c))
            r.append(c);
    return r;
}

bool vazio(const QString &conteudo)
{
    for (QChar c : conteudo)
        if (!invisivel(c))
            return false;
    return true;
}

bool mesmoTexto(const QString &conteudo, const QString &texto)
{
    return normalizado(conteudo) == normalizado(texto);
}

QString assinatura(const QString &texto)
{
    const QStringList linhas = texto.normalized(QString::NormalizationForm_C).split(QLatin1Char('\n'));
    for (const QString &linha : linhas) {
        const QString reduzida = letrasEDigitos(linha);
        if (!reduzida.isEmpty())
            return reduzida.left(tamanhoAssinatura);
    }
    return QString();
}

int contar(const QString &pagina, const QString &assinatura)
{
    if (assinatura.isEmpty())
        return 0;
    const QString reduzida = letrasEDigitos(pagina.normalized(QString::NormalizationForm_C));
    int n = 0;
    for (qsizetype de = reduzida.indexOf(assinatura); de >= 0; de = reduzida.indexOf(assinatura, de + assinatura.size()))
        ++n;
    return n;
}

} // namespace ConteudoCampo
