/*
 * Puts the runtime's files beside the executable and creates the working folders.
 * prepararRuntime() unpacks the zip package when the library or the marker is absent. Unpacking
 * doesn't write the marker on its own account: that is gravarMarcador()'s work, and while neither
 * it nor the package has supplied one, each call to prepararRuntime() unpacks again.
 */
#include "app/ArquivosRuntime.h"

#include "core/ArquivoTexto.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <zip.h>

namespace ArquivosRuntime {

bool precisaDesempacotar(const Pastas &pastas)
{
    return !(QFileInfo::exists(pastas.noExecutavel(bibliotecaRuntime)) && QFileInfo::exists(pastas.noExecutavel(marcador)));
}

namespace {
// Only plain relative names stay inside the destination.
bool nomeSeguro(const QString &nome)
{
    // The colon test refuses drive prefixes such as "C:x", which have no leading slash.
    if (nome.isEmpty() || nome.startsWith(QLatin1Char('/')) || nome.startsWith(QLatin1Char('\\')) || nome.contains(QLatin1Char(':')))
        return false;
    // Whole parts are compared, so "a..b" passes, while "a/../b" is refused even though it would
    // stay inside.
    const QStringList partes = QString(nome).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
    for (const QString &p : partes) {
        if (p == QLatin1String(".."))
            return false;
    }
    return true;
}
} // namespace

int desempacotar(const Pastas &pastas)
{
    int erro = 0;
    zip_t *arquivo = zip_open(QFile::encodeName(pastas.noExecutavel(pacote)).constData(), ZIP_RDONLY, &erro);
    if (!arquivo)
        return 0;
    int gravados = 0;
    const QDir destino(pastas.executavel);
    const zip_int64_t total = zip_get_num_entries(arquivo, 0);
    for (zip_int64_t i = 0; i < total; ++i) {
        zip_stat_t info;
        zip_stat_init(&info);
        if (zip_stat_index(arquivo, static_cast<zip_uint64_t>(i), 0, &info) != 0 || !info.name)
            continue;
        // With slashes unified, a folder entry stored as "x\" is also recognised by its ending
        // below.
        const QString nome = QString::fromUtf8(info.name).replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (!nomeSeguro(nome))
            continue;
        const QString caminho = destino.filePath(nome);
        if (nome.endsWith(QLatin1Char('/'))) {
            destino.mkpath(nome);
            continue;
        }
        destino.mkpath(QFileInfo(caminho).path());
        zip_file_t *entrada = zip_fopen_index(arquivo, static_cast<zip_uint64_t>(i), 0);
        if (!entrada)
            continue;
        // QSaveFile writes to a temporary file and replaces the target only on commit, so an entry
        // that fails halfway leaves the existing file as it was.
        QSaveFile saida(caminho);
        // Unbuffered, so that a full disk fails the write itself and never a commit that reports success.
        bool ok = saida.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        char buffer[64 * 1024];
        while (ok) {
            const zip_int64_t lidos = zip_fread(entrada, buffer, sizeof buffer);
            if (lidos < 0) {
                ok = false;
                break;
            }
            if (lidos == 0)
                break;
            // A short write counts as failure and ends the loop, which leads to cancelWriting().
            ok = saida.write(buffer, lidos) == lidos;
        }
        zip_fclose(entrada);
        if (ok && saida.commit())
            ++gravados;
        else
            saida.cancelWriting();
    }
    // The archive was only read, so it is closed by discarding, with nothing written back.
    zip_discard(arquivo);
    return gravados;
}

void prepararRuntime(const Pastas &pastas)
{
    if (precisaDesempacotar(pastas))
        desempacotar(pastas);
}

void gravarMarcador(const Pastas &pastas)
{
    ArquivoTexto::gravarAnsi(pastas.noExecutavel(marcador), QStringLiteral("versão Chromium\r\n"));
}

void criarPastasTrabalho(const Pastas &pastas)
{
    QDir atual(pastas.atual);
    // The parent comes first because mkdir() creates a single level and would fail for
    // "dados/listas" without "dados".
    for (const char *nome : {"dados", "dados/listas", "dados/mensagens"}) {
        const QString pasta = QString::fromLatin1(nome);
        if (!QFileInfo(atual.filePath(pasta)).isDir())
            atual.mkdir(pasta);
    }
}

} // namespace ArquivosRuntime
