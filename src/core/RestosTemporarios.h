#pragma once

#include <QString>

struct Pastas;

// The working folders a process makes for a moment (a workbook being assembled, a settings
// snapshot being written) are named "<prefixo>-<process id>-XXXXXX". A process that is killed
// leaves its folder behind; the next start removes those whose process no longer runs and never
// touches one that another copy of the program is still using.
namespace RestosTemporarios {

// The QTemporaryDir template for a working folder of this process in `pasta`.
QString modelo(const QString &pasta, const QString &prefixo);

// Removes from `pasta` the folders "<prefixo>-<id>-XXXXXX" of processes that no longer run
// (and "<prefixo>-XXXXXX", the name older builds used); returns how many were removed.
int remover(const QString &pasta, const QString &prefixo);

// What a start removes: the exports' and the settings snapshots' leftover folders.
void limparAoIniciar(const Pastas &pastas);

inline const QString prefixoExportacao = QStringLiteral(".exportacao");
inline const QString prefixoSnapshot = QStringLiteral("pombalestro-config");

} // namespace RestosTemporarios
