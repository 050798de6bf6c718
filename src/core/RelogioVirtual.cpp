/*
 * Keeps time as a counter that moves only when advanced, with pending actions in a map sorted by
 * due time and then id.
 */
#include "core/RelogioVirtual.h"

RelogioVirtual::RelogioVirtual(QDateTime inicio)
    : m_inicio(std::move(inicio))
{
}

QDateTime RelogioVirtual::agora() const
{
    return m_inicio.addMSecs(m_agoraMs);
}

Relogio::Id RelogioVirtual::agendar(qint64 ms, std::function<void()> acao)
{
    const Id id = m_proximo++;
    m_fila.emplace(Chave{m_agoraMs + std::max<qint64>(ms, 0), id}, std::move(acao));
    return id;
}

void RelogioVirtual::cancelar(Id id)
{
    for (auto it = m_fila.begin(); it != m_fila.end(); ++it) {
        if (it->first.id == id) {
            m_fila.erase(it);
            return;
        }
    }
}

void RelogioVirtual::avancar(qint64 ms)
{
    const qint64 alvo = m_agoraMs + ms;
    while (!m_fila.empty() && m_fila.begin()->first.quando <= alvo) {
        // The entry is taken out and the time set before the action runs, so it sees its own due
        // time and may schedule more. From 0, avancar(100) with an action at 30 that schedules
        // another in 50 runs that one too, at 80.
        auto no = m_fila.extract(m_fila.begin());
        m_agoraMs = no.key().quando;
        no.mapped()();
    }
    m_agoraMs = alvo;
}

bool RelogioVirtual::avancarAteOcioso(qint64 limiteMs)
{
    const qint64 limite = m_agoraMs + limiteMs;
    while (!m_fila.empty()) {
        if (m_fila.begin()->first.quando > limite)
            return false;
        auto no = m_fila.extract(m_fila.begin());
        m_agoraMs = no.key().quando;
        no.mapped()();
    }
    return true;
}
