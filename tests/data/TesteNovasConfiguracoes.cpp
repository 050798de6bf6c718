#include "ApoioDados.h"
#include "core/AbortoSilencioso.h"
#include "core/Falhas.h"
#include "data/CLNegConfig.h"
#include "data/NovasConfiguracoes.h"
#include "data/TdtmPrincipal.h"
#include "support/ImpressaoQt.h"
#include "support/MensagensFalsas.h"
#include "support/PastasTemporarias.h"
#include "support/UsuarioComum.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSqlTableModel>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using ArquivoConfig::LinhaConfig;

namespace {

QString chave(const QString &categoria, const QString &nome)
{
    return categoria + QLatin1Char('/') + nome;
}

// Settings of the shipped configuration that the user's older one does not have.
const QStringList ausentes{QStringLiteral("whatsapp/texto legenda imagem"), QStringLiteral("whatsapp/campo legenda imagem"),
                           QStringLiteral("sistema/tutorial novidades")};
// Settings the user changed (their shipped value is another).
const QHash<QString, QString> mudadas{{QStringLiteral("whatsapp/campo de pesquisa"), QStringLiteral("151,96")},
                                      {QStringLiteral("whatsapp/texto conversas"), QStringLiteral("Chats")}};

// The user's folder after some starts of an older version: its snapshot is the shipped
// configuration of then (without the settings added since), with the user's own changes saved
// ("Salvar e fechar"), one of them written with other capitals, and a row of the user's own; the
// database was rebuilt from it at the last start. The shipped configuration of this version is
// in a folder of its own, as an installation has it.
class NovasConfiguracoesTeste : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(instalados.isValid());
        ASSERT_TRUE(QFile::copy(QStringLiteral(POMBALESTRO_CONFIG_PADRAO), padrao()));
        QFile::setPermissions(padrao(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        enviadas = ArquivoConfig::ler(padrao());
        for (const QString &c : ausentes + mudadas.keys())
            ASSERT_TRUE(temChave(enviadas, c)) << c.toStdString();

        QList<LinhaConfig> antigas;
        for (LinhaConfig linha : enviadas) {
            const QString c = chave(linha.value(QStringLiteral("categoria")), linha.value(QStringLiteral("nome")));
            if (ausentes.contains(c))
                continue;
            if (mudadas.contains(c))
                linha.insert(QStringLiteral("valor"), mudadas.value(c));
            if (c == QLatin1String("whatsapp/texto contatos")) {
                linha.insert(QStringLiteral("categoria"), QStringLiteral("WhatsApp"));
                linha.insert(QStringLiteral("nome"), QStringLiteral("Texto Contatos"));
                linha.insert(QStringLiteral("valor"), QStringLiteral("Meus contatos"));
            }
            antigas.append(linha);
        }
        antigas.append(linhaConfig(QStringLiteral("whatsapp"), QStringLiteral("meu ponto"), QStringLiteral("1,1")));
        ArquivoConfig::gravar(p.pastas().snapshotConfig(), antigas);
        linhasDoUsuario = antigas.size();
    }

    static bool temChave(const QList<LinhaConfig> &linhas, const QString &c)
    {
        for (const LinhaConfig &l : linhas) {
            if (chave(l.value(QStringLiteral("categoria")), l.value(QStringLiteral("nome"))) == c)
                return true;
        }
        return false;
    }

    QString padrao() const { return QDir(instalados.path()).filePath(QStringLiteral("config.db")); }

    // What a start does with the registry: open the database, rebuild the table from the
    // user's snapshot (the editor's creation), then add what this version brings (an older
    // version, `comPadrao` false, adds nothing).
    NovasConfiguracoes iniciar(bool comPadrao = true)
    {
        neg.reset();
        dtm = std::make_unique<TdtmPrincipal>(p.pastas(), m);
        dtm->DataModuleCreate();
        neg = std::make_unique<CLNegConfig>(*dtm);
        if (dtm->bdAberto()) {
            try {
                neg->loadConfig(false);
            } catch (...) {
                Falhas::tratar(std::current_exception());
            }
        }
        return neg->acrescentarNovas(comPadrao ? padrao() : QString());
    }

    QStringList nomesAcrescentados(const NovasConfiguracoes &n) const
    {
        QStringList nomes;
        for (const LinhaConfig &l : n.acrescentadas)
            nomes << chave(l.value(QStringLiteral("categoria")), l.value(QStringLiteral("nome")));
        return nomes;
    }

    PastasTemporarias p;
    QTemporaryDir instalados;
    MensagensFalsas m;
    QList<LinhaConfig> enviadas;
    qsizetype linhasDoUsuario = 0;
    std::unique_ptr<TdtmPrincipal> dtm;
    std::unique_ptr<CLNegConfig> neg;
};

} // namespace

