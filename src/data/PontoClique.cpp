#include "data/PontoClique.h"

std::optional<QPoint> lerPontoClique(const QString &textoPonto)
{
    QString texto = textoPonto;
    const qsizetype pontoEVirgula = texto.indexOf(QLatin1Char(';'));
    if (pontoEVirgula >= 0)
        texto[pontoEVirgula] = QLatin1Char(',');
    const qsizetype virgula = texto.indexOf(QLatin1Char(','));
    if (virgula < 0)
        return std::nullopt;
    bool xOk = false;
    bool yOk = false;
    const int x = texto.left(virgula).toInt(&xOk);
    const int y = texto.mid(virgula + 1).toInt(&yOk);
    if (!xOk || !yOk)
        return std::nullopt;
    return QPoint(x, y);
}
