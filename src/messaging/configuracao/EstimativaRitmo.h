#pragma once

#include "messaging/documento/BlocosMensagem.h"
#include "messaging/remetente/RitmoEnvio.h"

#include <QString>

// What a chosen pace means for a list: how long a run of N contacts takes from the waits the run
// makes itself, the pause range, the breaks and the daily limit; and whether that pace is risky.
// The web client's own time to load a conversation is not known beforehand and is left out.
namespace EstimativaRitmo {

// The waits the run makes for one contact opened by number and sent `blocos`, with the
// operational pause `pausaOperacional` (seconds) before its critical steps.
qint64 esperasPorContatoMs(const QList<BlocosMensagem::Bloco> &blocos, double pausaOperacional);

struct Estimativa
{
    qint64 envioMs = 0;            // time spent sending, breaks included, day waits left out
    int dias = 1;                  // days the daily limit spreads the run over
    double mensagensPorHora = 0;   // average pace while sending
};
Estimativa estimar(const RitmoEnvio::Regras &regras, int contatos, qint64 esperasPorContatoMs);

// Several accounts sharing one list, each at its own pace: each takes contacts as it becomes
// free, so each serves in proportion to its pace; the run lasts as long as the slowest share
// (its days too). `mensagensPorHora` is the accounts' together.
Estimativa estimarContas(const QList<RitmoEnvio::Regras> &contas, int contatos, qint64 esperasPorContatoMs);

// "1.000 contatos: cerca de 9 h 40 min" (and the days when the limit spreads the run).
QString texto(int contatos, const Estimativa &e, const RitmoEnvio::Regras &regras);

// A risky pace: more than `maximoPorHora` messages an hour on average, or the same pause after
// every contact. Empty when the pace is fine.
constexpr double maximoPorHora = 60;
QString avisoRisco(const RitmoEnvio::Regras &regras, const Estimativa &e);

// "9 h 40 min", "12 min", "40 s".
QString duracao(qint64 ms);

} // namespace EstimativaRitmo
