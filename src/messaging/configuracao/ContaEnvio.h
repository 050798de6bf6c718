#pragma once

#include <QList>
#include <QString>

// One account (one number) a campaign can send from: its own browser profile and login, its own
// pace, breaks and daily limit. The first account is the one every installation already has: its
// values are the send settings' own fields, its profile and daily count stay where they were.
struct ContaEnvio
{
    // Never reused; empty for the first account. The others' identifiers ("conta-2", "conta-3", ...)
    // name their folders under the data folder and their daily counts.
    QString id;
    QString nome;
    bool ativa = true;
    // Pause after each contact, whole seconds, as the send settings keep it ("pausa" to "pausaAte").
    QString pausa = QStringLiteral("1");
    QString pausaAte;
    // "A cada N envios, pausa de X a Y minutos".
    bool pausaProgramada = false;
    QString pausaProgramadaACadaDe = QStringLiteral("20");
    QString pausaProgramadaACadaAte = QStringLiteral("35");
    QString pausaProgramadaMinutosDe = QStringLiteral("5");
    QString pausaProgramadaMinutosAte = QStringLiteral("12");
    // "No máximo N envios por dia"; empty or "0" for no limit.
    QString limiteDiario;
    bool limiteDiarioEncerra = false;

    bool primeira() const { return id.isEmpty(); }
};
