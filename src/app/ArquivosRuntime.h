#pragma once

#include "core/Pastas.h"

#include <QStringList>

// The browser runtime's files beside the executable and the working folders under the current
// folder. Every step here is best effort: a failure is swallowed and start-up goes on.
namespace ArquivosRuntime {

inline const QString bibliotecaRuntime = QStringLiteral("libcef.dll");
inline const QString marcador = QStringLiteral("97.txt");
inline const QString pacote = QStringLiteral("emb.zip");

// True when the runtime library or the marker is missing, so the package must be unpacked.
bool precisaDesempacotar(const Pastas &pastas);
// Unpacks "emb.zip" into the executable folder, overwriting; entries that would land outside it
// are skipped. Returns how many files were written (0 on any failure).
int desempacotar(const Pastas &pastas);
// Unpacks when needed.
void prepararRuntime(const Pastas &pastas);
// Writes "versão Chromium" and a line break into the marker; failures are ignored.
void gravarMarcador(const Pastas &pastas);
// "dados", "dados/listas" and "dados/mensagens" under the current folder, each when missing.
void criarPastasTrabalho(const Pastas &pastas);

} // namespace ArquivosRuntime
