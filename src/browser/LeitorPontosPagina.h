#pragma once

#include "browser/VerificacaoConfig.h"

#include <QHash>
#include <QPoint>
#include <QString>
#include <functional>

class QWebEnginePage;

// Reads, for each named point (page pixels from the page area's top-left), the control the page
// holds there, and then the page's visible text. The script runs in a world of its own, so the
// page's scripts neither see nor change it; it reads and changes nothing.
namespace LeitorPontosPagina {

using Leitura = std::function<void(QHash<QString, VerificacaoConfig::ElementoNoPonto>, QString textoPagina)>;

void ler(QWebEnginePage &pagina, const QHash<QString, QPoint> &pontos, Leitura pronto);

} // namespace LeitorPontosPagina
