#pragma once

#include "core/Pastas.h"

#include <QString>
#include <QStringList>
#include <functional>

class Mensagens;

// Where an export goes: the folder its save window starts in, the name it proposes, the extension
// a typed name gets, the folder remembered for the next export, and the message that ends it.
namespace DestinoExportacao {

// The folder of the last export when it still exists; otherwise the user's documents folder
// (installed) or "dados/arquivos" (portable), made when missing.
QString pastaInicial(const Pastas &pastas);
// "exportacao-<date>-<time><extensao>" in `pasta`, a name no file there has yet.
QString propostaEm(const QString &pasta, const QString &extensao);
// A name that ends in one of `aceitas` (".txt", ".csv"; case ignored) keeps it; any other gets the first.
QString comExtensao(const QString &caminho, const QStringList &aceitas);
// The folder of `arquivo` becomes the start of the next export (a setting).
void lembrarPasta(const Pastas &pastas, const QString &arquivo);
// `inicio` ("Arquivo gravado em"), the file, then the offer to open its folder, shown by `abrirPasta`
// when the user says yes. `antes` goes between the two (a warning about the file), when given.
void concluir(Mensagens &mensagens, const std::function<void(const QString &)> &abrirPasta, const QString &inicio,
              const QString &arquivo, const QString &antes = QString());

} // namespace DestinoExportacao
