#include "messaging/execucao/PassoExclusivo.h"

PassoExclusivo::~PassoExclusivo()
{
    for (Pedido &p : m_fila) {
        if (p.agendado)
            m_relogio.cancelar(p.agendado);
    }
}

bool PassoExclusivo::Entrada::await_ready()
{
    if (!m_passo->m_dono || m_passo->m_dono == m_dono) {
        m_passo->m_dono = m_dono;
        ++m_passo->m_voltas;
        return true;
    }
    return false;
}

void PassoExclusivo::Entrada::await_suspend(std::coroutine_handle<> h)
{
    ++m_passo->m_esperas;
    m_pedido = m_passo->m_fila.insert(m_passo->m_fila.end(), Pedido{m_dono, h, false, 0});
    m_naFila = true;
}

PassoExclusivo::Entrada::~Entrada()
{
    if (!m_naFila || m_vida.expired())
        return;
    const Pedido pedido = *m_pedido;
    m_passo->m_fila.erase(m_pedido);
    m_naFila = false;
    if (!pedido.concedido)
        return;
    if (pedido.agendado) {
        // Given the step but gone before it resumed: the step goes on to the next in line.
        m_passo->m_relogio.cancelar(pedido.agendado);
        m_passo->m_dono = nullptr;
        m_passo->m_voltas = 0;
        m_passo->passarAdiante();
    }
}

void PassoExclusivo::sair(const void *dono)
{
    if (m_dono != dono || m_voltas <= 0)
        return;
    if (--m_voltas > 0)
        return;
    m_dono = nullptr;
    passarAdiante();
}

void PassoExclusivo::passarAdiante()
{
    for (auto it = m_fila.begin(); it != m_fila.end(); ++it) {
        if (it->concedido)
            continue;
        it->concedido = true;
        m_dono = it->dono;
        m_voltas = 1;
        // Resumed from the clock, never from inside the holder's own step.
        // Its place in the queue goes when its awaiter does, after the resume.
        it->agendado = m_relogio.agendar(0, [it]() {
            it->agendado = 0;
            it->retomar.resume();
        });
        return;
    }
}
