#include "app/Disposicao.h"
#include "core/ArquivosPrivados.h"
#include "support/PastasTemporarias.h"
#include "support/UsuarioComum.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using Disposicao::Tipo;

namespace {
// The umask a test sets, put back afterwards.
class Mascara
{
public:
    explicit Mascara(mode_t m) : m_antes(::umask(m)) {}
    ~Mascara() { ::umask(m_antes); }

private:
    mode_t m_antes;
};

// A machine in a temporary folder: an installation prefix (bin/ and the installed files) and a
// home folder with its data and documents folders.
class Maquina
{
public:
    Maquina()
    {
        for (const QString &p : {bin(), casa(), outra()})
            QDir().mkpath(p);
    }
    QString em(const QString &nome) const { return raiz.filePath(nome); }
    QString bin() const { return em(QStringLiteral("prefixo/bin")); }
    QString instalados() const { return Disposicao::pastaInstalados(bin()); }
    QString casa() const { return em(QStringLiteral("casa")); }
    QString outra() const { return em(QStringLiteral("campanhas")); }
    QString dadosUsuario() const { return em(QStringLiteral("casa/.local/share/Pombalestro")); }
    QString documentos() const { return em(QStringLiteral("casa/Documentos/Pombalestro")); }
    void instalar(const QByteArray &config) { escreverArquivo(QDir(instalados()).filePath(QStringLiteral("config.db")), config); }
    Disposicao::Ambiente ambiente(const QString &atual) const
    {
        return {bin(), atual, casa(), em(QStringLiteral("casa/.local/share")), em(QStringLiteral("casa/Documentos"))};
    }

    QTemporaryDir raiz;
};
} // namespace

struct CasoDisposicao
{
    const char *nome;
    bool instalado;          // the installation's files sit in share/pombalestro
    const char *beiraExecutavel; // a file already beside the executable, or nullptr
    Tipo esperado;
};

class Escolha : public ::testing::TestWithParam<CasoDisposicao>
{
};

