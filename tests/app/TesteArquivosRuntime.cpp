/*
 * Runs the unpacking of the runtime package, the working folders, the engine's arguments and the
 * planning of dropped files against throwaway folders on disk. PastasTemporarias gives a test one
 * folder for the executable and another as the current folder; the test fills them with criarZip
 * or escreverArquivo, makes its calls and reads the result back from disk. The calls have an
 * order: prepararRuntime unpacks but leaves the marker out, so precisaDesempacotar answers true
 * until gravarMarcador has run as well.
 */
#include "app/ArgumentosMotor.h"
#include "app/ArquivosRuntime.h"
#include "app/ArquivosSoltos.h"
#include "support/ImpressaoQt.h"
#include "support/PastasTemporarias.h"

#include <QDir>
#include <QFileInfo>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <zip.h>

namespace {
// A real zip archive with the given entries (name → contents).
void criarZip(const QString &caminho, const QList<QPair<QString, QByteArray>> &entradas)
{
    int erro = 0;
    // ZIP_TRUNCATE drops whatever is at the path, so a test can replace a damaged emb.zip; without
    // it libzip would try to read the old bytes as an archive and fail to open.
    zip_t *z = zip_open(QFile::encodeName(caminho).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
    ASSERT_NE(z, nullptr);
    for (const auto &e : entradas) {
        // libzip reads the bytes at zip_close, so they are copied to the heap. The last argument
        // of zip_source_buffer hands the copy over to be released with free, which is why it comes
        // from malloc. The extra byte keeps the request above zero for an empty entry.
        auto *dados = static_cast<char *>(malloc(static_cast<size_t>(e.second.size()) + 1));
        memcpy(dados, e.second.constData(), static_cast<size_t>(e.second.size()));
        zip_source_t *fonte = zip_source_buffer(z, dados, static_cast<zip_uint64_t>(e.second.size()), 1);
        ASSERT_GE(zip_file_add(z, e.first.toUtf8().constData(), fonte, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8), 0);
    }
    // The archive reaches the disk here; before this call the entries are just queued.
    ASSERT_EQ(zip_close(z), 0);
}
} // namespace

TEST(ArquivosRuntime, primeiraExecucaoSoComOPacote)
{
    PastasTemporarias p;
    criarZip(p.noExecutavel(QStringLiteral("emb.zip")),
             {{QStringLiteral("libcef.dll"), "runtime"}, {QStringLiteral("locales/pt-BR.pak"), "pak"}});
    EXPECT_TRUE(ArquivosRuntime::precisaDesempacotar(p.pastas()));
    ArquivosRuntime::prepararRuntime(p.pastas());
    EXPECT_EQ(lerArquivo(p.noExecutavel(QStringLiteral("libcef.dll"))), QByteArray("runtime"));
    // The zip has no entry for "locales" itself, so unpacking has to create the folder on the way
    // to the file.
    EXPECT_EQ(lerArquivo(p.noExecutavel(QStringLiteral("locales/pt-BR.pak"))), QByteArray("pak"));
    // The marker comes at window creation; until then the package is still due.
    EXPECT_TRUE(ArquivosRuntime::precisaDesempacotar(p.pastas()));
    ArquivosRuntime::gravarMarcador(p.pastas());
    // The marker is compared byte for byte: \xE3 is "ã" in Latin-1 and the line ends in CR LF.
    // Text saved as UTF-8 would hold C3 A3 there and fail.
    EXPECT_EQ(lerArquivo(p.noExecutavel(QStringLiteral("97.txt"))), QByteArray("vers\xE3o Chromium\r\n"));
    EXPECT_FALSE(ArquivosRuntime::precisaDesempacotar(p.pastas()));
}

TEST(ArquivosRuntime, faltandoMarcadorOuBibliotecaDesempacotaDeNovo)
{
    PastasTemporarias p;
    criarZip(p.noExecutavel(QStringLiteral("emb.zip")), {{QStringLiteral("libcef.dll"), "nova"}});
    // A marker without the library does not count as unpacked.
    escreverArquivo(p.noExecutavel(QStringLiteral("97.txt")), "x");
    EXPECT_TRUE(ArquivosRuntime::precisaDesempacotar(p.pastas()));
    ArquivosRuntime::prepararRuntime(p.pastas());
    EXPECT_EQ(lerArquivo(p.noExecutavel(QStringLiteral("libcef.dll"))), QByteArray("nova"));

    // The opposite case: the library is there but the marker is gone. Unpacking has to overwrite,
    // so "velha" becomes "nova".
    QFile::remove(p.noExecutavel(QStringLiteral("97.txt")));
    escreverArquivo(p.noExecutavel(QStringLiteral("libcef.dll")), "velha");
    ArquivosRuntime::prepararRuntime(p.pastas());
    EXPECT_EQ(lerArquivo(p.noExecutavel(QStringLiteral("libcef.dll"))), QByteArray("nova"));
}

TEST(ArquivosRuntime, pacoteAusenteDanificadoOuMaliciosoNaoDerruba)
{
    PastasTemporarias p;
    // The result is the number of files written; a missing package gives 0 and no exception.
    EXPECT_EQ(ArquivosRuntime::desempacotar(p.pastas()), 0);
    // The first four bytes are a valid zip signature, but no central directory follows, so a check
    // of the signature alone would be fooled.
    escreverArquivo(p.noExecutavel(QStringLiteral("emb.zip")), QByteArray("PK\x03\x04") + QByteArray(" isto não é um zip"));
    EXPECT_EQ(ArquivosRuntime::desempacotar(p.pastas()), 0);
    // Entries that would land outside the executable folder are skipped.
    criarZip(p.noExecutavel(QStringLiteral("emb.zip")),
             {{QStringLiteral("../fora.txt"), "x"}, {QStringLiteral("/tmp/absoluto.txt"), "x"}, {QStringLiteral("ok.txt"), "y"}});
    // Of three entries just ok.txt counts, and the two skipped ones do not stop it from being
    // unpacked.
    EXPECT_EQ(ArquivosRuntime::desempacotar(p.pastas()), 1);
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(p.executavel.path() + QStringLiteral("/../fora.txt")).absoluteFilePath()));
    EXPECT_EQ(lerArquivo(p.noExecutavel(QStringLiteral("ok.txt"))), QByteArray("y"));
}

