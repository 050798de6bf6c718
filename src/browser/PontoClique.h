#pragma once

#include <QPoint>
#include <QString>
#include <qcoro/qcorotask.h>

class Navegador;
class Registro;

// A click point is the text of two whole numbers, x first, separated by "," or ";", in page
// pixels from the top-left corner of the page area.
namespace PontoClique {

// Parses `textoPonto` into `aPonto`. x is stored before y is read, so a failure on y leaves x
// already changed; a part that is not a whole number raises a Falha with the bad text.
void setPoint(QPoint &aPonto, const QString &textoPonto);

// The text that setPoint reads back: "x,y".
QString textoPonto(const QPoint &ponto);

// The marker sits on the browser tab, whose client area also holds the address bar above the
// page area: a point (x, y) is the marker at (x, y + alturaBarra), and back.
QPoint posicaoMarcador(const QPoint &ponto, int alturaBarra);
QPoint pontoDoMarcador(const QPoint &posicao, int alturaBarra);

// Clicks the point stored under `nome` in category "whatsapp" of the registry.
QCoro::Task<> clicarPontoConfigurado(Navegador &navegador, Registro &registro, QString nome, int tempoSegs = 0);

} // namespace PontoClique
