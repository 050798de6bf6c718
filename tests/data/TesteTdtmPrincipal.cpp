/*
 * Checks how korutils.bd is opened and how settings are looked up in it. The opening tests first
 * prepare the file on disk, then call abrirBD, which throws Falha on failure, or DataModuleCreate,
 * whose failure goes to the handler set with Falhas::definirTratador. That handler captures a
 * local string by reference, so each test sets it back to nullptr straight after the call. The
 * lookup tests share a fixture of five rows and tell two failures apart: a closed database gives
 * Falha, a missing key gives one error box and then AbortoSilencioso.
 */
#include "core/AbortoSilencioso.h"
#include "core/Falhas.h"
#include "data/CLNegConfig.h"
#include "data/TdtmPrincipal.h"
#include "support/ImpressaoQt.h"
#include "support/MensagensFalsas.h"
#include "support/PastasTemporarias.h"
#include "support/UsuarioComum.h"
#include "ApoioDados.h"

#include <QDir>
#include <functional>
#include <optional>
#include <QFile>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Returns the first column of the first row. On failure it gives a marker that equals no expected
// value, so a broken query appears as a readable mismatch.
QString valorDe(TdtmPrincipal &dtm, const QString &sql)
{
    QSqlQuery q(dtm.fdConnection());
    if (!q.exec(sql) || !q.next())
        return QStringLiteral("<sem resposta>");
    return q.value(0).toString();
}

} // namespace

TEST(TdtmPrincipal, primeiraAberturaCriaBancoComTabelaVaziaEmUtf16)
{
    PastasTemporarias p;
    MensagensFalsas m;
    TdtmPrincipal dtm(p.pastas(), m);
    // Constructing the object must not touch the disk; the file may appear only with abrirBD, or
    // the check after it would prove nothing.
    ASSERT_FALSE(QFile::exists(p.noExecutavel(QStringLiteral("korutils.bd"))));
    dtm.abrirBD();
    EXPECT_TRUE(dtm.bdAberto());
    EXPECT_TRUE(QFile::exists(p.noExecutavel(QStringLiteral("korutils.bd"))));
    EXPECT_EQ(valorDe(dtm, QStringLiteral("select count(*) from tbconfig")), QStringLiteral("0"));
    // SQLite reports UTF-16le or UTF-16be depending on the byte order, so only the start of the
    // name is compared.
    EXPECT_TRUE(valorDe(dtm, QStringLiteral("PRAGMA encoding")).startsWith(QLatin1String("UTF-16")));
    EXPECT_TRUE(m.caixas.isEmpty());
}

TEST(TdtmPrincipal, reaberturaMantemAsLinhasEOTextoUnicode)
{
    PastasTemporarias p;
    MensagensFalsas m;
    {
        TdtmPrincipal dtm(p.pastas(), m);
        dtm.abrirBD();
        inserirLinha(dtm, QStringLiteral("whatsapp"), QStringLiteral("botão anexar"), QStringLiteral("330,485 – ✓"));
        // Opening again on an object that is already open must neither fail nor lose the row just
        // inserted.
        dtm.abrirBD();
        EXPECT_EQ(linhasDaTabela(dtm).size(), 1);
    }
    TdtmPrincipal outra(p.pastas(), m);
    outra.abrirBD();
    // The row text joins five fields with bars; the last two were not set, hence the empty ends.
    EXPECT_EQ(linhasDaTabela(outra), QStringList{QStringLiteral("whatsapp|botão anexar|330,485 – ✓||")});
}

TEST(TdtmPrincipal, bancoSemTbconfigGanhaATabelaEGuardaOResto)
{
    PastasTemporarias p;
    const QString caminho = p.noExecutavel(QStringLiteral("korutils.bd"));
    // Built without TdtmPrincipal, so the file gets SQLite's default UTF-8 rather than the UTF-16
    // of a database that abrirBD creates from nothing.
    executarNoArquivo(caminho, {QStringLiteral("create table outra(x)"), QStringLiteral("insert into outra values (7)")});
    MensagensFalsas m;
    TdtmPrincipal dtm(p.pastas(), m);
    dtm.abrirBD();
    EXPECT_EQ(valorDe(dtm, QStringLiteral("select count(*) from tbconfig")), QStringLiteral("0"));
    EXPECT_EQ(valorDe(dtm, QStringLiteral("select x from outra")), QStringLiteral("7"));
    // A file that already had contents keeps the encoding it was made with.
    EXPECT_EQ(valorDe(dtm, QStringLiteral("PRAGMA encoding")), QStringLiteral("UTF-8"));
}

namespace {
// One way of making the database impossible to open. preparar receives its path and puts something
// there; nome labels the case and, when it is "travado", also switches on the locking steps in the
// test body.
struct CasoBancoRuim
{
    const char *nome;
    std::function<void(const QString &caminho)> preparar;
};
} // namespace