TEST(ArquivosRuntime, pastasDeTrabalhoNaPastaAtual)
{
    PastasTemporarias p;
    ArquivosRuntime::criarPastasTrabalho(p.pastas());
    for (const char *pasta : {"dados", "dados/listas", "dados/mensagens"})
        EXPECT_TRUE(QFileInfo(p.noAtual(QString::fromLatin1(pasta))).isDir()) << pasta;
    EXPECT_FALSE(QFileInfo::exists(p.noExecutavel(QStringLiteral("dados"))));
    // Already there: left alone, contents kept.
    escreverArquivo(p.noAtual(QStringLiteral("dados/listas/lista.csv")), "whatsapp");
    ArquivosRuntime::criarPastasTrabalho(p.pastas());
    EXPECT_EQ(lerArquivo(p.noAtual(QStringLiteral("dados/listas/lista.csv"))), QByteArray("whatsapp"));
}

TEST(ArquivosRuntime, arquivoChamadoDadosFazACriacaoFalharEmSilencio)
{
    PastasTemporarias p;
    // A plain file holding the name makes the creation of the folder fail. The call must return
    // normally and leave the file's contents as they were.
    escreverArquivo(p.noAtual(QStringLiteral("dados")), "um arquivo");
    ArquivosRuntime::criarPastasTrabalho(p.pastas());
    EXPECT_TRUE(QFileInfo(p.noAtual(QStringLiteral("dados"))).isFile());
    EXPECT_EQ(lerArquivo(p.noAtual(QStringLiteral("dados"))), QByteArray("um arquivo"));
}

TEST(ArquivosRuntime, pastaDoExecutavelSemEscritaNaoDerruba)
{
    PastasTemporarias p;
    // A folder below a plain file can be written by nobody, root included.
    escreverArquivo(p.noAtual(QStringLiteral("arquivo")), "x");
    // The first path is the executable's folder, here below a plain file; the second is an
    // ordinary current folder.
    const Pastas pastas{p.noAtual(QStringLiteral("arquivo/exe")), p.atual.path()};
    ArquivosRuntime::gravarMarcador(pastas);
    ArquivosRuntime::prepararRuntime(pastas);
    EXPECT_FALSE(QFileInfo::exists(pastas.noExecutavel(QStringLiteral("97.txt"))));
}

