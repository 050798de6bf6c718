#include "core/AreaTransferencia.h"
#include "lists/CLNegGrid.h"
#include "lists/TabelaContatos.h"
#include "support/ImpressaoQt.h"
#include "support/MensagensFalsas.h"
#include "support/PastasTemporarias.h"
#include "support/ProgressoFalso.h"
#include "support/SeletoresFalsos.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <cstdio>
#include <gtest/gtest.h>

// A list of a million rows is being saved when another process kills the program: the list
// file on disk must still be the previous one, byte for byte.

namespace {
const char *const variavelFilho = "POMBALESTRO_FILHO_GRAVACAO";
constexpr int linhasGrandes = 1000000;

// Halfway through the save the child says so and waits, with megabytes of the new list
// already in the save file, for the parent to kill it.
class ProgressoQueEspera : public ProgressoFalso
{
public:
    void stepProgress(const QString &a, const QString &b, const QString &c) override
    {
        ProgressoFalso::stepProgress(a, b, c);
        if (passos == linhasGrandes / 100 / 2) {
            std::fputs("\nno-meio-da-gravacao\n", stdout);
            std::fflush(stdout);
            std::getchar();
            std::abort(); // the parent kills before; reaching here means it did not
        }
    }
};

QList<QStringList> linhas(int quantidade, const QString &prefixo)
{
    QList<QStringList> l{{QStringLiteral("nome"), QStringLiteral("whatsapp")}};
    l.reserve(quantidade + 1);
    for (int i = 0; i < quantidade; ++i)
        l.append({prefixo + QString::number(i), QString::number(5511900000000LL + i)});
    return l;
}
} // namespace

// The child: runs only when the parent test starts this executable with the variable set.
TEST(GravacaoInterrompida, filhoGravaAteSerMorto)
{
    const QString pasta = qEnvironmentVariable(variavelFilho);
    if (pasta.isEmpty())
        GTEST_SKIP() << "roda só como processo filho do teste processoMortoNoMeioDeUmMilhaoDeLinhas";
    MensagensFalsas mensagens;
    SeletoresFalsos seletores;
    ProgressoQueEspera progresso;
    AreaTransferenciaMemoria area;
    CLNegGrid neg(mensagens, seletores, progresso, area, Pastas{pasta, pasta});
    TabelaContatos t;
    t.substituirTudo(2, linhas(linhasGrandes, QStringLiteral("Contato novo ")));
    neg.salvarComo(t, QDir(pasta).filePath(QStringLiteral("lista.txt")), true, QStringLiteral(";"));
    ADD_FAILURE() << "the save ended without the parent killing it";
}

TEST(GravacaoInterrompida, processoMortoNoMeioDeUmMilhaoDeLinhas)
{
    PastasTemporarias p;
    const QString arquivo = p.noAtual(QStringLiteral("lista.txt"));
    {
        MensagensFalsas mensagens;
        SeletoresFalsos seletores;
        ProgressoFalso progresso;
        AreaTransferenciaMemoria area;
        CLNegGrid neg(mensagens, seletores, progresso, area, p.pastas());
        TabelaContatos t;
        t.substituirTudo(2, linhas(1000, QStringLiteral("Contato anterior ")));
        ASSERT_TRUE(neg.salvarComo(t, arquivo, true, QStringLiteral(";")));
    }
    const QByteArray anterior = lerArquivo(arquivo);
    ASSERT_GT(anterior.size(), 1000);

    QProcess filho;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QString::fromLatin1(variavelFilho), p.atual.path());
    filho.setProcessEnvironment(ambiente);
    filho.setProcessChannelMode(QProcess::SeparateChannels);
    filho.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=GravacaoInterrompida.filhoGravaAteSerMorto")});
    ASSERT_TRUE(filho.waitForStarted());
    // A bound only against a child that hangs before the save; the sanitizer build is slow.
    QDeadlineTimer limite(120000);
    QByteArray saida;
    while (!saida.contains("no-meio-da-gravacao\n") && !limite.hasExpired()
           && filho.state() == QProcess::Running) {
        filho.waitForReadyRead(static_cast<int>(std::min<qint64>(limite.remainingTime(), 1000)));
        saida += filho.readAllStandardOutput();
    }
    ASSERT_TRUE(saida.contains("no-meio-da-gravacao\n")) << saida.toStdString() << filho.readAllStandardError().toStdString();

    // Megabytes of the new list are in the child's save file (unnamed until committed) when it dies.
    qint64 gravados = 0;
    const QString pastaFds = QStringLiteral("/proc/%1/fd").arg(filho.processId());
    for (const QFileInfo &fd : QDir(pastaFds).entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        if (fd.symLinkTarget().startsWith(p.atual.path()))
            gravados = std::max(gravados, fd.size());
    }
    EXPECT_GT(gravados, 10 * 1024 * 1024);
    filho.kill();
    ASSERT_TRUE(filho.waitForFinished(30000));
    EXPECT_EQ(filho.exitStatus(), QProcess::CrashExit);

    EXPECT_EQ(lerArquivo(arquivo), anterior);
}
