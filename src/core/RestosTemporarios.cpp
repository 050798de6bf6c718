/*
 * Names temporary working folders after the current process and deletes those whose process is
 * gone. The name carries the whole protocol: modelo writes the process id into it and remover
 * reads it back, so the two patterns must change together.
 */
#include "core/RestosTemporarios.h"

#include "core/Pastas.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>

#include <cerrno>
#include <limits>
#include <signal.h>

namespace RestosTemporarios {

namespace {
bool processoRodando(qint64 id)
{
    if (id <= 0 || id > std::numeric_limits<pid_t>::max())
        return false;
    // Signal 0 only asks whether the process exists; EPERM: it does, and is another user's.
    return ::kill(static_cast<pid_t>(id), 0) == 0 || errno == EPERM;
}
} // namespace

QString modelo(const QString &pasta, const QString &prefixo)
{
    return QDir(pasta).filePath(QStringLiteral("%1-%2-XXXXXX").arg(prefixo).arg(QCoreApplication::applicationPid()));
}

int remover(const QString &pasta, const QString &prefixo)
{
    // The id group is optional: ".exportacao-1234-aB3xYz" captures 1234, while
    // ".exportacao-aB3xYz" captures nothing and is removed without a process check.
    const QRegularExpression nome(QStringLiteral("^%1-(?:(\\d+)-)?[A-Za-z0-9]{6}$").arg(QRegularExpression::escape(prefixo)));
    int removidas = 0;
    const QDir dir(pasta);
    const auto entradas = dir.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo &info : entradas) {
        const QRegularExpressionMatch m = nome.match(info.fileName());
        if (!m.hasMatch() || !info.isDir() || info.isSymLink())
            continue;
        // An id too long for qint64 converts to 0, which counts as not running.
        if (m.hasCaptured(1) && processoRodando(m.captured(1).toLongLong()))
            continue;
        if (QDir(info.absoluteFilePath()).removeRecursively())
            ++removidas;
    }
    return removidas;
}

void limparAoIniciar(const Pastas &pastas)
{
    remover(pastas.exportacoes(), prefixoExportacao);
    remover(QDir::tempPath(), prefixoSnapshot);
}

} // namespace RestosTemporarios
