#pragma once

#include "core/Relogio.h"

#include <coroutine>
#include <list>
#include <memory>

// The steps of a run that use what the senders share: the clipboard and the keyboard focus (a
// paste and the reads that confirm it, emptying a field through a cut, typing a path into the file
// chooser). One sender at a time holds it; the others wait in the order they asked (a fair queue),
// while their waits, page loads and reads go on. The holder may ask again inside (a paste that
// empties its field first): it counts its turns and lets go after the last.
//
//     const PassoExclusivo::Vez vez = co_await passo.entrar(this);
//
// A waiting coroutine destroyed in the queue leaves it; one destroyed while it holds the step lets
// it go (its Vez goes with its frame).
class PassoExclusivo
{
public:
    explicit PassoExclusivo(Relogio &relogio) : m_relogio(relogio) {}
    ~PassoExclusivo();
    PassoExclusivo(const PassoExclusivo &) = delete;
    PassoExclusivo &operator=(const PassoExclusivo &) = delete;

    class Vez
    {
    public:
        Vez(PassoExclusivo *passo, const void *dono) : m_passo(passo), m_vida(passo->m_vida), m_dono(dono) {}
        Vez(Vez &&outra) noexcept : m_passo(outra.m_passo), m_vida(outra.m_vida), m_dono(outra.m_dono)
        {
            outra.m_passo = nullptr;
        }
        Vez(const Vez &) = delete;
        Vez &operator=(const Vez &) = delete;
        Vez &operator=(Vez &&) = delete;
        ~Vez()
        {
            // A run's coroutine may outlive the run that held the step: it is gone with it then.
            if (m_passo && !m_vida.expired())
                m_passo->sair(m_dono);
        }

    private:
        PassoExclusivo *m_passo;
        std::weak_ptr<void> m_vida;
        const void *m_dono;
    };

    struct Pedido;
    // Awaitable: resumes when `dono` holds the step (at once when it is free or already its own).
    class Entrada
    {
    public:
        Entrada(PassoExclusivo *passo, const void *dono) : m_passo(passo), m_vida(passo->m_vida), m_dono(dono) {}
        // Moved only before it is awaited (the coroutine library takes it by value).
        Entrada(Entrada &&outra) noexcept : m_passo(outra.m_passo), m_vida(outra.m_vida), m_dono(outra.m_dono) {}
        Entrada(const Entrada &outra) : m_passo(outra.m_passo), m_vida(outra.m_vida), m_dono(outra.m_dono) {}
        Entrada &operator=(const Entrada &) = delete;
        ~Entrada();
        bool await_ready();
        void await_suspend(std::coroutine_handle<> h);
        Vez await_resume() { return Vez(m_passo, m_dono); }

    private:
        PassoExclusivo *m_passo;
        std::weak_ptr<void> m_vida;
        const void *m_dono;
        std::list<Pedido>::iterator m_pedido;
        bool m_naFila = false;
    };
    Entrada entrar(const void *dono) { return Entrada(this, dono); }

    // Who holds the step now (null: nobody) and how many wait for it.
    const void *dono() const { return m_dono; }
    int esperando() const { return int(m_fila.size()); }
    // How many times a sender had to wait for another (for the log and the tests).
    int esperas() const { return m_esperas; }

    struct Pedido
    {
        const void *dono = nullptr;
        std::coroutine_handle<> retomar;
        bool concedido = false;
        Relogio::Id agendado = 0;
    };

private:
    void sair(const void *dono);
    void passarAdiante();

    Relogio &m_relogio;
    const void *m_dono = nullptr;
    int m_voltas = 0;
    int m_esperas = 0;
    std::list<Pedido> m_fila;
    // Expires with the step: what a coroutine still holds of it then touches nothing.
    std::shared_ptr<void> m_vida = std::make_shared<int>(0);
};