class BancoRuim : public ::testing::TestWithParam<CasoBancoRuim>
{
};

TEST_P(BancoRuim, aberturaFalhaComMensagemClaraSemEstragarNada)
{
    PastasTemporarias p;
    const QString caminho = p.noExecutavel(QStringLiteral("korutils.bd"));
    GetParam().preparar(caminho);
    // In the folder case there are no bytes to read, so antes stays empty and the comparison near
    // the end is left out.
    const QByteArray antes = QFileInfo(caminho).isFile() ? lerArquivo(caminho) : QByteArray();

    // Another program holding the file locked, for the locked case.
    const QString nomeTrava = QStringLiteral("trava");
    // Optional because only one case needs a second connection, and because the handle must be
    // destroyed before the connection name can be removed.
    std::optional<QSqlDatabase> trava;
    if (std::string(GetParam().nome) == "travado") {
        trava = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nomeTrava);
        trava->setDatabaseName(caminho);
        ASSERT_TRUE(trava->open());
        // In SQLite's default journal mode an exclusive transaction keeps other connections from
        // even reading the file, and it lasts until the ROLLBACK below.
        QSqlQuery(*trava).exec(QStringLiteral("BEGIN EXCLUSIVE"));
    }

    MensagensFalsas m;
    TdtmPrincipal dtm(p.pastas(), m);
    // No waiting for the lock, so the locked case fails at once instead of after a timeout.
    dtm.gEsperaBloqueioMs = 0;
    QString mostrada;
    Falhas::definirTratador([&mostrada](const QString &texto) { mostrada = texto; });
    dtm.DataModuleCreate();
    Falhas::definirTratador(nullptr);

    EXPECT_TRUE(mostrada.contains(QStringLiteral("korutils.bd\" não pôde ser aberto"))) << mostrada.toStdString();
    EXPECT_FALSE(dtm.bdAberto());
    // Later lookups fail in turn, with a text of their own, and never report a missing key.
    try {
        // A try block rather than EXPECT_THROW, because the text of the exception is checked too;
        // ADD_FAILURE covers the case where getConfig returns normally.
        dtm.getConfig(QStringLiteral("whatsapp"), QStringLiteral("campo de pesquisa"));
        ADD_FAILURE() << "getConfig sem banco respondeu";
    } catch (const Falha &f) {
        EXPECT_TRUE(f.mensagem().contains(QStringLiteral("não está aberto")));
    }
    EXPECT_TRUE(m.caixas.isEmpty());
    if (!antes.isEmpty()) {
        EXPECT_EQ(lerArquivo(caminho), antes);
    }

    if (trava) {
        // The order matters: end the transaction, close, drop the handle, and only then remove the
        // name, since Qt complains when a connection is removed while still in use.
        QSqlQuery(*trava).exec(QStringLiteral("ROLLBACK"));
        trava->close();
        trava.reset();
        QSqlDatabase::removeDatabase(nomeTrava);
        // Once the other program lets go, the next opening works.
        dtm.abrirBD();
        EXPECT_TRUE(dtm.bdAberto());
    }
}

// The last argument turns nome into the suffix of the test name, so each nome must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Casos, BancoRuim,
    ::testing::Values(
        CasoBancoRuim{"pasta", [](const QString &c) { QDir().mkpath(c); }},
        CasoBancoRuim{"travado",
                      [](const QString &c) {
                          // A complete tbconfig leaves the lock as the only obstacle, and gives
                          // the file bytes to compare afterwards.
                          executarNoArquivo(c, {QStringLiteral("create table tbconfig(id_config INTEGER PRIMARY KEY, categoria VARCHAR, nome VARCHAR, valor VARCHAR, tipo VARCHAR, descricao VARCHAR)")});
                      }}),
    [](const ::testing::TestParamInfo<CasoBancoRuim> &info) { return std::string(info.param.nome); });