TEST_F(NovasConfiguracoesTeste, acrescentaSoOQueFaltaComOValorEnviadoENaoMudaOsDoUsuario)
{
    const NovasConfiguracoes novas = iniciar();
    // In the shipped order, once each.
    QStringList esperadas;
    for (const LinhaConfig &l : enviadas) {
        const QString c = chave(l.value(QStringLiteral("categoria")), l.value(QStringLiteral("nome")));
        if (ausentes.contains(c))
            esperadas << c;
    }
    EXPECT_EQ(nomesAcrescentados(novas), esperadas);
    EXPECT_TRUE(novas.falhas.isEmpty()) << novas.falhas.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(novas.guardadas);

    const QStringList tabela = linhasDaTabela(*dtm);
    EXPECT_EQ(tabela.size(), linhasDoUsuario + ausentes.size());
    for (const LinhaConfig &l : enviadas) {
        const QString categoria = l.value(QStringLiteral("categoria"));
        const QString nome = l.value(QStringLiteral("nome"));
        const QString c = chave(categoria, nome);
        QString esperado = mudadas.value(c, l.value(QStringLiteral("valor")));
        if (c == QLatin1String("whatsapp/texto contatos"))
            esperado = QStringLiteral("Meus contatos");
        EXPECT_EQ(dtm->getConfig(categoria, nome), esperado) << c.toStdString();
        // Never twice, whatever capitals the user's row has.
        qsizetype vezes = 0;
        for (const QString &linha : tabela)
            vezes += linha.section(QLatin1Char('|'), 0, 1).toLower() == (categoria + QLatin1Char('|') + nome).toLower();
        EXPECT_EQ(vezes, 1) << c.toStdString();
    }
    // An added row carries its shipped kind and description; the user's own row stays.
    for (const LinhaConfig &l : novas.acrescentadas) {
        QStringList campos;
        for (const QString &campo : ArquivoConfig::campos())
            campos << l.value(campo);
        EXPECT_TRUE(tabela.contains(campos.join(QLatin1Char('|')))) << campos.join(QLatin1Char('|')).toStdString();
    }
    EXPECT_EQ(dtm->getConfig(QStringLiteral("whatsapp"), QStringLiteral("meu ponto")), QStringLiteral("1,1"));
    // The editor shows them at once.
    EXPECT_EQ(neg->qryConfig()->rowCount(), tabela.size());
    // The user's snapshot holds them too, after the user's rows.
    const QStringList snapshot = linhasDoSnapshot(p.pastas().snapshotConfig());
    EXPECT_EQ(snapshot, tabela);
    EXPECT_FALSE(novas.aviso().isEmpty());

    // The next start rebuilds the table from that snapshot: nothing to add, nothing to say.
    const NovasConfiguracoes depois = iniciar();
    EXPECT_TRUE(depois.acrescentadas.isEmpty());
    EXPECT_TRUE(depois.falhas.isEmpty());
    EXPECT_TRUE(depois.aviso().isEmpty());
    EXPECT_TRUE(depois.linhasLog().isEmpty());
    EXPECT_EQ(linhasDaTabela(*dtm), tabela);
    EXPECT_TRUE(m.caixas.isEmpty()) << m.ultimo().toStdString();
}

