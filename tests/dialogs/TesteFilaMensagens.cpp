#include "dialogs/FilaMensagens.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {
// A run's box: waits for its turn, then stays open until the test ends it.
QCoro::Task<> caixaDoEnvio(FilaMensagens *fila, QStringList *abertas, QString nome)
{
    co_await fila->aguardarVez();
    fila->abrir();
    abertas->append(nome);
}
} // namespace

TEST(FilaMensagens, umaCaixaPorVezNaOrdemPedida)
{
    FilaMensagens fila;
    QStringList abertas;
    QCoro::Task<> a = caixaDoEnvio(&fila, &abertas, QStringLiteral("a"));
    QCoro::Task<> b = caixaDoEnvio(&fila, &abertas, QStringLiteral("b"));
    QCoro::Task<> c = caixaDoEnvio(&fila, &abertas, QStringLiteral("c"));
    QCoreApplication::processEvents();
    EXPECT_EQ(abertas, QStringList{"a"});
    EXPECT_EQ(fila.aguardando(), 2);

    // "a" ends; before "b" is resumed a user's box opens at once: "b" waits for it too.
    fila.fechar();
    fila.abrir();
    QCoreApplication::processEvents();
    EXPECT_EQ(abertas, QStringList{"a"});
    fila.fechar();
    QCoreApplication::processEvents();
    EXPECT_EQ(abertas, (QStringList{"a", "b"}));
    EXPECT_EQ(fila.abertas(), 1);

    // A box asked for now comes after "c".
    QCoro::Task<> d = caixaDoEnvio(&fila, &abertas, QStringLiteral("d"));
    for (int i = 0; i < 2; ++i) {
        fila.fechar();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(abertas, (QStringList{"a", "b", "c", "d"}));
    fila.fechar();
    EXPECT_EQ(fila.abertas(), 0);
    EXPECT_EQ(fila.aguardando(), 0);
    EXPECT_TRUE(d.isReady());
}
