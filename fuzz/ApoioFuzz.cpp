/*
 * Turns a fuzz target's raw bytes into text, a table or a file on disk. The application and the
 * folder are created on first use and shared by later inputs of the process. A broken rule or a
 * failed write ends in abort(), which the fuzzer sees as a crash.
 */
#include "ApoioFuzz.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace ApoioFuzz {

namespace {
// QCoreApplication keeps using argc and argv for its whole life, so they cannot be locals of
// iniciar().
int argc = 1;
char nomePrograma[] = "fuzz";
char *argv[] = {nomePrograma, nullptr};
} // namespace

void iniciar()
{
    // Never deleted: at exit Qt's own globals are gone before ours, and a late destructor crashes.
    static QCoreApplication *app = nullptr;
    if (!app)
        app = new QCoreApplication(argc, argv);
}

QString utf8(const uint8_t *dados, size_t tamanho)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(dados), static_cast<qsizetype>(tamanho));
}

QString pasta()
{
    static QTemporaryDir dir;
    return dir.path();
}

QString gravarEntrada(const uint8_t *dados, size_t tamanho, const char *nome)
{
    const QString caminho = pasta() + QLatin1Char('/') + QLatin1String(nome);
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || f.write(reinterpret_cast<const char *>(dados), static_cast<qint64>(tamanho)) != qint64(tamanho)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(caminho));
        std::abort();
    }
    return caminho;
}

QList<QStringList> tabela(const QString &texto, int colunas)
{
    QList<QStringList> linhas;
    for (const QString &l : texto.split(QChar(30)))
        linhas.append(l.split(QChar(31)));
    // Even an empty text splits into one row. With 2 columns, "a" becomes the rows ("a", "") and
    // ("", "").
    while (linhas.size() < 2)
        linhas.append(QStringList());
    for (QStringList &l : linhas)
        l.resize(colunas);
    return linhas;
}

void quebrou(const char *regra, const QString &detalhe)
{
    std::fprintf(stderr, "rule broken: %s\n%s\n", regra, detalhe.toUtf8().constData());
    std::abort();
}

} // namespace ApoioFuzz
