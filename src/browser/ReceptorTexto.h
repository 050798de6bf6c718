#pragma once

#include <QString>
#include <memory>
#include <mutex>

// One text handed over by the engine's completion callback to the operation that polls for it.
// Both hold a reference, so a late answer after the waiter gave up lands in a living object. The
// text is published whole and only once.
class ReceptorTexto
{
public:
    void publicar(const QString &texto)
    {
        std::lock_guard trava(m_trava);
        if (m_publicado)
            return;
        m_publicado = true;
        auxStr = texto;
    }

    QString texto() const
    {
        std::lock_guard trava(m_trava);
        return auxStr;
    }

    bool publicado() const
    {
        std::lock_guard trava(m_trava);
        return m_publicado;
    }

private:
    mutable std::mutex m_trava;
    bool m_publicado = false;
    QString auxStr;
};

using ReceptorTextoPtr = std::shared_ptr<ReceptorTexto>;
