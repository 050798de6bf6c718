#pragma once

#include <QString>

// The number fields of the send settings: what each one accepts and what the user is told when a
// text cannot be used. Pauses and the schedule read these fields, so a text that is not a number
// never reaches them from the window.
namespace CamposEnvio {

enum class Campo {
    Pausa,        // whole seconds after each contact; empty or 0 for none
    PausaSistema, // seconds before critical steps, decimals with "," or "."
    Hora,         // hour of the delayed start, 0 to 23
    Minutos,      // minutes of the delayed start, 0 to 59
    Repeticoes,   // how many times the run is repeated
    Intervalo,    // whole minutes between repetitions
};

// The largest pauses a field takes: a day between contacts, a minute before each step.
constexpr int maiorPausa = 86400;
constexpr int maiorPausaSistema = 60;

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

} // namespace CamposEnvio
