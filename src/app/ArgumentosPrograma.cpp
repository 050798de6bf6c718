#include "app/ArgumentosPrograma.h"

#include <QDir>
#include <QUrl>

namespace ArgumentosPrograma {

QStringList arquivos(const QStringList &argumentos, const QString &pastaInicial)
{
    QStringList saida;
    for (qsizetype i = 1; i < argumentos.size(); ++i) {
        const QString &a = argumentos.at(i);
        if (a == QLatin1String("--webEngineArgs"))
            break;
        if (a.isEmpty() || a.startsWith(QLatin1Char('-')))
            continue;
        QString caminho = a;
        // An address: only one of a file on this machine names something to open.
        if (a.startsWith(QLatin1String("file:"), Qt::CaseInsensitive) || a.contains(QLatin1String("://"))) {
            const QUrl url(a);
            if (!url.isLocalFile())
                continue;
            caminho = url.toLocalFile();
        }
        saida << QDir::cleanPath(QDir(pastaInicial).absoluteFilePath(caminho));
    }
    return saida;
}

} // namespace ArgumentosPrograma