TEST_F(NovasConfiguracoesTeste, oLogDizCadaUmaEOAvisoDizQuantasEQuais)
{
    const NovasConfiguracoes novas = iniciar();
    const QStringList log = novas.linhasLog();
    ASSERT_EQ(log.size(), ausentes.size());
    EXPECT_TRUE(log.contains(QStringLiteral("Configuração nova desta versão acrescentada: \"texto legenda imagem\" (whatsapp) = \"%1\"")
                                 .arg(dtm->getConfig(QStringLiteral("whatsapp"), QStringLiteral("texto legenda imagem")))))
        << log.join(QLatin1Char('\n')).toStdString();
    const QString aviso = novas.aviso();
    EXPECT_TRUE(aviso.startsWith(QStringLiteral("Esta versão trouxe 3 configuração(ões) nova(s)"))) << aviso.toStdString();
    for (const char *nome : {"\"texto legenda imagem\"", "\"campo legenda imagem\"", "\"tutorial novidades\""})
        EXPECT_TRUE(aviso.contains(QString::fromUtf8(nome))) << nome;
    EXPECT_TRUE(aviso.contains(QStringLiteral("não foram alteradas")));

    // A long list names the first ones and counts the rest.
    NovasConfiguracoes muitas;
    for (int i = 1; i <= 11; ++i)
        muitas.acrescentadas << linhaConfig(QStringLiteral("whatsapp"), QStringLiteral("texto %1").arg(i), QStringLiteral("x"));
    EXPECT_TRUE(muitas.aviso().contains(QStringLiteral("\"texto 8\" e mais 3"))) << muitas.aviso().toStdString();
    EXPECT_FALSE(muitas.aviso().contains(QStringLiteral("\"texto 9\"")));
}

// A portable copy keeps its snapshot where the shipped one is: the start's rebuild already has
// every shipped row, and nothing is written.
TEST_F(NovasConfiguracoesTeste, snapshotQueEOProprioPadraoNaoAcrescentaNada)
{
    ASSERT_TRUE(QFile::remove(p.pastas().snapshotConfig()));
    ASSERT_TRUE(QFile::copy(padrao(), p.pastas().snapshotConfig()));
    iniciar(false);
    const QByteArray antes = lerArquivo(p.pastas().snapshotConfig());
    const NovasConfiguracoes novas = neg->acrescentarNovas(p.pastas().snapshotConfig());
    EXPECT_TRUE(novas.acrescentadas.isEmpty());
    EXPECT_TRUE(novas.falhas.isEmpty());
    EXPECT_EQ(lerArquivo(p.pastas().snapshotConfig()), antes);
    EXPECT_EQ(linhasDaTabela(*dtm).size(), enviadas.size());
}

