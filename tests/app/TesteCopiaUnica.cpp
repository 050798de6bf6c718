#include "app/ArgumentosPrograma.h"
#include "app/CopiaUnica.h"
#include "support/PastasTemporarias.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
QString trava(const QString &pasta)
{
    return QDir(pasta).filePath(CopiaUnica::nomeTrava());
}

// Runs a later start's hand-over on a thread of its own while this one answers as the open copy.
CopiaUnica::Entrega entregarEmParalelo(const QString &servidor, const QStringList &arquivos, int esperaMs)
{
    CopiaUnica::Entrega resultado = CopiaUnica::Entrega::SemResposta;
    QThread *outra = QThread::create([&]() { resultado = CopiaUnica::entregar(servidor, arquivos, esperaMs); });
    outra->start();
    while (!outra->wait(5))
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    delete outra;
    return resultado;
}
} // namespace

TEST(CopiaUnica, umaCopiaPorPastaDeDadosEPorPastaDeEnvios)
{
    QTemporaryDir raiz;
    const QString dadosA = raiz.filePath(QStringLiteral("dadosA"));
    const QString dadosB = raiz.filePath(QStringLiteral("dadosB"));
    const QString trabalhoX = raiz.filePath(QStringLiteral("x"));
    const QString trabalhoY = raiz.filePath(QStringLiteral("y"));
    for (const QString &p : {trabalhoX, trabalhoY})
        QDir().mkpath(p);

    CopiaUnica aberta(Pastas{dadosA, trabalhoX});
    ASSERT_EQ(aberta.tomar(), CopiaUnica::Inicio::Primeira);
    EXPECT_TRUE(aberta.avisos().isEmpty()) << aberta.avisos().join(QLatin1Char('\n')).toStdString();
    const QString envios = Pastas{dadosA, trabalhoX}.envios();
    EXPECT_EQ(modoDe(dadosA), 0700u);
    EXPECT_EQ(modoDe(envios), 0700u);
    EXPECT_EQ(modoDe(trava(dadosA)), 0600u);
    EXPECT_EQ(modoDe(trava(envios)), 0600u);

    const struct {
        const char *caso;
        Pastas pastas;
        CopiaUnica::Inicio inicio;
        QString servidor;
    } casos[] = {
        {"the same folders", {dadosA, trabalhoX}, CopiaUnica::Inicio::JaAberta, CopiaUnica::servidorDosDados(dadosA)},
        {"the same data folder, another working folder", {dadosA, trabalhoY}, CopiaUnica::Inicio::JaAberta,
         CopiaUnica::servidorDosDados(dadosA)},
        {"the same data folder by another way", {dadosA + QStringLiteral("/../dadosA"), trabalhoY}, CopiaUnica::Inicio::JaAberta,
         CopiaUnica::servidorDosDados(dadosA)},
        {"another data folder on the same run records", {dadosB, trabalhoX}, CopiaUnica::Inicio::JaAberta,
         CopiaUnica::servidorDosEnvios(envios)},
        // The start just refused let go of dadosB's lock when it lost the other one.
        {"folders of their own", {dadosB, trabalhoY}, CopiaUnica::Inicio::Primeira, QString()},
    };
    std::vector<std::unique_ptr<CopiaUnica>> copias;
    for (const auto &c : casos) {
        copias.push_back(std::make_unique<CopiaUnica>(c.pastas));
        EXPECT_EQ(copias.back()->tomar(), c.inicio) << c.caso;
        EXPECT_EQ(copias.back()->servidorDaCopiaAberta(), c.servidor) << c.caso;
    }
}

TEST(CopiaUnica, osSoquetesSaoDoUsuarioEUmPorPasta)
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    const QStringList nomes{CopiaUnica::servidorDosDados(QStringLiteral("/casa/ana/.local/share/Pombalestro")),
                            CopiaUnica::servidorDosDados(QStringLiteral("/opt/pombalestro")),
                            CopiaUnica::servidorDosEnvios(QStringLiteral("/opt/pombalestro")),
                            CopiaUnica::servidorDosEnvios(QStringLiteral("/casa/ana/Documentos/Pombalestro/dados/envios"))};
    for (const QString &n : nomes) {
        EXPECT_EQ(QFileInfo(n).absolutePath(), runtime) << n.toStdString();
        EXPECT_EQ(nomes.count(n), 1) << n.toStdString();
    }
    EXPECT_EQ(CopiaUnica::servidorDosDados(QStringLiteral("/opt/pombalestro/")),
              CopiaUnica::servidorDosDados(QStringLiteral("/opt/pombalestro")));
}

TEST(CopiaUnica, aCopiaAbertaRecebeOsArquivosDeUmaPartidaPosterior)
{
    PastasTemporarias p;
    CopiaUnica aberta(p.pastas());
    ASSERT_EQ(aberta.tomar(), CopiaUnica::Inicio::Primeira);
    // A socket a killed copy left where this one listens.
    const QString servidor = CopiaUnica::servidorDosDados(p.executavel.path());
    {
        const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un endereco{};
        endereco.sun_family = AF_UNIX;
        const QByteArray caminho = QFile::encodeName(servidor);
        ASSERT_LT(caminho.size(), qsizetype(sizeof(endereco.sun_path)));
        std::memcpy(endereco.sun_path, caminho.constData(), size_t(caminho.size()));
        ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr *>(&endereco), sizeof(endereco)), 0);
        ::close(s);
        ASSERT_TRUE(QFileInfo::exists(servidor));
    }
    QList<QStringList> pedidos;
    QObject::connect(&aberta, &CopiaUnica::pedido, [&pedidos](const QStringList &a) { pedidos << a; });
    ASSERT_TRUE(aberta.escutar()) << aberta.avisos().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(modoDe(servidor) & 077, 0u);

    const QStringList arquivos{p.noAtual(QStringLiteral("clientes.csv")), QStringLiteral("/tmp/ação, março.txt")};
    EXPECT_EQ(entregarEmParalelo(servidor, arquivos, 5000), CopiaUnica::Entrega::Entregue);
    EXPECT_EQ(entregarEmParalelo(CopiaUnica::servidorDosEnvios(p.pastas().envios()), {}, 5000),
              CopiaUnica::Entrega::Entregue);
    EXPECT_EQ(pedidos, QList<QStringList>({arquivos, QStringList()}));
}

