/*
 * Fills a small mounted disk and checks that saving on it fails loudly and leaves the earlier
 * files as they were. Both tests follow the same order: save while there is room, record the
 * files, fill the disk, try larger or changed saves, then compare. The first covers the settings
 * database and its snapshot, the second the contact list, message document, sending settings, tips
 * and log. The record must be taken before the disk is filled, since it is what the later
 * comparisons are made against.
 */
#include "ApoioDados.h"
#include "core/AbortoSilencioso.h"
#include "core/AreaTransferencia.h"
#include "core/RelogioVirtual.h"
#include "data/CLNegConfig.h"
#include "dialogs/ArquivoDicas.h"
#include "lists/CLNegGrid.h"
#include "lists/TabelaContatos.h"
#include "messaging/configuracao/ConfigEnvio.h"
#include "messaging/documento/DocumentoMensagem.h"
#include "messaging/LogGeral.h"
#include "support/DiscoPequeno.h"
#include "support/ImpressaoQt.h"
#include "support/MensagensFalsas.h"
#include "support/PastasTemporarias.h"
#include "support/ProgressoFalso.h"
#include "support/SeletoresFalsos.h"

#include <QDir>
#include <QSqlTableModel>
#include <gtest/gtest.h>
#include <memory>

using ArquivoConfig::LinhaConfig;

