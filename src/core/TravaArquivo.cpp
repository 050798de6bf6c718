#include "core/TravaArquivo.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

TravaArquivo::TravaArquivo(QString caminho)
    : m_caminho(std::move(caminho))
{
}

TravaArquivo::~TravaArquivo()
{
    soltar();
}

TravaArquivo::Estado TravaArquivo::tomar()
{
    if (m_estado == Estado::Tomada)
        return m_estado;
    // Close-on-exec: the browser's helper processes must not inherit the lock and keep it
    // after the program is gone.
    const int descritor = ::open(QFile::encodeName(m_caminho).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descritor < 0) {
        m_erro = QString::fromLocal8Bit(std::strerror(errno));
        return m_estado = Estado::Impossivel;
    }
    int r;
    do {
        r = ::flock(descritor, LOCK_EX | LOCK_NB);
    } while (r != 0 && errno == EINTR);
    if (r != 0) {
        const int falha = errno;
        ::close(descritor);
        if (falha == EWOULDBLOCK)
            return m_estado = Estado::EmUso;
        m_erro = QString::fromLocal8Bit(std::strerror(falha));
        return m_estado = Estado::Impossivel;
    }
    m_descritor = descritor;
    return m_estado = Estado::Tomada;
}

void TravaArquivo::soltar()
{
    if (m_descritor >= 0)
        ::close(m_descritor);
    m_descritor = -1;
    m_estado = Estado::Livre;
}