TEST(CopiaUnica, semCopiaQueRespondaAEntregaDesisteNoPrazo)
{
    QTemporaryDir pasta;
    QElapsedTimer relogio;
    relogio.start();
    EXPECT_EQ(CopiaUnica::entregar(CopiaUnica::servidorDosDados(pasta.path()), {QStringLiteral("/l.csv")}, 300),
              CopiaUnica::Entrega::SemResposta);
    EXPECT_LT(relogio.elapsed(), 3000);
}

TEST(CopiaUnica, pedidos)
{
    const QStringList arquivos{QStringLiteral("/casa/ana/lista \"nova\".csv"), QStringLiteral("/tmp/linha\nquebrada.txt")};
    EXPECT_EQ(CopiaUnica::lerPedido(CopiaUnica::pedidoEmBytes(arquivos)), arquivos);
    EXPECT_TRUE(CopiaUnica::pedidoEmBytes(arquivos).endsWith('\n'));
    EXPECT_EQ(CopiaUnica::pedidoEmBytes(arquivos).count('\n'), 1);
    const struct {
        QByteArray linha;
        std::optional<QStringList> lido;
    } casos[] = {
        {R"({"arquivos":[]})", QStringList()},
        {R"({"arquivos":["relativo.csv","/abs.csv",7,null]})", QStringList{QStringLiteral("/abs.csv")}},
        {R"({"arquivos":"/abs.csv"})", std::nullopt},
        {R"(["/abs.csv"])", std::nullopt},
        {"GET / HTTP/1.1", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &c : casos)
        EXPECT_EQ(CopiaUnica::lerPedido(c.linha), c.lido) << c.linha.constData();
}

TEST(CopiaUnica, oAvisoNomeiaAListaQueSeraAberta)
{
    PastasTemporarias p;
    const QString clientes = p.noAtual(QStringLiteral("clientes.csv"));
    const QString outra = p.noAtual(QStringLiteral("outra.txt"));
    const QString planilha = p.noAtual(QStringLiteral("velha.xls"));
    for (const QString &f : {clientes, outra, planilha})
        escreverArquivo(f, "whatsapp\n5511911111111\n");
    const QString frente = QStringLiteral("O Pombalestro já está aberto. A janela dele vem para a frente.");
    const struct {
        QStringList arquivos;
        QString aviso;
    } casos[] = {
        {{}, frente},
        {{p.noAtual(QStringLiteral("nao-existe.csv"))}, frente},
        {{p.atual.path()}, frente},
        {{clientes}, QStringLiteral("O Pombalestro já está aberto. A lista \"clientes.csv\" vai ser aberta na janela dele.")},
        {{clientes, outra}, QStringLiteral("O Pombalestro já está aberto. A lista \"outra.txt\" vai ser aberta na janela dele.")},
        {{clientes, planilha, outra},
         QStringLiteral("O Pombalestro já está aberto. A lista \"clientes.csv\" vai ser aberta na janela dele.")},
    };
    for (const auto &c : casos)
        EXPECT_EQ(CopiaUnica::avisoJaAberta(c.arquivos), c.aviso) << c.arquivos.join(QLatin1Char(',')).toStdString();
}

TEST(ArgumentosPrograma, osArquivosDadosNaLinhaDeComando)
{
    const QString inicial = QStringLiteral("/casa/ana/campanhas");
    const struct {
        QStringList argumentos;
        QStringList arquivos;
    } casos[] = {
        {{QStringLiteral("pombalestro")}, {}},
        {{QStringLiteral("pombalestro"), QStringLiteral("clientes.csv")}, {QStringLiteral("/casa/ana/campanhas/clientes.csv")}},
        {{QStringLiteral("pombalestro"), QStringLiteral("../listas/./a.txt"), QStringLiteral("/tmp/b.csv")},
         {QStringLiteral("/casa/ana/listas/a.txt"), QStringLiteral("/tmp/b.csv")}},
        {{QStringLiteral("pombalestro"), QStringLiteral("file:///tmp/com%20espa%C3%A7o.csv"), QStringLiteral("https://x.com/l.csv")},
         {QStringLiteral("/tmp/com espaço.csv")}},
        {{QStringLiteral("pombalestro"), QStringLiteral("--verbose"), QStringLiteral("a.csv"), QStringLiteral("--webEngineArgs"),
          QStringLiteral("--lang=pt-BR"), QStringLiteral("depois.csv")},
         {QStringLiteral("/casa/ana/campanhas/a.csv")}},
    };
    for (const auto &c : casos)
        EXPECT_EQ(ArgumentosPrograma::arquivos(c.argumentos, inicial), c.arquivos) << c.argumentos.join(QLatin1Char(' ')).toStdString();
}
