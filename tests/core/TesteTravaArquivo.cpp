#include "core/Processos.h"
#include "core/TravaArquivo.h"
#include "support/PastasTemporarias.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

TEST(TravaArquivo, umaSoPorVezEOArquivoEhPrivado)
{
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("pombalestro.trava"));
    TravaArquivo primeira(caminho);
    TravaArquivo segunda(caminho);
    EXPECT_EQ(primeira.tomar(), TravaArquivo::Estado::Tomada);
    EXPECT_EQ(modoDe(caminho), 0600u);
    EXPECT_EQ(segunda.tomar(), TravaArquivo::Estado::EmUso);
    primeira.soltar();
    EXPECT_EQ(segunda.tomar(), TravaArquivo::Estado::Tomada);
    // A folder that is not there: no lock to be had, and the start is told why.
    TravaArquivo semPasta(pasta.filePath(QStringLiteral("nao/existe/pombalestro.trava")));
    EXPECT_EQ(semPasta.tomar(), TravaArquivo::Estado::Impossivel);
    EXPECT_FALSE(semPasta.erro().isEmpty());
}

// The browser's helper processes are children of the program: they must not keep its lock.
TEST(TravaArquivo, processosFilhosNaoHerdamATrava)
{
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("pombalestro.trava"));
    auto primeira = std::make_unique<TravaArquivo>(caminho);
    ASSERT_EQ(primeira->tomar(), TravaArquivo::Estado::Tomada);
    QProcess filho;
    filho.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(filho.waitForStarted());
    primeira.reset();
    TravaArquivo outra(caminho);
    EXPECT_EQ(outra.tomar(), TravaArquivo::Estado::Tomada);
    filho.kill();
    filho.waitForFinished();
}

// A process killed while it holds the lock leaves no lock behind, only the file.
TEST(TravaArquivo, umProcessoMortoNaoDeixaTrava)
{
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("pombalestro.trava"));
    const QByteArray nome = QFile::encodeName(caminho);
    int aviso[2];
    ASSERT_EQ(::pipe(aviso), 0);
    const pid_t filho = ::fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) {
        // Only system calls here: the child of a threaded process.
        const int d = ::open(nome.constData(), O_RDWR | O_CREAT, 0600);
        const char pronto = d >= 0 && ::flock(d, LOCK_EX | LOCK_NB) == 0 ? 's' : 'n';
        (void)!::write(aviso[1], &pronto, 1);
        for (;;)
            ::pause();
    }
    ::close(aviso[1]);
    char pronto = 0;
    ASSERT_EQ(::read(aviso[0], &pronto, 1), 1);
    ::close(aviso[0]);
    ASSERT_EQ(pronto, 's');
    TravaArquivo trava(caminho);
    EXPECT_EQ(trava.tomar(), TravaArquivo::Estado::EmUso);
    ::kill(filho, SIGKILL);
    ::waitpid(filho, nullptr, 0);
    EXPECT_EQ(trava.tomar(), TravaArquivo::Estado::Tomada);
}

TEST(Processos, oInicioDistingueUmProcessoDeOutroComOMesmoNumero)
{
    const QString meu = Processos::inicio(Processos::atual());
    ASSERT_FALSE(meu.isEmpty());
    EXPECT_EQ(Processos::inicio(Processos::atual()), meu);

    QProcess filho;
    filho.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(filho.waitForStarted());
    const qint64 id = filho.processId();
    const QString dele = Processos::inicio(id);
    EXPECT_FALSE(dele.isEmpty());
    // Same boot, a start no earlier than this program's (the same tick is possible: another
    // process with this one's id is told apart by the rule, see MarcadorEnvio).
    EXPECT_EQ(dele.section(QLatin1Char(' '), 0, 0), meu.section(QLatin1Char(' '), 0, 0));
    EXPECT_GE(dele.section(QLatin1Char(' '), 1).toLongLong(), meu.section(QLatin1Char(' '), 1).toLongLong());
    filho.kill();
    ASSERT_TRUE(filho.waitForFinished());
    EXPECT_TRUE(Processos::inicio(id).isEmpty());

    for (const qint64 nenhum : {qint64(0), qint64(-1), qint64(1) << 40})
        EXPECT_TRUE(Processos::inicio(nenhum).isEmpty()) << nenhum;
}