TEST_P(Escolha, pelaPastaDoExecutavelEPelosArquivosInstalados)
{
    const CasoDisposicao &c = GetParam();
    Maquina m;
    if (c.instalado)
        m.instalar("config instalada");
    if (c.beiraExecutavel)
        escreverArquivo(QDir(m.bin()).filePath(QString::fromLatin1(c.beiraExecutavel)), "meus dados");
    const Disposicao::Escolha e = Disposicao::escolher(m.ambiente(m.outra()));
    EXPECT_EQ(e.tipo, c.esperado);
    if (c.esperado == Tipo::Portatil) {
        EXPECT_EQ(e.pastas.executavel, m.bin());
        EXPECT_EQ(e.pastas.atual, m.outra());
    } else {
        EXPECT_EQ(e.pastas.executavel, m.dadosUsuario());
        EXPECT_EQ(e.pastas.atual, m.outra());
        EXPECT_EQ(e.instalados, m.instalados());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Escolha,
    ::testing::Values(
        // A copy built or unpacked anywhere the user may write: everything beside it, as always.
        CasoDisposicao{"portatilNovo", false, nullptr, Tipo::Portatil},
        CasoDisposicao{"portatilComBanco", false, "korutils.bd", Tipo::Portatil},
        // Installed from the package: an administrator may write into bin/, yet it is no portable copy.
        CasoDisposicao{"instaladoGravavelPeloAdministrador", true, nullptr, Tipo::Instalada},
        // A portable copy that was already in use beside an installation stays as it was.
        CasoDisposicao{"portatilExistenteComBanco", true, "korutils.bd", Tipo::Portatil},
        CasoDisposicao{"portatilExistenteComSnapshot", true, "config.db", Tipo::Portatil}),
    [](const ::testing::TestParamInfo<CasoDisposicao> &info) { return std::string(info.param.nome); });

TEST(Disposicao, pastaDoExecutavelSomenteLeituraUsaAPastaDeDadosDoUsuario)
{
    Maquina m;
    // A portable copy on a read-only folder: its own snapshot seeds the user's data folder.
    escreverArquivo(QDir(m.bin()).filePath(QStringLiteral("config.db")), "config ao lado");
    comoUsuarioComum({m.raiz.path()}, [&]() {
        QFile::setPermissions(m.bin(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        const Disposicao::Escolha e = Disposicao::escolher(m.ambiente(m.outra()));
        EXPECT_EQ(e.tipo, Tipo::Instalada);
        EXPECT_EQ(e.pastas.executavel, m.dadosUsuario());
        EXPECT_EQ(e.instalados, m.bin());
        Disposicao::preparar(e);
        EXPECT_EQ(lerArquivo(e.pastas.snapshotConfig()), QByteArray("config ao lado"));
        // Not even a marker lands beside the executable.
        EXPECT_EQ(QDir(m.bin()).entryList(QDir::Files), QStringList{QStringLiteral("config.db")});
        QFile::setPermissions(m.bin(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    });
}

TEST(Disposicao, primeiroInicioInstaladoSemeiaPrivadoEOsSeguintesGuardamAsMudancas)
{
    Mascara m022(022);
    Maquina m;
    m.instalar("config instalada");
    QFile::setPermissions(QDir(m.instalados()).filePath(QStringLiteral("config.db")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    const Disposicao::Escolha e = Disposicao::escolher(m.ambiente(m.outra()));
    ASSERT_EQ(e.tipo, Tipo::Instalada);
    Disposicao::preparar(e);
    EXPECT_EQ(modoDe(m.dadosUsuario()), 0700u);
    EXPECT_EQ(lerArquivo(e.pastas.snapshotConfig()), QByteArray("config instalada"));
    EXPECT_EQ(modoDe(e.pastas.snapshotConfig()), 0600u);
    // Nothing was shipped for the tips: nothing is made up for them.
    EXPECT_FALSE(QFileInfo::exists(e.pastas.arquivoDicas()));
    // A start from a folder of the user's choice works there and leaves that folder's rights alone.
    EXPECT_EQ(modoDe(m.outra()), 0755u);

    // The user changes the settings; a newer package ships other ones: the user's stay.
    escreverArquivo(e.pastas.snapshotConfig(), "config do usuário");
    m.instalar("config nova");
    Disposicao::preparar(Disposicao::escolher(m.ambiente(m.outra())));
    EXPECT_EQ(lerArquivo(e.pastas.snapshotConfig()), QByteArray("config do usuário"));
}

TEST(Disposicao, inicioPeloMenuTrabalhaNosDocumentos)
{
    Mascara m022(022);
    Maquina m;
    m.instalar("config instalada");
    // From the desktop menu the current folder is the home folder; some launchers use "/".
    for (const QString &atual : {m.casa(), m.casa() + QStringLiteral("/."), QStringLiteral("/")}) {
        const Disposicao::Escolha e = Disposicao::escolher(m.ambiente(atual));
        EXPECT_EQ(e.pastas.atual, m.documentos()) << atual.toStdString();
        Disposicao::preparar(e);
        EXPECT_EQ(modoDe(m.documentos()), 0700u);
    }
    // A current folder the user may not write is no place for "dados" either.
    comoUsuarioComum({m.raiz.path()}, [&]() {
        QFile::setPermissions(m.outra(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        EXPECT_EQ(Disposicao::escolher(m.ambiente(m.outra())).pastas.atual, m.documentos());
        QFile::setPermissions(m.outra(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    });
    // A portable copy keeps the current folder, whatever it is.
    QFile::remove(QDir(m.instalados()).filePath(QStringLiteral("config.db")));
    EXPECT_EQ(Disposicao::escolher(m.ambiente(m.casa())).pastas.atual, m.casa());
}

TEST(Disposicao, arquivosAbertosDeVersoesAnterioresFicamSoDoUsuario)
{
    Mascara m022(022);
    Maquina m;
    const Disposicao::Escolha e = Disposicao::escolher(m.ambiente(m.outra()));
    ASSERT_EQ(e.tipo, Tipo::Portatil);
    const Pastas &p = e.pastas;
    for (const QString &arquivo : {p.banco(), p.snapshotConfig(), p.arquivoDicas()})
        escreverArquivo(arquivo, "x");
    for (const QString &pasta : {p.perfilNavegador(), p.exportacoes(), p.listas()})
        QDir().mkpath(pasta);
    ASSERT_EQ(modoDe(p.banco()), 0644u);
    Disposicao::preparar(e);
    for (const QString &arquivo : {p.banco(), p.snapshotConfig(), p.arquivoDicas()})
        EXPECT_EQ(modoDe(arquivo), 0600u) << arquivo.toStdString();
    for (const QString &pasta : {p.perfilNavegador(), p.exportacoes(), p.exclusoes(), p.noAtual(QStringLiteral("dados"))})
        EXPECT_EQ(modoDe(pasta), 0700u) << pasta.toStdString();
    // The portable copy's own folder is the user's business.
    EXPECT_EQ(modoDe(m.bin()), 0755u);
}

TEST(ArquivosPrivados, mascaraPrivadaValeParaTudoQueOProcessoCria)
{
    Mascara m022(022);
    Maquina m;
    EXPECT_EQ(ArquivosPrivados::usarMascaraPrivada(), 022u);
    const QString arquivo = m.em(QStringLiteral("lista.csv"));
    escreverArquivo(arquivo, "whatsapp");
    QDir().mkpath(m.em(QStringLiteral("dados/envios")));
    EXPECT_EQ(modoDe(arquivo), 0600u);
    EXPECT_EQ(modoDe(m.em(QStringLiteral("dados"))), 0700u);
    EXPECT_EQ(modoDe(m.em(QStringLiteral("dados/envios"))), 0700u);
}
