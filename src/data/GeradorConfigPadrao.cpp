#include "core/AbortoSilencioso.h"
#include "data/ArquivoConfig.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

// Build step: turns the text source of the shipped configuration into the snapshot "config.db".
// A malformed source stops the build with the line at fault.
int main(int argc, char **argv)
{
    QCoreApplication aplicacao(argc, argv);
    const QStringList argumentos = QCoreApplication::arguments();
    if (argumentos.size() != 3) {
        std::fprintf(stderr, "uso: %s <texto da configuração> <config.db>\n", argv[0]);
        return 2;
    }
    QFile fonte(argumentos.at(1));
    if (!fonte.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(argumentos.at(1)), qPrintable(fonte.errorString()));
        return 1;
    }
    try {
        const auto linhas = ArquivoConfig::lerTextoPadrao(QString::fromUtf8(fonte.readAll()));
        ArquivoConfig::gravar(argumentos.at(2), linhas);
    } catch (const Falha &falha) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(argumentos.at(1)), qPrintable(falha.mensagem()));
        return 1;
    }
    return 0;
}
