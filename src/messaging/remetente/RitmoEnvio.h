#pragma once

#include <QDateTime>
#include <QtGlobal>

class Aleatorio;
class ConfigEnvio;
struct ContaEnvio;

// The pace of a send run: the pause drawn after each contact, the breaks after a drawn number of
// messages, and the daily limit. It only decides lengths and moments; the run waits them on the
// clock (so "Cancelar o envio" is seen inside every wait).
class RitmoEnvio
{
public:
    // The settings as numbers. Texts that are no whole numbers (a hand-edited file) read the way
    // the old single pause always read: no pause, no break, no limit.
    struct Regras
    {
        qint64 pausaDeMs = 0;
        qint64 pausaAteMs = 0;
        bool pausaProgramada = false;
        int aCadaDe = 0;
        int aCadaAte = 0;
        qint64 pausaProgramadaDeMs = 0;
        qint64 pausaProgramadaAteMs = 0;
        int limiteDiario = 0; // 0: no limit
        bool limiteEncerra = false;

        static Regras de(const ConfigEnvio &config);
        // One account's own pace, breaks and limit (the first account's are the settings' fields).
        static Regras de(const ContaEnvio &conta);
        bool temBreaks() const { return pausaProgramada && aCadaAte > 0 && pausaProgramadaAteMs > 0; }
    };

    RitmoEnvio(Regras regras, Aleatorio &aleatorio);

    const Regras &regras() const { return m_regras; }

    // The pause after one contact, uniform over the range in steps of a tenth of a second.
    qint64 sortearPausaMs();
    // Counts one contact that received the message. Returns the length of the break due now
    // (it takes the place of that contact's pause), 0 when none is.
    qint64 contarEnvio();
    // Messages still to go before the next break (0 without breaks).
    int enviosAtePausa() const { return m_faltam; }

    // Where a run that reached its daily limit at `agora` picks up: the first hour of the next day
    // that `horaPermitida` allows (midnight when every hour is blocked: the hour rule then waits).
    template<typename HoraPermitida>
    static QDateTime retomadaAposLimite(const QDateTime &agora, HoraPermitida horaPermitida)
    {
        const QDateTime amanha(agora.date().addDays(1), QTime(0, 0));
        for (int h = 0; h < 24; ++h) {
            if (horaPermitida(h))
                return amanha.addSecs(qint64(h) * 3600);
        }
        return amanha;
    }

private:
    void sortearProximaPausaProgramada();

    Regras m_regras;
    Aleatorio &m_aleatorio;
    int m_faltam = 0;
};
