/*
 * Loads tab-separated lines of category, name and value into the registry, skipping comments and
 * blank lines.
 */
#include "support/RegistroPadrao.h"

#include "support/RegistroFalso.h"

#include <QFile>
#include <gtest/gtest.h>

void preencherConfigPadrao(RegistroFalso &registro)
{
    QFile arquivo(QStringLiteral(POMBALESTRO_CONFIG_TEXTO));
    // A failure returns from this function only, so the calling test continues with nothing filled
    // in.
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(arquivo.readAll());
    for (const QString &linha : texto.split(QLatin1Char('\n'))) {
        if (linha.startsWith(QLatin1Char('#')) || linha.trimmed().isEmpty())
            continue;
        const QStringList campos = linha.split(QLatin1Char('\t'));
        if (campos.size() >= 3)
            registro.definir(campos.at(0), campos.at(1), campos.at(2));
    }
}
