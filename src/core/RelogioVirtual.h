#pragma once

#include "core/Relogio.h"

#include <map>

// Virtual time for tests and rehearsals: nothing waits for real; advancing the clock runs the due
// actions in order of time (and of scheduling, for equal times).
class RelogioVirtual : public Relogio
{
public:
    explicit RelogioVirtual(QDateTime inicio = QDateTime(QDate(2026, 1, 5), QTime(9, 0)));

    QDateTime agora() const override;
    qint64 msDecorridos() const override { return m_agoraMs; }
    Id agendar(qint64 ms, std::function<void()> acao) override;
    void cancelar(Id id) override;

    // Moves time forward by `ms`, running every action that falls due on the way.
    void avancar(qint64 ms);
    // Runs scheduled actions until none is left or `limiteMs` of virtual time has passed.
    // Returns false when it stopped at the limit with actions still pending.
    bool avancarAteOcioso(qint64 limiteMs = qint64(7) * 24 * 3600 * 1000);
    qsizetype pendentes() const { return static_cast<qsizetype>(m_fila.size()); }

private:
    struct Chave
    {
        qint64 quando;
        Id id;
        bool operator<(const Chave &o) const { return quando != o.quando ? quando < o.quando : id < o.id; }
    };
    QDateTime m_inicio;
    qint64 m_agoraMs = 0;
    Id m_proximo = 1;
    std::map<Chave, std::function<void()>> m_fila;
};
