#include "messaging/remetente/ClienteWeb.h"

#include "core/Texto.h"

#include <QUrl>

namespace ClienteWeb {

bool ehTreino(const QString &url)
{
    const QUrl endereco(Texto::aparar(url));
    const QUrl treino(enderecoTreino);
    return endereco.scheme().compare(treino.scheme(), Qt::CaseInsensitive) == 0
        && endereco.host().compare(treino.host(), Qt::CaseInsensitive) == 0;
}

bool paginaAceita(const QString &url, const QString &hostConfigurado)
{
    if (ehTreino(url))
        return true;
    return Texto::minusculas(url).contains(Texto::minusculas(Texto::aparar(hostConfigurado)));
}

QString enderecoDoEnvio(const QString &enderecoConfigurado, bool emTreino)
{
    QString endereco = emTreino ? enderecoTreino : Texto::aparar(enderecoConfigurado);
    while (endereco.endsWith(QLatin1Char('/')))
        endereco.chop(1);
    return endereco;
}

} // namespace ClienteWeb
