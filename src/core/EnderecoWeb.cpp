/*
 * Checks that an address is a web one before giving it to the caller's opener; a refusal shows an
 * error and returns false.
 */
#include "core/EnderecoWeb.h"

#include "core/Mensagens.h"
#include "core/Texto.h"

namespace EnderecoWeb {

bool ehWeb(const QUrl &url)
{
    // QUrl lowercases the scheme, so "HTTPS" passes; an address typed without a scheme fails.
    return url.isValid() && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"))
           && !url.host().isEmpty();
}

bool abrir(const QString &texto, Mensagens &mensagens, const std::function<bool(const QUrl &)> &abrir)
{
    const QUrl url(Texto::aparar(texto), QUrl::StrictMode);
    if (!ehWeb(url)) {
        mensagens.mostrarErro(QStringLiteral("O endereço \"%1\" das configurações não é um endereço da internet (http ou https) e não foi aberto.")
                                  .arg(texto));
        return false;
    }
    return abrir(url);
}

} // namespace EnderecoWeb
