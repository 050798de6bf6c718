#pragma once

#include <QHash>
#include <QString>

// Puts the shipped configuration snapshot "config.db" into a test's executable folder, with
// some settings changed (category "sistema" or "whatsapp", name → value). Unless given, the web
// client is the practice client and the update server a loopback address where nothing listens,
// so nothing leaves the machine.
void instalarConfiguracao(const QString &pastaExecutavel, const QHash<QString, QString> &sistema,
                          const QHash<QString, QString> &whatsapp = {});

// A loopback address where nothing listens: for tests that must not reach any server.
inline const QString enderecoSemServidor = QStringLiteral("http://127.0.0.1:9/");
