// Replays inputs through a fuzz target without libFuzzer, so that the normal build (any
// compiler) runs every target over its seed corpus as a quick test. Arguments are files or
// folders of files.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho);

namespace {
bool reproduzir(const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(caminho));
        return false;
    }
    const QByteArray bytes = f.readAll();
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.constData()), static_cast<size_t>(bytes.size()));
    return true;
}
} // namespace

int main(int argc, char **argv)
{
    int entradas = 0;
    bool ok = true;
    for (int i = 1; i < argc; ++i) {
        const QString argumento = QFile::decodeName(argv[i]);
        if (QFileInfo(argumento).isDir()) {
            for (const QFileInfo &arquivo : QDir(argumento).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
                ok = reproduzir(arquivo.filePath()) && ok;
                ++entradas;
            }
        } else {
            ok = reproduzir(argumento) && ok;
            ++entradas;
        }
    }
    std::printf("%d inputs replayed\n", entradas);
    return ok && entradas > 0 ? 0 : 1;
}
