/*
 * Mounts a small tmpfs over a temporary folder, so that a test can run out of space and get it
 * back. If the mount fails, the system's reason is kept in m_erro.
 */
#include "support/DiscoPequeno.h"

#include <QByteArray>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {
const char *const nomeEnchimento = ".enchimento";
}

DiscoPequeno::DiscoPequeno(qint64 bytes)
{
    const QByteArray alvo = QFile::encodeName(m_pasta.path());
    const QByteArray opcoes = "size=" + QByteArray::number(bytes) + ",mode=0700";
    if (::mount("tmpfs", alvo.constData(), "tmpfs", MS_NOSUID | MS_NODEV, opcoes.constData()) == 0)
        m_montado = true;
    else
        m_erro = QString::fromLocal8Bit(std::strerror(errno));
}

DiscoPequeno::~DiscoPequeno()
{
    // MNT_DETACH detaches the mount even while files in it are open.
    if (m_montado)
        ::umount2(QFile::encodeName(m_pasta.path()).constData(), MNT_DETACH);
}

// Meant for a successful mount, since it writes until the file system under the folder is full.
void DiscoPequeno::encher()
{
    const QByteArray caminho = QFile::encodeName(m_pasta.filePath(QLatin1String(nomeEnchimento)));
    const int fd = ::open(caminho.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd < 0)
        return;
    // Big pieces first, then single bytes for the last partial page.
    const QByteArray pedaco(64 * 1024, 'x');
    for (qsizetype tamanho : {pedaco.size(), qsizetype(4096), qsizetype(1)}) {
        // A short or failed write ends this loop and the next smaller size takes over.
        while (::write(fd, pedaco.constData(), static_cast<size_t>(tamanho)) == tamanho) {
        }
    }
    ::close(fd);
}

void DiscoPequeno::esvaziar()
{
    QFile::remove(m_pasta.filePath(QLatin1String(nomeEnchimento)));
}
