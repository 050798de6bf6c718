#include "messaging/remetente/RitmoEnvio.h"

#include "core/Aleatorio.h"
#include "core/Texto.h"
#include "messaging/documento/CamposEnvio.h"
#include "messaging/configuracao/ConfigEnvio.h"

#include <algorithm>
#include <optional>

namespace {
std::optional<qint64> inteiro(const QString &texto)
{
    const QString t = Texto::aparar(texto);
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    if (!ok || n < 0)
        return std::nullopt;
    return n;
}

// A range read from two fields: an unreadable or missing upper end is the lower one, and a
// reversed pair is taken at its lower end.
std::pair<qint64, qint64> faixa(qint64 de, const QString &ate, qint64 maior)
{
    de = std::min(de, maior);
    const qint64 fim = std::min(inteiro(ate).value_or(de), maior);
    return {de, std::max(de, fim)};
}
} // namespace

RitmoEnvio::Regras RitmoEnvio::Regras::de(const ConfigEnvio &config)
{
    // The first account is made of these very fields.
    return de(config.contas().constFirst());
}

RitmoEnvio::Regras RitmoEnvio::Regras::de(const ContaEnvio &conta)
{
    Regras r;
    // An empty pause is no pause; a text that is no whole number (of the int range) reads the same.
    bool ok = false;
    const int lida = Texto::aparar(conta.pausa).toInt(&ok);
    const qint64 pausa = std::max(0, ok ? lida : 0);
    const auto [pausaDe, pausaAte] = faixa(pausa, conta.pausaAte, CamposEnvio::maiorPausa);
    r.pausaDeMs = pausaDe * 1000;
    r.pausaAteMs = pausaAte * 1000;

    const std::optional<qint64> aCada = inteiro(conta.pausaProgramadaACadaDe);
    const std::optional<qint64> minutos = inteiro(conta.pausaProgramadaMinutosDe);
    r.pausaProgramada = conta.pausaProgramada && aCada && *aCada > 0 && minutos;
    if (r.pausaProgramada) {
        const auto [nDe, nAte] = faixa(*aCada, conta.pausaProgramadaACadaAte, CamposEnvio::maiorACada);
        r.aCadaDe = int(nDe);
        r.aCadaAte = int(nAte);
        const auto [mDe, mAte] = faixa(*minutos, conta.pausaProgramadaMinutosAte, CamposEnvio::maiorPausaProgramada);
        r.pausaProgramadaDeMs = mDe * 60000;
        r.pausaProgramadaAteMs = mAte * 60000;
    }
    r.limiteDiario = int(std::min<qint64>(inteiro(conta.limiteDiario).value_or(0), CamposEnvio::maiorLimiteDiario));
    r.limiteEncerra = conta.limiteDiarioEncerra;
    return r;
}

RitmoEnvio::RitmoEnvio(Regras regras, Aleatorio &aleatorio)
    : m_regras(regras), m_aleatorio(aleatorio)
{
    sortearProximaPausaProgramada();
}

qint64 RitmoEnvio::sortearPausaMs()
{
    const qint64 decimos = m_aleatorio.entre(m_regras.pausaDeMs / 100, m_regras.pausaAteMs / 100);
    return decimos * 100;
}

void RitmoEnvio::sortearProximaPausaProgramada()
{
    m_faltam = m_regras.temBreaks() ? int(m_aleatorio.entre(m_regras.aCadaDe, m_regras.aCadaAte)) : 0;
}

qint64 RitmoEnvio::contarEnvio()
{
    if (!m_regras.temBreaks())
        return 0;
    if (--m_faltam > 0)
        return 0;
    // A whole number of seconds: a break is minutes long, tenths would say nothing.
    const qint64 ms = m_aleatorio.entre(m_regras.pausaProgramadaDeMs / 1000, m_regras.pausaProgramadaAteMs / 1000) * 1000;
    sortearProximaPausaProgramada();
    return ms;
}
