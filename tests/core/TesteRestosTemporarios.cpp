#include "core/RestosTemporarios.h"
#include "support/PastasTemporarias.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// The id of a process that has just ended.
qint64 idDeProcessoEncerrado()
{
    QProcess p;
    p.start(QStringLiteral("true"), {});
    if (!p.waitForStarted())
        return -1;
    const qint64 id = p.processId();
    p.waitForFinished();
    return id;
}
} // namespace

// Only the folders of processes that no longer run go; anything else with a like name stays.
TEST(RestosTemporarios, removeSoAsPastasDeProcessosQueNaoRodamMais)
{
    QTemporaryDir raiz;
    const QDir dir(raiz.path());
    const qint64 morto = idDeProcessoEncerrado();
    ASSERT_GT(morto, 0);
    const qint64 meu = QCoreApplication::applicationPid();
    const struct
    {
        QString nome;
        bool pasta;
        bool sai;
    } casos[] = {
        {QStringLiteral(".exportacao-%1-aB3xYz").arg(morto), true, true},
        {QStringLiteral(".exportacao-Qw12Er"), true, true}, // the name older builds used
        {QStringLiteral(".exportacao-%1-aB3xYz").arg(meu), true, false},
        {QStringLiteral(".exportacao-%1-cD4wVu").arg(morto), false, false}, // a file, not a folder
        {QStringLiteral(".exportacao-%1-curto").arg(morto), true, false},
        {QStringLiteral("exportacao-%1-aB3xYz").arg(morto), true, false},
        {QStringLiteral(".exportacao-%1-aB3xYz-x").arg(morto), true, false},
        {QStringLiteral("exportacao-20260102-101010.xlsx"), false, false},
    };
    for (const auto &c : casos) {
        if (c.pasta)
            escreverArquivo(dir.filePath(c.nome + QStringLiteral("/sub/planilha.xlsx")), "PK");
        else
            escreverArquivo(dir.filePath(c.nome), "PK");
    }
    EXPECT_EQ(RestosTemporarios::remover(dir.path(), QStringLiteral(".exportacao")), 2);
    for (const auto &c : casos)
        EXPECT_EQ(QFileInfo::exists(dir.filePath(c.nome)), !c.sai) << c.nome.toStdString();
}

// The template names this process, so that a start while it runs leaves its folder alone.
TEST(RestosTemporarios, pastaDesteProcessoFicaAteEleAcabar)
{
    QTemporaryDir raiz;
    {
        QTemporaryDir minha(RestosTemporarios::modelo(raiz.path(), RestosTemporarios::prefixoExportacao));
        ASSERT_TRUE(minha.isValid());
        EXPECT_EQ(RestosTemporarios::remover(raiz.path(), RestosTemporarios::prefixoExportacao), 0);
        EXPECT_TRUE(QFileInfo::exists(minha.path()));
    }
    EXPECT_TRUE(QDir(raiz.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}
