#pragma once

#include "core/AbortoSilencioso.h"
#include "core/Registro.h"

#include <QHash>
#include <QStringList>

// Settings for tests; a missing one aborts silently, as the real registry does after its box.
class RegistroFalso : public Registro
{
public:
    QString getConfig(const QString &categoria, const QString &nome) override
    {
        pedidos << categoria + QLatin1Char('/') + nome;
        const auto it = valores.constFind(categoria + QLatin1Char('/') + nome);
        if (it == valores.constEnd())
            abortarSilenciosamente();
        return *it;
    }
    void definir(const QString &categoria, const QString &nome, const QString &valor)
    {
        valores.insert(categoria + QLatin1Char('/') + nome, valor);
    }

    QHash<QString, QString> valores;
    QStringList pedidos;
};
