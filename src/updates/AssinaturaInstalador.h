#pragma once

#include <QByteArray>
#include <QString>

// The installer runs only when it carries the maker's Ed25519 signature.
namespace AssinaturaInstalador {

// The public key from its 64 hex digits; empty when malformed.
QByteArray chaveDeHex(const QString &hex);
// A detached signature as published: 64 raw bytes or 128 hex digits (blanks around ignored).
QByteArray assinaturaDe(const QByteArray &publicada);
// True only for a well-formed key and signature that verify over the whole file.
bool verificarArquivo(const QString &caminho, const QByteArray &assinatura, const QByteArray &chave);
bool verificar(const QByteArray &dados, const QByteArray &assinatura, const QByteArray &chave);

} // namespace AssinaturaInstalador