namespace {
// One kind of damage. estragar receives a path where no file exists yet and must leave a damaged
// one there, whose bytes the test then records.
struct CasoDanificado
{
    const char *nome;
    std::function<void(const QString &caminho)> estragar;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct; without it a failing case would be printed as raw bytes.
void PrintTo(const CasoDanificado &c, std::ostream *os) { *os << c.nome; }
} // namespace

class BancoDanificado : public ::testing::TestWithParam<CasoDanificado>
{
};

// A damaged korutils.bd is kept under another name and a new one is filled from config.db.
TEST_P(BancoDanificado, ficaGuardadoEUmNovoVemDoConfigDb)
{
    PastasTemporarias p;
    const QString caminho = p.noExecutavel(QStringLiteral("korutils.bd"));
    GetParam().estragar(caminho);
    const QByteArray estragado = lerArquivo(caminho);
    // The snapshot has to be in place before the opening, because the replacement database takes
    // its rows from it.
    ArquivoConfig::gravar(p.pastas().snapshotConfig(),
                          {{{QStringLiteral("categoria"), QStringLiteral("whatsapp")},
                            {QStringLiteral("nome"), QStringLiteral("campo de pesquisa")},
                            {QStringLiteral("valor"), QStringLiteral("150,95")}}});

    MensagensFalsas m;
    TdtmPrincipal dtm(p.pastas(), m);
    QString falha;
    Falhas::definirTratador([&falha](const QString &texto) { falha = texto; });
    dtm.DataModuleCreate();
    Falhas::definirTratador(nullptr);
    // A successful recovery does not count as a failure: the handler stays silent and the user
    // learns of it from a single message box, checked below.
    EXPECT_TRUE(falha.isEmpty()) << falha.toStdString();
    ASSERT_TRUE(dtm.bdAberto());

    const QDir pasta(p.executavel.path());
    // The end of the name varies, so a wildcard finds the copy. There must be exactly one, and it
    // must hold the damaged bytes unchanged.
    const QStringList guardados = pasta.entryList({QStringLiteral("korutils.bd.danificado-*")}, QDir::Files);
    ASSERT_EQ(guardados.size(), 1);
    EXPECT_EQ(lerArquivo(pasta.filePath(guardados.first())), estragado);
    ASSERT_EQ(m.caixas.size(), 1);
    EXPECT_TRUE(m.ultimo().contains(guardados.first())) << m.ultimo().toStdString();
    EXPECT_TRUE(m.ultimo().contains(QStringLiteral("com as configurações de \"config.db\"")));

    CLNegConfig neg(dtm);
    neg.loadConfig(false);
    EXPECT_EQ(dtm.getConfig(QStringLiteral("whatsapp"), QStringLiteral("campo de pesquisa")), QStringLiteral("150,95"));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, BancoDanificado,
    ::testing::Values(
        CasoDanificado{"naoEBanco",
                       [](const QString &c) { escreverArquivo(c, QByteArray("isto não é um banco de dados ").repeated(200)); }},
        // A real database whose pages after the first were overwritten: it opens, and only
        // reading it shows the damage.
        CasoDanificado{"paginasEstragadas",
                       [](const QString &c) {
                           // The page size takes effect only while the database is still empty, so
                           // this has to be the first command.
                           QStringList comandos{QStringLiteral("PRAGMA page_size = 1024"),
                                                QStringLiteral("create table tbconfig(id_config INTEGER PRIMARY KEY, categoria VARCHAR, nome VARCHAR, valor VARCHAR, tipo VARCHAR, descricao VARCHAR)"),
                                                QStringLiteral("create index i on tbconfig(nome)")};
                           // Enough rows, each with a 40-character value, to pass the 8192 bytes
                           // asserted below and leave plenty of pages to overwrite.
                           for (int i = 0; i < 200; ++i)
                               comandos << QStringLiteral("insert into tbconfig(nome, valor) values ('n%1', '%2')").arg(i).arg(QString(40, QLatin1Char('v')));
                           executarNoArquivo(c, comandos);
                           QByteArray bytes = lerArquivo(c);
                           ASSERT_GT(bytes.size(), 8 * 1024);
                           // Offset 2048 is where the third 1024-byte page begins, so the file
                           // header and the schema in page one survive and the file still opens;
                           // the last 1024 bytes are spared too. With more than 8192 bytes in the
                           // file, over 5120 are overwritten. The pattern changes from byte to
                           // byte: 0xA5 at 2048, 0xA4 at 2049.
                           for (qsizetype i = 2048; i < bytes.size() - 1024; ++i)
                               bytes[i] = char(0xA5 ^ (i & 0xFF));
                           escreverArquivo(c, bytes);
                       }}),
    [](const ::testing::TestParamInfo<CasoDanificado> &info) { return std::string(info.param.nome); });

TEST(TdtmPrincipal, bancoSomenteLeituraFalhaAoAbrir)
{
    PastasTemporarias p;
    const QString caminho = p.noExecutavel(QStringLiteral("korutils.bd"));
    // This file has no tbconfig, which abrirBD adds to an existing database, so opening it has to
    // write.
    executarNoArquivo(caminho, {QStringLiteral("create table t(x)")});
    // Root is not held back by permission bits, so the check has to run as an ordinary user to
    // mean anything.
    comoUsuarioComum({p.executavel.path(), p.atual.path()}, [&]() {
        QFile::setPermissions(caminho, QFileDevice::ReadOwner);
        MensagensFalsas m;
        TdtmPrincipal dtm(p.pastas(), m);
        EXPECT_THROW(dtm.abrirBD(), Falha);
        EXPECT_FALSE(dtm.bdAberto());
    });
}

// Five rows picked for the edges of the lookup: a category written in two letter cases, an
// accented name, and one name stored twice with different values.
class GetConfig : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dtm.abrirBD();
        inserirLinha(dtm, QStringLiteral("whatsapp"), QStringLiteral("campo de pesquisa"), QStringLiteral("150,95"));
        inserirLinha(dtm, QStringLiteral("Whatsapp"), QStringLiteral("Botão anexar"), QStringLiteral("330,485"));
        inserirLinha(dtm, QStringLiteral("whatsapp"), QStringLiteral("repetido"), QStringLiteral("primeiro"));
        inserirLinha(dtm, QStringLiteral("whatsapp"), QStringLiteral("repetido"), QStringLiteral("segundo"));
        inserirLinha(dtm, QStringLiteral("sistema"), QStringLiteral("endereço web"), QStringLiteral("https://web.whatsapp.com"));
    }

    // The order of these members is needed: dtm is initialised from p and m, so they must be
    // constructed before it and destroyed after it.
    PastasTemporarias p;
    MensagensFalsas m;
    TdtmPrincipal dtm{p.pastas(), m};
};

