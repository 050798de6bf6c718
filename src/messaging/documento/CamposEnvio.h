#pragma once

#include <QString>

// The number fields of the send settings: what each one accepts and what the user is told when a
// text cannot be used. Pauses and the schedule read these fields, so a text that is not a number
// never reaches them from the window.
namespace CamposEnvio {

enum class Campo {
    Pausa,        // whole seconds after each contact (the lower end of the range); empty or 0 for none
    PausaAte,     // the upper end of that range, whole seconds; empty for the lower end
    ACada,        // a break after this many messages (either end of the range), 1 or more
    MinutosPausaProgramada, // length of a break, whole minutes (either end of the range)
    LimiteDiario, // the most messages a day; empty or 0 for no limit
    PausaSistema, // seconds before critical steps, decimals with "," or "."
    Hora,         // hour of the delayed start, 0 to 23
    Minutos,      // minutes of the delayed start, 0 to 59
    Repeticoes,   // how many times the run is repeated
    Intervalo,    // whole minutes between repetitions
    Reconexao,    // whole minutes a disconnected client is waited for, 1 to a day
};

// The largest pauses a field takes: a day between contacts, a minute before each step.
constexpr int maiorPausa = 86400;
constexpr int maiorPausaSistema = 60;
// A break after at most this many messages, at most a day long; at most this many messages a day.
constexpr int maiorACada = 100000;
constexpr int maiorPausaProgramada = 1440;
constexpr int maiorLimiteDiario = 1000000;

struct Conferencia
{
    bool aceito = false;
    // Accepted: the text the field keeps (trimmed; the operational pause written with ".";
    // an empty pause is "0").
    QString texto;
    // Refused: what the user is told.
    QString erro;
};

Conferencia conferir(Campo campo, const QString &texto);

// The two ends of a range ("de A a B"), each already accepted by its own rule: refused when the
// lower end is above the upper one. `campo` names the range (Pausa, ACada or MinutosPausaProgramada).
Conferencia conferirFaixa(Campo campo, const QString &de, const QString &ate);

} // namespace CamposEnvio
