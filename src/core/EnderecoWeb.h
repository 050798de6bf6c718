#pragma once

#include <QString>
#include <QUrl>
#include <functional>

class Mensagens;

// Addresses from the settings (support page, tutorials) go to the desktop, which would open a
// file, run a program's handler or a script just as readily: only web addresses are handed on.
namespace EnderecoWeb {

// True for an http or https address that names a host.
bool ehWeb(const QUrl &url);

// Opens `texto` through `abrir` when it is a web address; otherwise tells the user and opens nothing.
bool abrir(const QString &texto, Mensagens &mensagens, const std::function<bool(const QUrl &)> &abrir);

} // namespace EnderecoWeb
