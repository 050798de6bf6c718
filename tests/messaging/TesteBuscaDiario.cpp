#include "lists/CLNegGrid.h"
#include "lists/TabelaContatos.h"
#include "messaging/diario/BuscaDiario.h"
#include "messaging/diario/DiarioEnvio.h"
#include "support/ImpressaoQt.h"
#include "support/MensagensFalsas.h"
#include "support/SeletoresFalsos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
using Tipo = DiarioEnvio::Registro::Tipo;

class BuscaDiarioTeste : public ::testing::Test
{
protected:
    // A journal whose run sent to these rows (number, name), written at `escrito`.
    QString diario(const QString &nome, const QList<QPair<QString, QString>> &linhas, const QDateTime &escrito)
    {
        DiarioEnvio d(QDir(envios).filePath(nome + QStringLiteral(".diario")));
        DiarioEnvio::Registro inicio;
        inicio.tipo = Tipo::InicioExecucao;
        inicio.lista = QStringLiteral("/listas/") + nome + QStringLiteral(".csv");
        EXPECT_TRUE(d.registrar(inicio));
        for (const auto &[numero, nomeContato] : linhas) {
            DiarioEnvio::Registro r;
            r.tipo = Tipo::Resultado;
            r.linha.contato = numero;
            r.linha.celulas = {{QStringLiteral("Nome"), nomeContato}};
            r.status = QStringLiteral("Processado");
            EXPECT_TRUE(d.registrar(r));
        }
        QFile f(d.caminho());
        EXPECT_TRUE(f.open(QIODevice::ReadWrite));
        EXPECT_TRUE(f.setFileTime(escrito, QFileDevice::FileModificationTime));
        return d.caminho();
    }

    QTemporaryDir pasta;
    QString envios = pasta.filePath(QStringLiteral("envios"));
    MensagensFalsas mensagens;
    SeletoresFalsos seletores;
    CLNegGrid negGrid{mensagens, seletores};
    TabelaContatos lista;
    const QDateTime ontem{QDate(2026, 1, 4), QTime(9, 0)};
    const QDateTime hoje{QDate(2026, 1, 5), QTime(9, 0)};
};
} // namespace

TEST_F(BuscaDiarioTeste, achaODiarioCujasLinhasAListaTem)
{
    lista.substituirTudo(3, {{QStringLiteral("whatsapp"), QStringLiteral("nome"), QStringLiteral("status")},
                             {QStringLiteral("5511911111111"), QStringLiteral("Ana"), QString()},
                             {QStringLiteral("5511922222222"), QStringLiteral("Bia"), QStringLiteral("Processado")},
                             {QStringLiteral("5511933333333"), QStringLiteral("Caio"), QString()},
                             {QStringLiteral("5511944444444"), QStringLiteral("Duda"), QString()},
                             {QStringLiteral("5511955555555"), QStringLiteral("Edu"), QString()}});
    const QList<QPair<QString, QString>> quatro{{"5511911111111", "Ana"}, {"5511922222222", "Bia"},
                                                {"5511933333333", "Caio"}, {"5511944444444", "Duda"}};
    EXPECT_FALSE(BuscaDiario::procurar(envios, negGrid, lista)) << "no journal at all";
    // The same numbers with other names: another list.
    diario(QStringLiteral("outra"), {{"5511911111111", "Ana Maria"}, {"5511922222222", "Beatriz"}}, hoje);
    // Half of its rows only.
    diario(QStringLiteral("metade"), {{"5511911111111", "Ana"}, {"5511922222222", "Bia"}, {"5511977777777", "Gil"},
                                      {"5511988888888", "Hugo"}}, hoje);
    EXPECT_FALSE(BuscaDiario::procurar(envios, negGrid, lista));

    const QString propria = diario(QStringLiteral("propria"), quatro, ontem);
    std::optional<BuscaDiario::Achado> achado = BuscaDiario::procurar(envios, negGrid, lista);
    ASSERT_TRUE(achado);
    EXPECT_EQ(achado->caminho, propria);
    EXPECT_EQ(achado->lista, QStringLiteral("/listas/propria.csv"));
    EXPECT_EQ(achado->emComum, 4);
    EXPECT_EQ(achado->conferidas, 4);
    EXPECT_EQ(achado->candidatos, 1);

    // Two match: the one sharing more rows, then the one written last.
    diario(QStringLiteral("duas-linhas"), {{"5511911111111", "Ana"}, {"5511922222222", "Bia"}}, hoje);
    achado = BuscaDiario::procurar(envios, negGrid, lista);
    ASSERT_TRUE(achado);
    EXPECT_EQ(achado->caminho, propria);
    EXPECT_EQ(achado->candidatos, 2);
    const QString maisNova = diario(QStringLiteral("copia"), quatro, hoje);
    achado = BuscaDiario::procurar(envios, negGrid, lista);
    ASSERT_TRUE(achado);
    EXPECT_EQ(achado->caminho, maisNova);
    EXPECT_EQ(BuscaDiario::procurar(envios, negGrid, lista, maisNova)->caminho, propria);

    // Nine rows in ten are enough (one edited since); fewer are not.
    QList<QPair<QString, QString>> dez = quatro;
    for (const char *n : {"5511955555555", "5511900000006", "5511900000007", "5511900000008", "5511900000009", "5511900000010"})
        dez.append({QString::fromLatin1(n), QStringLiteral("Cliente")});
    QDir(envios).removeRecursively();
    TabelaContatos dezLinhas;
    QList<QStringList> linhas{{QStringLiteral("whatsapp"), QStringLiteral("nome")}};
    for (const auto &[n, nome] : dez)
        linhas << QStringList{n, nome};
    dezLinhas.substituirTudo(2, linhas);
    const QString dezRegistradas = diario(QStringLiteral("dez"), dez, hoje);
    dezLinhas.setCelula(1, 10, QStringLiteral("Outro nome"));
    achado = BuscaDiario::procurar(envios, negGrid, dezLinhas);
    ASSERT_TRUE(achado);
    EXPECT_EQ(achado->emComum, 9);
    dezLinhas.setCelula(1, 9, QStringLiteral("Outro nome"));
    EXPECT_FALSE(BuscaDiario::procurar(envios, negGrid, dezLinhas));
    EXPECT_TRUE(QFileInfo::exists(dezRegistradas));
}
