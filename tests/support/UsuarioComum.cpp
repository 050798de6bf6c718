#include "support/UsuarioComum.h"

#include <QDirIterator>
#include <QFile>
#include <QThreadPool>
#include <cstdio>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// lchown changes a symbolic link itself, so a link that points outside the tree leaves its target
// alone.
void entregar(const QString &pasta, uid_t uid, gid_t gid)
{
    if (::lchown(QFile::encodeName(pasta).constData(), uid, gid) != 0)
        return;
    QDirIterator it(pasta, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        static_cast<void>(::lchown(QFile::encodeName(it.next()).constData(), uid, gid));
}
} // namespace

void comoUsuarioComum(const QStringList &pastas, const std::function<void()> &corpo)
{
    if (::geteuid() != 0) {
        corpo();
        return;
    }
    const passwd *ninguem = ::getpwnam("nobody");
    const uid_t uid = ninguem ? ninguem->pw_uid : 65534;
    const gid_t gid = ninguem ? ninguem->pw_gid : 65534;
    std::fflush(stdout);
    std::fflush(stderr);
    // The child runs the test's own code: no pool thread may be inside an allocation or a lock
    // when the process is copied (the child would wait on it for ever), so the pool is let finish
    // what it was doing (the program's own tables made in the background, for one).
    QThreadPool::globalInstance()->waitForDone();
    const pid_t filho = ::fork();
    ASSERT_GE(filho, 0) << "fork falhou";
    if (filho == 0) {
        for (const QString &p : pastas)
            entregar(p, uid, gid);
        const bool virou = ::setgroups(0, nullptr) == 0 && ::setgid(gid) == 0 && ::setuid(uid) == 0 && ::geteuid() == uid;
        if (virou)
            corpo();
        std::fflush(stdout);
        std::fflush(stderr);
        // No destructors, no exit handlers: they belong to the parent.
        ::_exit(!virou ? 2 : ::testing::Test::HasFailure() ? 1 : 0);
    }
    int estado = 0;
    ASSERT_EQ(::waitpid(filho, &estado, 0), filho);
    ASSERT_TRUE(WIFEXITED(estado)) << "o processo do usuário comum terminou por um sinal";
    EXPECT_NE(WEXITSTATUS(estado), 2) << "não foi possível virar o usuário nobody";
    EXPECT_EQ(WEXITSTATUS(estado), 0) << "a parte do teste que roda como usuário comum falhou (veja acima)";
}
