/*
 * Converts click points between their stored text, page pixels and the marker's place on the tab,
 * and clicks a point read from the registry. Parsing is strict and comes before the click, so a
 * bad text throws and nothing is clicked.
 */
#include "browser/PontoClique.h"

#include "core/AbortoSilencioso.h"
#include "core/Navegador.h"
#include "core/Registro.h"

namespace PontoClique {

namespace {
int inteiro(const QString &texto)
{
    bool ok = false;
    const int valor = texto.toInt(&ok, 10);
    if (!ok)
        throw Falha(QStringLiteral("'%1' não é um valor inteiro válido").arg(texto));
    return valor;
}
} // namespace

void setPoint(QPoint &aPonto, const QString &textoPonto)
{
    QString texto = textoPonto;
    const qsizetype pontoVirgula = texto.indexOf(QLatin1Char(';'));
    // Only the first ";" is replaced, and the split is at the first comma: "10;20" gives 10 and
    // 20, while "10;20;30" leaves "20;30" for y, which throws.
    if (pontoVirgula >= 0)
        texto[pontoVirgula] = QLatin1Char(',');
    const qsizetype virgula = texto.indexOf(QLatin1Char(','));
    // Without a separator the whole text is x and y is the empty text, which fails.
    const QString parteX = virgula >= 0 ? texto.left(virgula) : texto;
    const QString parteY = virgula >= 0 ? texto.mid(virgula + 1) : QString();
    aPonto.setX(inteiro(parteX));
    aPonto.setY(inteiro(parteY));
}

QString textoPonto(const QPoint &ponto)
{
    return QString::number(ponto.x()) + QLatin1Char(',') + QString::number(ponto.y());
}

QPoint posicaoMarcador(const QPoint &ponto, int alturaBarra)
{
    // With a bar 30 pixels tall, point (200, 100) puts the marker at (200, 130).
    return {ponto.x(), ponto.y() + alturaBarra};
}

QPoint pontoDoMarcador(const QPoint &posicao, int alturaBarra)
{
    return {posicao.x(), posicao.y() - alturaBarra};
}

QCoro::Task<> clicarPontoConfigurado(Navegador &navegador, Registro &registro, QString nome, int tempoSegs)
{
    QPoint ponto;
    setPoint(ponto, registro.getConfig(QStringLiteral("whatsapp"), nome));
    co_await navegador.cliqueNavegador(ponto.x(), ponto.y(), tempoSegs);
}

} // namespace PontoClique
