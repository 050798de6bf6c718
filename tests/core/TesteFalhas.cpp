/*
 * Checks how a failure becomes text for the user and how a detached coroutine hands its failure to
 * the installed handler. The handler is global state, so the test that sets it also clears it
 * before ending.
 */
#include "core/AbortoSilencioso.h"
#include "core/Falhas.h"
#include "core/RelogioVirtual.h"
#include "support/ImpressaoQt.h"

#include <gtest/gtest.h>

TEST(Falhas, tresRegrasDoTratador)
{
    EXPECT_FALSE(Falhas::textoParaUsuario(QStringLiteral("Access violation at address 0040")).has_value());
    EXPECT_EQ(Falhas::textoParaUsuario(QStringLiteral("UNIQUE constraint failed: tbconfig.nome")).value(),
              QStringLiteral("Esse registro não pode ser salvo pois contém dados repetidos que não são permitidos"));
    EXPECT_EQ(Falhas::textoParaUsuario(QStringLiteral("Disco cheio")).value(), QStringLiteral("Disco cheio"));
}

namespace {
QCoro::Task<> tarefaQueFalha(Relogio &relogio, bool silenciosa)
{
    // Suspends first, so the failure happens after iniciarDesacoplado has returned and no caller
    // is left to catch it.
    co_await relogio.esperar(100);
    if (silenciosa)
        abortarSilenciosamente();
    throw Falha(QStringLiteral("Não foi possível abrir a lista"));
}
} // namespace

TEST(Falhas, tarefaDesacopladaLevaFalhaAoTratadorEAbortoSilenciosoNao)
{
    QStringList vistas;
    Falhas::definirTratador([&](const QString &m) { vistas << m; });
    RelogioVirtual relogio;
    Falhas::iniciarDesacoplado(tarefaQueFalha(relogio, false));
    Falhas::iniciarDesacoplado(tarefaQueFalha(relogio, true));
    // Both tasks are still waiting for their 100 ms, so nothing can have been reported yet.
    EXPECT_TRUE(vistas.isEmpty());
    relogio.avancarAteOcioso();
    EXPECT_EQ(vistas, QStringList{QStringLiteral("Não foi possível abrir a lista")});
    // The handler holds a reference to the local vistas; left installed, it would dangle after
    // this test.
    Falhas::definirTratador(nullptr);
}

TEST(Falhas, mensagemDeQualquerFalha)
{
    EXPECT_EQ(Falhas::mensagemDe(std::make_exception_ptr(std::runtime_error("ruim"))), QStringLiteral("ruim"));
    EXPECT_EQ(Falhas::mensagemDe(std::make_exception_ptr(42)), QStringLiteral("Erro desconhecido"));
}
