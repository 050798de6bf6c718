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

using Leitura = std::function<void(QHash<QString, VerificacaoConfig::ElementoNoPonto>, QString textoPagina,
                                   QString textoAcessivel)>;

void ler(QWebEnginePage &pagina, const QHash<QString, QPoint> &pontos, Leitura pronto);

// The editable field under `ponto` as JSON ({encontrado, conteudo, dicas}, see CampoNaPagina): the
// field hit or, when a hint or a help text is drawn over it, the visible field whose box holds the
// point. Its content is read as the text it holds (pictures by their alternative text, line
// breaks kept). `pronto` runs from the event loop.
void lerCampo(QWebEnginePage &pagina, QPoint ponto, std::function<void(QString json)> pronto);

// The page's accessible text (see Navegador::lerConversa), after a first line "ok". `pronto` runs
// from the event loop.
void lerConversa(QWebEnginePage &pagina, std::function<void(QString texto)> pronto);

} // namespace LeitorPontosPagina
