#include "core/Processos.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <limits>
#include <signal.h>

namespace Processos {

namespace {
QByteArray lerPequeno(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.read(4096) : QByteArray();
}

QByteArray inicializacao()
{
    static const QByteArray id = lerPequeno(QStringLiteral("/proc/sys/kernel/random/boot_id")).trimmed();
    return id;
}

bool existe(qint64 id)
{
    // Signal 0 only asks whether the process exists; EPERM: it does, and is another user's.
    return ::kill(static_cast<pid_t>(id), 0) == 0 || errno == EPERM;
}
} // namespace

qint64 atual()
{
    return QCoreApplication::applicationPid();
}

QString inicio(qint64 id)
{
    if (id <= 0 || id > std::numeric_limits<pid_t>::max())
        return QString();
    const QByteArray estado = lerPequeno(QStringLiteral("/proc/%1/stat").arg(id));
    // "pid (name) state ppid ...": the name may hold blanks and parentheses, so the fields are
    // counted from the last ")". The start time is field 22, the 20th after the name.
    const qsizetype fimNome = estado.lastIndexOf(')');
    if (fimNome < 0)
        return existe(id) ? inicioIlegivel : QString();
    const QList<QByteArray> campos = estado.mid(fimNome + 1).simplified().split(' ');
    if (campos.size() < 20)
        return existe(id) ? inicioIlegivel : QString();
    // A zombie has ended its work: its id is still taken, but it is no longer running.
    if (campos.at(0) == "Z" || campos.at(0) == "X")
        return QString();
    return QString::fromLatin1(inicializacao() + ' ' + campos.at(19));
}

} // namespace Processos