// Nothing of this stops a start: the program goes on with what it has, and the log says why the
// new settings are not there (or are there for this session only).
TEST_F(NovasConfiguracoesTeste, padraoDanificadoOuSnapshotQueNaoGravaSoDeixamAviso)
{
    // A damaged shipped configuration: nothing added, the user's registry as it was.
    const QByteArray enviado = lerArquivo(padrao());
    escreverArquivo(padrao(), QByteArray("isto não é uma configuração ").repeated(100));
    NovasConfiguracoes novas = iniciar();
    EXPECT_TRUE(novas.acrescentadas.isEmpty());
    ASSERT_EQ(novas.falhas.size(), 1);
    EXPECT_TRUE(novas.falhas.first().startsWith(QStringLiteral("As configurações novas desta versão não puderam ser acrescentadas: ")))
        << novas.falhas.first().toStdString();
    EXPECT_TRUE(novas.aviso().isEmpty());
    EXPECT_EQ(linhasDaTabela(*dtm), linhasDoSnapshot(p.pastas().snapshotConfig()));
    EXPECT_EQ(linhasDaTabela(*dtm).size(), linhasDoUsuario);

    // No shipped configuration at all (a copy without one): nothing to say.
    EXPECT_TRUE(neg->acrescentarNovas(QDir(instalados.path()).filePath(QStringLiteral("nenhum.db"))).falhas.isEmpty());

    // The user's snapshot cannot be written: this session has the new settings, the next start
    // adds them again; the log says so each time, the notice is not repeated at every start.
    escreverArquivo(padrao(), enviado);
    const QByteArray snapshotAntes = lerArquivo(p.pastas().snapshotConfig());
    neg->gAbrirDestino = [](const QString &c) { return std::make_unique<SaveFileQueFalha>(c); };
    novas = neg->acrescentarNovas(padrao());
    EXPECT_EQ(nomesAcrescentados(novas).size(), ausentes.size());
    EXPECT_FALSE(novas.guardadas);
    ASSERT_EQ(novas.falhas.size(), 1);
    EXPECT_TRUE(novas.falhas.first().contains(QStringLiteral("serão acrescentadas de novo no próximo início")))
        << novas.falhas.first().toStdString();
    EXPECT_TRUE(novas.aviso().isEmpty());
    EXPECT_FALSE(novas.linhasLog().isEmpty());
    EXPECT_EQ(dtm->getConfig(QStringLiteral("whatsapp"), QStringLiteral("texto legenda imagem")),
              QStringLiteral("Adicione uma legenda"));
    EXPECT_EQ(lerArquivo(p.pastas().snapshotConfig()), snapshotAntes);
    EXPECT_EQ(nomesAcrescentados(iniciar()).size(), ausentes.size());
}

// A database the user may not write (its file is read-only): the start goes on without it, as
// it always did, and the new settings are a warning in the log.
TEST_F(NovasConfiguracoesTeste, bancoSemPermissaoDeGravarNaoParaOInicio)
{
    iniciar(false);
    neg.reset();
    dtm.reset();
    const QString banco = p.pastas().banco();
    comoUsuarioComum({p.executavel.path(), p.atual.path(), instalados.path()}, [&]() {
        ASSERT_TRUE(QFile::setPermissions(banco, QFileDevice::ReadOwner));
        QStringList tratadas;
        Falhas::definirTratador([&tratadas](const QString &texto) { tratadas << texto; });
        NovasConfiguracoes novas;
        EXPECT_NO_THROW(novas = iniciar());
        Falhas::definirTratador(nullptr);
        EXPECT_EQ(tratadas.size(), 1); // the database that could not be opened, told as before
        EXPECT_TRUE(novas.acrescentadas.isEmpty());
        ASSERT_EQ(novas.falhas.size(), 1);
        EXPECT_TRUE(novas.falhas.first().startsWith(QStringLiteral("As configurações novas desta versão não puderam ser acrescentadas")))
            << novas.falhas.first().toStdString();
        EXPECT_TRUE(novas.aviso().isEmpty());
    });
}

// A database that opens but refuses every write: nothing added, nothing half added.
TEST_F(NovasConfiguracoesTeste, bancoQueRecusaGravarNaoAcrescentaNadaPelaMetade)
{
    iniciar(false);
    const QStringList antes = linhasDaTabela(*dtm);
    QSqlQuery q(dtm->fdConnection());
    ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA query_only = ON")));
    NovasConfiguracoes novas;
    EXPECT_NO_THROW(novas = neg->acrescentarNovas(padrao()));
    EXPECT_TRUE(novas.acrescentadas.isEmpty());
    ASSERT_EQ(novas.falhas.size(), 1);
    EXPECT_TRUE(novas.falhas.first().startsWith(QStringLiteral("As configurações novas desta versão não puderam ser acrescentadas")));
    ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA query_only = OFF")));
    EXPECT_EQ(linhasDaTabela(*dtm), antes);
}
