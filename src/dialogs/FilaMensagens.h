#pragma once

#include <QObject>
#include <deque>
#include <qcoro/qcorotask.h>

// One box at a time: the order in which message boxes reach the screen. A box a run asks for
// while another box is open waits here for its turn, in the order the run's boxes were asked for,
// without stacking an event loop. A box of plain code (a user's command) never waits: its caller
// is already inside a modal loop, so it opens at once, over whatever box is open.
class FilaMensagens : public QObject
{
    Q_OBJECT

public:
    explicit FilaMensagens(QObject *parent = nullptr);

    // Boxes on screen now.
    int abertas() const { return m_abertas; }
    // Runs' boxes waiting for their turn.
    qsizetype aguardando() const { return static_cast<qsizetype>(m_fila.size()); }

    // A box opens without waiting (plain code).
    void abrir() { ++m_abertas; }
    // A box has ended; when none is left open, the first waiting box gets its turn.
    void fechar();
    // Returns when no box is open and every box asked for earlier has had its turn. The caller
    // opens its box (abrir) before it waits on anything else, so nobody can slip in between.
    QCoro::Task<> aguardarVez();

Q_SIGNALS:
    void vezLiberada();

private:
    bool chegouAVez(quint64 senha) const;

    int m_abertas = 0;
    quint64 m_proximaSenha = 1;
    std::deque<quint64> m_fila;
};
