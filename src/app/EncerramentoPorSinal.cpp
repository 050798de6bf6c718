/*
 * Turns SIGTERM, SIGINT and SIGHUP into the Qt signal encerrar: the handler writes a byte into a
 * socket pair, and the event loop wakes on the other end and emits. The pair is global because a
 * signal handler receives no object pointer.
 */
#include "app/EncerramentoPorSinal.h"

#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int g_par[2] = {-1, -1};

void aoSinal(int)
{
    // write may be called inside a signal handler; emitting a Qt signal may not.
    const char um = 1;
    [[maybe_unused]] const auto r = ::write(g_par[0], &um, 1);
}
} // namespace

EncerramentoPorSinal::EncerramentoPorSinal(QObject *parent)
    : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_par) != 0)
        return;
    m_notificador = new QSocketNotifier(g_par[1], QSocketNotifier::Read, this);
    connect(m_notificador, &QSocketNotifier::activated, this, [this]() {
        char lido = 0;
        [[maybe_unused]] const auto r = ::read(g_par[1], &lido, 1);
        Q_EMIT encerrar();
    });
    struct sigaction acao = {};
    acao.sa_handler = aoSinal;
    sigemptyset(&acao.sa_mask);
    acao.sa_flags = SA_RESTART;
    for (int sinal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(sinal, &acao, nullptr);
}

EncerramentoPorSinal::~EncerramentoPorSinal()
{
    // Default handling returns before the sockets close, so a late signal finds no handler writing
    // to them.
    for (int sinal : {SIGTERM, SIGINT, SIGHUP})
        std::signal(sinal, SIG_DFL);
    if (g_par[0] >= 0) {
        ::close(g_par[0]);
        ::close(g_par[1]);
        g_par[0] = g_par[1] = -1;
    }
}
