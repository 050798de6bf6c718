/*
 * Decides whether memory allows a file to be opened. recusa() asks its source for the free bytes,
 * compares them with the file's size times a factor plus an extra, and returns a refusal text, or
 * an empty string to go ahead. When the free amount is unknown, nothing is refused.
 */
#include "core/MemoriaDisponivel.h"

#include <QFile>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <limits>

namespace MemoriaDisponivel {

std::optional<qint64> deMeminfo(const QByteArray &texto)
{
    for (const QByteArray &linha : texto.split('\n')) {
        if (!linha.startsWith("MemAvailable:"))
            continue;
        // "MemAvailable:  2048 kB" splits into "2048" and "kB", giving 2097152 bytes.
        const QList<QByteArray> partes = linha.mid(13).simplified().split(' ');
        bool ok = false;
        const qint64 kb = partes.value(0).toLongLong(&ok);
        // The upper bound keeps the multiplication by 1024 from overflowing.
        if (!ok || kb < 0 || kb > std::numeric_limits<qint64>::max() / 1024)
            return std::nullopt;
        const QByteArray unidade = partes.value(1).toLower();
        if (!unidade.isEmpty() && unidade != "kb")
            return std::nullopt;
        return kb * 1024;
    }
    return std::nullopt;
}

std::optional<qint64> doSistema()
{
    QFile f(QStringLiteral("/proc/meminfo"));
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    // A pseudo-file: its size reads as 0, so it is read up to its end.
    return deMeminfo(f.read(64 * 1024));
}

QString legivel(qint64 bytes)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

qint64 estimativa(qint64 tamanho, int fator)
{
    if (tamanho <= 0 || fator <= 0)
        return 0;
    // Tested by division, since the product itself could overflow; the result then stays at the
    // maximum.
    if (tamanho > std::numeric_limits<qint64>::max() / fator)
        return std::numeric_limits<qint64>::max();
    return tamanho * fator;
}

QString recusa(const QString &nomeArquivo, qint64 tamanho, int fator, const Fonte &fonte, qint64 alem)
{
    if (!fonte)
        return QString();
    const std::optional<qint64> livre = fonte();
    const qint64 base = estimativa(tamanho, fator);
    // A negative extra counts as zero, which also keeps the subtraction in the next check within
    // range.
    alem = std::max<qint64>(0, alem);
    const qint64 precisa = base > std::numeric_limits<qint64>::max() - alem ? std::numeric_limits<qint64>::max() : base + alem;
    if (!livre || precisa <= *livre)
        return QString();
    return QStringLiteral("O arquivo %1 tem %2 e abri-lo pede cerca de %3 de memória, mas o computador tem só %4 livres. "
                          "A lista atual não foi alterada.")
        .arg(nomeArquivo, legivel(tamanho), legivel(precisa), legivel(*livre));
}

} // namespace MemoriaDisponivel
