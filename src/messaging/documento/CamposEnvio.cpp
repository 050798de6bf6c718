#include "messaging/documento/CamposEnvio.h"

#include "core/Texto.h"

#include <QRegularExpression>
#include <optional>

namespace CamposEnvio {
namespace {
Conferencia aceito(const QString &texto)
{
    return {true, texto, QString()};
}

Conferencia recusado(const QString &erro)
{
    return {false, QString(), erro};
}

// Plain digits only: no sign, no blanks inside, no "30s".
std::optional<qint64> inteiro(const QString &texto)
{
    static const QRegularExpression digitos(QStringLiteral("^[0-9]{1,9}$"));
    if (!digitos.match(texto).hasMatch())
        return std::nullopt;
    return texto.toLongLong();
}

Conferencia inteiroEntre(const QString &texto, qint64 menor, qint64 maior, const QString &erro)
{
    const std::optional<qint64> n = inteiro(texto);
    if (!n || *n < menor || *n > maior)
        return recusado(erro);
    return aceito(texto);
}
} // namespace

Conferencia conferir(Campo campo, const QString &texto)
{
    const QString t = Texto::aparar(texto);
    switch (campo) {
    case Campo::Pausa:
        if (t.isEmpty())
            return aceito(QStringLiteral("0"));
        return inteiroEntre(t, 0, maiorPausa,
                            QStringLiteral("A pausa entre envios precisa ser um número inteiro de segundos, de 0 a %1 "
                                           "(exemplo: 5). Use 0 para não ter pausa.")
                                .arg(maiorPausa));
    case Campo::PausaAte:
        if (t.isEmpty())
            return aceito(QString());
        return inteiroEntre(t, 0, maiorPausa,
                            QStringLiteral("O fim da pausa entre contatos (\"a B segundos\") precisa ser um número "
                                           "inteiro de segundos, de 0 a %1 (exemplo: 60), sem letras nem vírgula.")
                                .arg(maiorPausa));
    case Campo::ACada:
        return inteiroEntre(t, 1, maiorACada,
                            QStringLiteral("O número de envios entre as pausas programadas precisa ser um número "
                                           "inteiro de 1 a %1 (exemplo: 20).")
                                .arg(maiorACada));
    case Campo::MinutosPausaProgramada:
        return inteiroEntre(t, 0, maiorPausaProgramada,
                            QStringLiteral("A duração da pausa programada precisa ser um número inteiro de minutos, de "
                                           "0 a %1 (exemplo: 10).")
                                .arg(maiorPausaProgramada));
    case Campo::LimiteDiario:
        if (t.isEmpty())
            return aceito(QString());
        return inteiroEntre(t, 0, maiorLimiteDiario,
                            QStringLiteral("O limite de envios por dia precisa ser um número inteiro de 0 a %1 "
                                           "(exemplo: 300). Deixe vazio ou 0 para não ter limite.")
                                .arg(maiorLimiteDiario));
    case Campo::PausaSistema: {
        if (t.isEmpty())
            return aceito(QStringLiteral("0"));
        // Our users type "0,4"; the field keeps "." whatever the system's regional format.
        static const QRegularExpression decimal(QStringLiteral("^[0-9]{0,5}([.,][0-9]{1,6})?$"));
        QString ponto = t;
        ponto.replace(QLatin1Char(','), QLatin1Char('.'));
        if (!decimal.match(t).hasMatch() || ponto.toDouble() > maiorPausaSistema)
            return recusado(QStringLiteral("A pausa operacional precisa ser um número de segundos de 0 a %1, inteiro "
                                           "ou com decimais (exemplo: 0,4).")
                                .arg(maiorPausaSistema));
        return aceito(ponto);
    }
    case Campo::Hora:
        return inteiroEntre(t, 0, 23, QStringLiteral("A hora do agendamento precisa ser um número de 0 a 23"));
    case Campo::Minutos:
        return inteiroEntre(t, 0, 59, QStringLiteral("Os minutos do agendamento precisam ser um número de 0 a 59"));
    case Campo::Repeticoes:
        return inteiroEntre(t, 0, 999999999, QStringLiteral("O número de repetições precisa ser um número inteiro"));
    case Campo::Intervalo:
        return inteiroEntre(t, 0, 999999999,
                            QStringLiteral("O intervalo entre as repetições precisa ser um número inteiro de minutos"));
    case Campo::Reconexao:
        return inteiroEntre(t, 1, 24 * 60,
                            QStringLiteral("O tempo de espera pela reconexão precisa ser um número inteiro de minutos, "
                                           "de 1 a 1440"));
    }
    return recusado(QString());
}

Conferencia conferirFaixa(Campo campo, const QString &de, const QString &ate)
{
    const QString a = Texto::aparar(de);
    const QString b = Texto::aparar(ate);
    // An empty upper end is the lower one.
    if (b.isEmpty() || a.toLongLong() <= b.toLongLong())
        return aceito(QString());
    switch (campo) {
    case Campo::ACada:
        return recusado(QStringLiteral("O número de envios entre as pausas programadas vai de %1 a %2: o primeiro "
                                       "número não pode ser maior que o segundo.")
                            .arg(a, b));
    case Campo::MinutosPausaProgramada:
        return recusado(QStringLiteral("A pausa programada vai de %1 a %2 minutos: o primeiro número não pode ser "
                                       "maior que o segundo.")
                            .arg(a, b));
    default:
        return recusado(QStringLiteral("A pausa entre contatos vai de %1 a %2 segundos: o primeiro número não pode ser "
                                       "maior que o segundo.")
                            .arg(a, b));
    }
}

} // namespace CamposEnvio
