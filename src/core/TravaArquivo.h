#pragma once

#include <QString>

// A lock the system holds for this process on one file (flock). It is let go when the object
// goes, and also when the process ends in any way (a crash, kill -9): a lock left by a process
// that is gone can never stand in the way, so there is no stale-lock rule to get wrong. The file
// itself stays; it is only the place the lock is held on.
class TravaArquivo
{
public:
    enum class Estado {
        Livre,      // not tried yet, or let go
        Tomada,     // this process holds it
        EmUso,      // another process holds it
        Impossivel, // the file cannot be made or locked here (a read-only folder): no lock at all
    };

    explicit TravaArquivo(QString caminho);
    ~TravaArquivo();
    TravaArquivo(const TravaArquivo &) = delete;
    TravaArquivo &operator=(const TravaArquivo &) = delete;

    // Tries once, without waiting. The file is made 0600 when missing.
    Estado tomar();
    void soltar();

    Estado estado() const { return m_estado; }
    const QString &caminho() const { return m_caminho; }
    // Why the lock was impossible (the system's words).
    const QString &erro() const { return m_erro; }

private:
    QString m_caminho;
    int m_descritor = -1;
    Estado m_estado = Estado::Livre;
    QString m_erro;
};
