#include "core/Processos.h"
#include "messaging/diario/MarcadorEnvio.h"

#include <QHash>
#include <gtest/gtest.h>

// Whether a marker left in "dados/envios" is a run cut short, against a made-up process table.
TEST(MarcadorEnvio, soUmMarcadorDeProcessoQueSeFoiEhEnvioInterrompido)
{
    const QHash<qint64, QString> processos{
        {4100, QStringLiteral("boot-a 500")},
        {4200, Processos::inicioIlegivel},
    };
    const MarcadorEnvio::InicioDoProcesso inicioDe = [&processos](qint64 id) { return processos.value(id); };
    const struct {
        const char *caso;
        MarcadorEnvio::Conteudo marcador;
        bool interrompido;
    } casos[] = {
        {"its process still runs: a copy that is sending", {QStringLiteral("/l.csv"), 4100, QStringLiteral("boot-a 500")}, false},
        {"no process has the id any more", {QStringLiteral("/l.csv"), 4300, QStringLiteral("boot-a 500")}, true},
        {"the id was given to a later process", {QStringLiteral("/l.csv"), 4100, QStringLiteral("boot-a 900")}, true},
        {"the same tick count in an earlier boot", {QStringLiteral("/l.csv"), 4100, QStringLiteral("boot-z 500")}, true},
        {"a process that cannot be looked at may be the writer", {QStringLiteral("/l.csv"), 4200, QStringLiteral("boot-a 7")}, false},
        {"written where its start could not be read, process there", {QStringLiteral("/l.csv"), 4100, QString()}, false},
        {"written where its start could not be read, process gone", {QStringLiteral("/l.csv"), 4300, QString()}, true},
        {"an earlier version's marker names no process", {QStringLiteral("/l.csv"), 0, QString()}, true},
    };
    for (const auto &c : casos)
        EXPECT_EQ(MarcadorEnvio::interrompido(c.marcador, inicioDe), c.interrompido) << c.caso;
}

TEST(MarcadorEnvio, leOQueGravaEOsMarcadoresAntigos)
{
    const MarcadorEnvio::Conteudo escrito{QStringLiteral("/home/ana/dados/listas/clientes de março.csv"), 123456789012,
                                          QStringLiteral("3f1c 99887766")};
    const MarcadorEnvio::Conteudo lido = MarcadorEnvio::ler(MarcadorEnvio::emBytes(escrito));
    EXPECT_EQ(lido.lista, escrito.lista);
    EXPECT_EQ(lido.processo, escrito.processo);
    EXPECT_EQ(lido.inicio, escrito.inicio);

    const struct {
        QByteArray bytes;
        QString lista;
    } antigos[] = {
        {"/home/ana/dados/listas/clientes.csv", QStringLiteral("/home/ana/dados/listas/clientes.csv")},
        {"/home/ana/lista com espa\xc3\xa7o.txt\n", QStringLiteral("/home/ana/lista com espaço.txt")},
    };
    for (const auto &a : antigos) {
        const MarcadorEnvio::Conteudo c = MarcadorEnvio::ler(a.bytes);
        EXPECT_EQ(c.lista, a.lista);
        EXPECT_EQ(c.processo, 0);
    }
    // A marker cut in the middle of its writing names nothing: nothing to offer, nothing alive.
    const MarcadorEnvio::Conteudo cortado = MarcadorEnvio::ler(MarcadorEnvio::emBytes(escrito).left(20));
    EXPECT_TRUE(cortado.lista.isEmpty());
    EXPECT_TRUE(MarcadorEnvio::interrompido(cortado, [](qint64) { return QStringLiteral("x"); }));
}

TEST(MarcadorEnvio, oDesteProcessoNaoEhInterrompidoEnquantoEleRoda)
{
    const MarcadorEnvio::Conteudo meu = MarcadorEnvio::desteProcesso(QStringLiteral("/l.csv"));
    EXPECT_EQ(meu.processo, Processos::atual());
    EXPECT_FALSE(meu.inicio.isEmpty());
    EXPECT_FALSE(MarcadorEnvio::interrompido(meu, Processos::inicio));
}
