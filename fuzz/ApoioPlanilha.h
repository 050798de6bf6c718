#pragma once

#include "lists/LeitorPlanilha.h"

#include <QString>

// The rules every reading of a workbook or of one of its parts keeps, whatever it was given:
// a refusal says why; what is read stays within a sheet's bounds and the memory it was allowed.
namespace ApoioPlanilha {

// The memory the targets give a reading: a reading that keeps to its estimate never takes more
// than a few times this, far below the run's limit.
constexpr qint64 memoriaDaLeitura = qint64(64) << 20;

void conferir(const LeitorPlanilha::Leitura &leitura, qint64 gasto, const QString &contexto);

} // namespace ApoioPlanilha