TEST_F(GetConfig, encontraPeloLikeSemDiferencaDeCaixaAscii)
{
    // Category and name act as LIKE patterns: % stands for any run of characters and _ for exactly
    // one, so "campo_de_pesquisa" matches the spaces. "botão anexar" finds "Botão anexar" because
    // only the ASCII letter B differs. Of the two "repetido" rows, the one inserted first answers.
    const struct
    {
        const char *categoria;
        const char *nome;
        const char *valor;
    } casos[] = {
        {"whatsapp", "campo de pesquisa", "150,95"},
        {"whatsapp", "botão anexar", "330,485"},
        {"WHATSAPP", "CAMPO DE PESQUISA", "150,95"},
        {"whatsapp", "campo%", "150,95"},
        {"whatsapp", "campo_de_pesquisa", "150,95"},
        {"%", "endereço web", "https://web.whatsapp.com"},
        {"whatsapp", "repetido", "primeiro"},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(dtm.getConfig(QString::fromUtf8(c.categoria), QString::fromUtf8(c.nome)), QString::fromUtf8(c.valor))
            << c.categoria << " / " << c.nome;
    }
    EXPECT_TRUE(m.caixas.isEmpty());
}

TEST_F(GetConfig, chaveAusenteMostraErroEAbortaEmSilencio)
{
    // Each key comes close to a stored row without matching: the right name under another
    // category, a trailing space that counts, and a quoted condition that must be compared as
    // plain text, since as part of the SQL it would match rows.
    const struct
    {
        const char *categoria;
        const char *nome;
    } casos[] = {
        {"whatsapp", "não existe"},
        {"sistema", "campo de pesquisa"},
        // Letters outside ASCII keep their case in the comparison.
        {"whatsapp", "BOTÃO ANEXAR"},
        {"whatsapp", "x' or '1'='1"},
        {"whatsapp", "campo de pesquisa "},
    };
    for (const auto &c : casos) {
        // Emptied on each round, so that the count of one below belongs to this lookup alone.
        m.caixas.clear();
        const QString nome = QString::fromUtf8(c.nome);
        EXPECT_THROW(dtm.getConfig(QString::fromUtf8(c.categoria), nome), AbortoSilencioso) << c.nome;
        ASSERT_EQ(m.caixas.size(), 1);
        EXPECT_EQ(m.caixas.first().tipo, TipoMensagem::Erro);
        EXPECT_EQ(m.ultimo(), QStringLiteral("A configuração \"") + nome
                                  + QStringLiteral("\" não foi encontrada. Para evitar inconsistências, a operação será cancelada"));
    }
    // The shared query is free again for the next lookup.
    EXPECT_EQ(dtm.getConfig(QStringLiteral("whatsapp"), QStringLiteral("campo de pesquisa")), QStringLiteral("150,95"));
}

TEST_F(GetConfig, apagarTabelaApagaTudoESoAceitaNomeDeTabela)
{
    // The name must be refused as a whole before anything runs; the five rows still there show
    // that neither statement was executed.
    EXPECT_THROW(dtm.apagarTabela(QStringLiteral("tbconfig where 1=0; drop table tbconfig")), Falha);
    EXPECT_EQ(linhasDaTabela(dtm).size(), 5);
    dtm.apagarTabela(QStringLiteral("tbconfig"));
    EXPECT_TRUE(linhasDaTabela(dtm).isEmpty());
    // The rows are gone but the table is still there, so the lookup reports a missing key and not
    // a database error.
    EXPECT_THROW(dtm.getConfig(QStringLiteral("whatsapp"), QStringLiteral("campo de pesquisa")), AbortoSilencioso);
}
