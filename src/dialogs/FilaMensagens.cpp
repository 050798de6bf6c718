#include "dialogs/FilaMensagens.h"

#include <qcoro/qcorosignal.h>

FilaMensagens::FilaMensagens(QObject *parent)
    : QObject(parent)
{
}

void FilaMensagens::fechar()
{
    if (m_abertas > 0)
        --m_abertas;
    if (m_abertas == 0 && !m_fila.empty())
        Q_EMIT vezLiberada();
}

bool FilaMensagens::chegouAVez(quint64 senha) const
{
    return m_abertas == 0 && !m_fila.empty() && m_fila.front() == senha;
}

QCoro::Task<> FilaMensagens::aguardarVez()
{
    const quint64 senha = m_proximaSenha++;
    m_fila.push_back(senha);
    // The signal resumes waiters through the event loop, after the box that ended has finished
    // ending; a box opened by plain code in between makes them wait again.
    while (!chegouAVez(senha))
        co_await qCoro(this, &FilaMensagens::vezLiberada);
    m_fila.pop_front();
}
