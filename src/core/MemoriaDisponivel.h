#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

// How much memory the machine can still give, asked by the readers that take a whole file into
// memory before they start: a file that would need more is refused with a message, instead of
// the system killing the program (and the unsaved list) half-way through.
namespace MemoriaDisponivel {

// Where the figure comes from; no value when it is not known (then nothing is refused for it).
using Fonte = std::function<std::optional<qint64>()>;

// "MemAvailable" of /proc/meminfo, in bytes.
std::optional<qint64> doSistema();
// The same figure read from the text of /proc/meminfo.
std::optional<qint64> deMeminfo(const QByteArray &texto);

// Bytes in the units the user reads ("2,0 GB", "512 KB").
QString legivel(qint64 bytes);

// `tamanho` bytes of a file times `fator` (what its reader holds for each byte), with no
// overflow; the estimate of the memory reading it whole takes.
qint64 estimativa(qint64 tamanho, int fator);

// Empty when a file of `tamanho` bytes, read by a reader that holds `fator` bytes for each of
// them (and `alem` bytes more), fits in what `fonte` says the machine has; otherwise the
// refusal for the user, naming the file's size and the machine's free memory.
QString recusa(const QString &nomeArquivo, qint64 tamanho, int fator, const Fonte &fonte, qint64 alem = 0);

} // namespace MemoriaDisponivel
