#include "app/ArgumentosMotor.h"

namespace ArgumentosMotor {

QStringList switches(bool comoRoot)
{
    QStringList s{QStringLiteral("--force-device-scale-factor=1"), QStringLiteral("--lang=pt-BR"),
                  QStringLiteral("--disable-background-networking"), QStringLiteral("--disable-component-update"),
                  QStringLiteral("--no-first-run")};
    // Chromium refuses to start its sandbox as root; users are never root, so only then is it off.
    if (comoRoot)
        s.append(QStringLiteral("--no-sandbox"));
    return s;
}

QStringList comSwitches(const QStringList &argumentos, bool comoRoot)
{
    QStringList saida = argumentos;
    saida.append(QStringLiteral("--webEngineArgs"));
    saida.append(switches(comoRoot));
    return saida;
}

} // namespace ArgumentosMotor