TEST(ArgumentosMotor, escalaUmLocalidadeESandboxSoComoRoot)
{
    // The program name stays first, as Qt expects, and --webEngineArgs comes before the switches
    // because Qt WebEngine hands what follows it to Chromium. The flag says whether the user is
    // root: Chromium does not start as root with its sandbox on.
    const QStringList usuario = ArgumentosMotor::comSwitches({QStringLiteral("pombalestro")}, false);
    EXPECT_EQ(usuario.first(), QStringLiteral("pombalestro"));
    EXPECT_EQ(usuario.at(1), QStringLiteral("--webEngineArgs"));
    EXPECT_TRUE(usuario.contains(QStringLiteral("--force-device-scale-factor=1")));
    EXPECT_TRUE(usuario.contains(QStringLiteral("--lang=pt-BR")));
    EXPECT_FALSE(usuario.contains(QStringLiteral("--no-sandbox")));
    EXPECT_TRUE(ArgumentosMotor::switches(true).contains(QStringLiteral("--no-sandbox")));
}

TEST(ArquivosSoltos, ordemFaltantesEPlanilha)
{
    const QStringList existentes{"/l/a.csv", "/l/b.txt", "/l/lista.XLS", "/l/c.xlsx", "/l/d.csv", "/l/e.ods", "/l/f.xls"};
    auto existe = [&](const QString &c) { return existentes.contains(c); };
    // Paths are trimmed, missing ones dropped and the order kept. In the last case a.csv is taken,
    // f.xls raises the flag and ends the walk, so d.csv is left out although it exists. The
    // upper-case XLS shows that the extension is compared without regard to case.
    const struct { QStringList soltos; QStringList importar; bool planilha; } casos[] = {
        {{" /l/a.csv ", "/l/sumiu.csv", "/l/b.txt"}, {"/l/a.csv", "/l/b.txt"}, false},
        // Workbooks the list reader opens go to the import; the old binary ones stop the drop.
        {{"/l/c.xlsx", "/l/e.ods"}, {"/l/c.xlsx", "/l/e.ods"}, false},
        {{"/l/lista.XLS"}, {}, true},
        {{"/l/a.csv", "/l/f.xls", "/l/d.csv"}, {"/l/a.csv"}, true},
    };
    for (const auto &c : casos) {
        const PlanoSoltura plano = ArquivosSoltos::planejar(c.soltos, existe);
        EXPECT_EQ(plano.importar, c.importar) << c.soltos.join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(plano.planilhaEncontrada, c.planilha);
    }
}

// Only regular files are taken from a drop: reading a pipe would wait forever, and a folder,
// a socket or a device is no list.
TEST(ArquivosSoltos, soArquivosComunsContam)
{
    PastasTemporarias p;
    const QString lista = p.noAtual(QStringLiteral("lista.csv"));
    QFile f(lista);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("whatsapp\n5511999990000\n");
    f.close();
    // A link to a regular file counts as one and is listed under its own path. The names made here
    // all end in .csv, so the kind of file has to decide, not the extension.
    const QString atalho = p.noAtual(QStringLiteral("atalho.csv"));
    ASSERT_TRUE(QFile::link(lista, atalho));
    const QString pasta = p.noAtual(QStringLiteral("pasta.csv"));
    ASSERT_TRUE(QDir().mkpath(pasta));
    const QString fila = p.noAtual(QStringLiteral("fila.csv"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fila).constData(), 0600), 0);
    const QString soquete = p.noAtual(QStringLiteral("soquete.csv"));
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(s, 0);
    sockaddr_un endereco{};
    endereco.sun_family = AF_UNIX;
    const QByteArray nome = QFile::encodeName(soquete);
    // The strict comparison leaves room for the closing zero byte, which the zeroed structure
    // already holds.
    ASSERT_LT(static_cast<size_t>(nome.size()), sizeof(endereco.sun_path));
    std::memcpy(endereco.sun_path, nome.constData(), static_cast<size_t>(nome.size()));
    // Binding is what makes the socket appear as a file in the folder.
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr *>(&endereco), sizeof(endereco)), 0);

    const PlanoSoltura plano = ArquivosSoltos::planejar(
        {pasta, fila, soquete, QStringLiteral("/dev/null"), lista, atalho, fila}, ArquivosSoltos::ehArquivoComum);
    ::close(s);
    EXPECT_EQ(plano.importar, (QStringList{lista, atalho}));
    // The final file is the last one accepted, the link, not the pipe that was dropped last.
    EXPECT_EQ(plano.arquivoFinal(), atalho);
    EXPECT_FALSE(plano.planilhaEncontrada);
}
