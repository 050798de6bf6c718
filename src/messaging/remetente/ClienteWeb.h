#pragma once

#include <QString>

// Which page counts as the web client a run talks to. Besides the configured client, the
// practice client that the program serves itself counts while it is the page shown, so a
// campaign can be rehearsed with the settings as shipped.
namespace ClienteWeb {

// The practice client's base address; its send address is this plus "/send?phone=".
inline const QString enderecoTreino = QStringLiteral("pombalestro://treino");

// True when `url` is a page of the practice client.
bool ehTreino(const QString &url);

// True when the page at `url` is the configured client's (its host name in the address, case
// and surrounding blanks ignored) or the practice client's.
bool paginaAceita(const QString &url, const QString &hostConfigurado);

// The base address conversations are opened under, without a trailing "/": the practice
// client's for a run that started on it, else the configured one.
QString enderecoDoEnvio(const QString &enderecoConfigurado, bool emTreino);

} // namespace ClienteWeb