namespace {
// Written as the snapshot and expected back from config.db at the end, so the order of the two
// rows counts as well as their values.
const QList<LinhaConfig> snapshotBase{
    linhaConfig("whatsapp", "campo de pesquisa", "150,95", "Ponto de clique", "Campo de pesquisa"),
    linhaConfig("sistema", "endereço web", "https://web.whatsapp.com", "Endereço da internet", "Endereço"),
};

// Hidden files are listed too, so a leftover whose name starts with a dot is seen. Sorting by name
// lets two listings be compared directly.
QStringList arquivosDa(const QString &pasta)
{
    return QDir(pasta).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// SQLite answers "ok" for a sound database. If the query itself fails, the error text is returned
// instead, so the comparison with "ok" prints the reason.
QString integridade(TdtmPrincipal &dtm)
{
    QSqlQuery q(dtm.fdConnection());
    if (!q.exec(QStringLiteral("PRAGMA integrity_check")) || !q.next())
        return q.lastError().text();
    return q.value(0).toString();
}
} // namespace

// A macro because GTEST_SKIP returns from the function it is written in: inside a helper it would
// leave only the helper and the test would go on without a disk. It also declares the disk in the
// test's own scope, so the disk lasts until the test ends.
#define MONTAR_OU_PULAR(disco)                                                                                       \
    DiscoPequeno disco;                                                                                              \
    if (!disco.montado())                                                                                            \
    GTEST_SKIP() << "sem permissão para montar um disco pequeno: " << disco.erro().toStdString()

TEST(DiscoCheio, bancoESnapshotFicamComoEstavam)
{
    MONTAR_OU_PULAR(disco);
    MensagensFalsas m;
    // Both folders are the small disk, so the database and the snapshot run out of space together.
    const Pastas pastas{disco.pasta(), disco.pasta()};
    auto dtm = std::make_unique<TdtmPrincipal>(pastas, m);
    dtm->abrirBD();
    auto neg = std::make_unique<CLNegConfig>(*dtm);
    // The snapshot has to exist before loadConfig, which fills the table from it: two rows written
    // here, two rows asserted below.
    ArquivoConfig::gravar(neg->caminhoSnapshot(), snapshotBase);
    neg->loadConfig(true);
    const QStringList linhasAntes = linhasDaTabela(*dtm);
    ASSERT_EQ(linhasAntes.size(), 2);
    const QByteArray snapshotAntes = lerArquivo(neg->caminhoSnapshot());

    disco.encher();
    // An edit saved on the full disk: the database refuses it and the user is told.
    QSqlTableModel *t = neg->qryConfig();
    // The edit goes to the first row through the editor's model. Nothing is refused until
    // saveConfig tries to store it.
    ASSERT_TRUE(t->setData(t->index(0, neg->colunaDe(QStringLiteral("valor"))), QStringLiteral("1,2")));
    EXPECT_THROW(neg->saveConfig(), Falha);
    neg->cancelar();
    // The snapshot alone: a new one cannot be written, the previous one stays.
    EXPECT_THROW(ArquivoConfig::gravar(neg->caminhoSnapshot(), {linhaConfig("a", "b", "c")}), Falha);
    EXPECT_EQ(lerArquivo(neg->caminhoSnapshot()), snapshotAntes);
    // Opening does not rewrite the database, so a full disk does not keep the program from starting.
    neg.reset();
    EXPECT_NO_THROW(dtm->abrirBD());
    EXPECT_EQ(linhasDaTabela(*dtm), linhasAntes);
    // An exact list, so a temporary file left by either failed save would show. The filler is in
    // it because the disk is still full.
    EXPECT_EQ(arquivosDa(disco.pasta()), (QStringList{".enchimento", "config.db", "korutils.bd"}));

    disco.esvaziar();
    // A new module reads the files again, so the checks below do not rest on what the first one
    // held in memory.
    dtm = std::make_unique<TdtmPrincipal>(pastas, m);
    dtm->abrirBD();
    EXPECT_EQ(integridade(*dtm), QStringLiteral("ok"));
    EXPECT_EQ(linhasDaTabela(*dtm), linhasAntes);
    EXPECT_EQ(ArquivoConfig::ler(pastas.noExecutavel(QStringLiteral("config.db"))), snapshotBase);
}

// Four of the writers report the full disk by returning false, while ArquivoDicas throws Falha. A
// change to either way of reporting has to be matched here.
TEST(DiscoCheio, arquivosDoUsuarioFicamComoEstavam)
{
    MONTAR_OU_PULAR(disco);
    MensagensFalsas mensagens;
    SeletoresFalsos seletores;
    ProgressoFalso progresso;
    AreaTransferenciaMemoria area;
    CLNegGrid neg(mensagens, seletores, progresso, area, Pastas{disco.pasta(), disco.pasta()});
    const QString lista = disco.caminho(QStringLiteral("lista.txt"));
    const QString documento = disco.caminho(QStringLiteral("mensagem.txt"));
    const QString config = disco.caminho(QStringLiteral("fconfigenvio.txt"));
    const QString dicas = disco.caminho(QStringLiteral("tipfile.txt"));
    const QString log = disco.caminho(QStringLiteral("log.txt"));

    TabelaContatos t;
    t.substituirTudo(2, {{"nome", "whatsapp"}, {"Ana", "5511987654321"}});
    ASSERT_TRUE(neg.salvarComo(t, lista, true, QStringLiteral(";")));
    ASSERT_TRUE(DocumentoMensagem::gravar(documento, QStringLiteral("#mensagem\nOlá {nome}")));
    ConfigEnvio envio;
    ASSERT_TRUE(envio.saveConfig(config));
    ArquivoDicas(dicas).updateTip(QStringLiteral("dica_envio"), false);
    RelogioVirtual relogio;
    LogGeral registro(relogio);
    registro.setLogGeral(QStringLiteral("Enviado para 5511987654321"), 0);
    ASSERT_TRUE(registro.gravar(log));
    QHash<QString, QByteArray> antes;
    for (const QString &c : {lista, documento, config, dicas, log})
        antes.insert(c, lerArquivo(c));
    // Listed before the filler exists, so it can be compared only once the disk has been emptied
    // again.
    const QStringList arquivosAntes = arquivosDa(disco.pasta());

    disco.encher();
    QList<QStringList> muitas{{"nome", "whatsapp"}};
    // Gives 2000 contacts numbered 5511900000000 to 5511900001999, about 50,000 characters against
    // the single contact saved before, so the new list cannot fit in the room the old one took.
    // The literal is too big for 32 bits, so the sum is made in 64.
    for (int i = 0; i < 2000; ++i)
        muitas.append({QStringLiteral("Contato %1").arg(i), QString::number(5511900000000 + i)});
    t.substituirTudo(2, muitas);
    EXPECT_FALSE(neg.salvarComo(t, lista, true, QStringLiteral(";")));
    // The false result comes with a text for the user, which must not be empty.
    EXPECT_FALSE(neg.falhaGravacao().isEmpty());
    EXPECT_FALSE(DocumentoMensagem::gravar(documento, QStringLiteral("#mensagem\n") + QString(5000, QLatin1Char('a'))));
    envio.codPais = QString(5000, QLatin1Char('1'));
    EXPECT_FALSE(envio.saveConfig(config));
    EXPECT_THROW(ArquivoDicas(dicas).updateTip(QString(5000, QLatin1Char('d')), true), Falha);
    for (int i = 0; i < 100; ++i)
        registro.setLogGeral(QStringLiteral("Contato %1 sem WhatsApp").arg(i), 1);
    EXPECT_FALSE(registro.gravar(log));

    // The filler must go before the folder is compared with the earlier list, which does not have
    // it.
    disco.esvaziar();
    for (const QString &c : {lista, documento, config, dicas, log})
        EXPECT_EQ(lerArquivo(c), antes.value(c)) << c.toStdString();
    // No half-written file is left behind either.
    EXPECT_EQ(arquivosDa(disco.pasta()), arquivosAntes);
}
