#pragma once

#include <QString>
#include <optional>

// The configuration registry as operations see it: named settings (click points, recognition
// texts of the web client, addresses). A missing name shows an error box and raises the silent
// abort, so the asking operation stops cleanly.
class Registro
{
public:
    virtual ~Registro() = default;
    virtual QString getConfig(const QString &categoria, const QString &nome) = 0;
    // For a setting added by a later version, which a configuration kept from an earlier one
    // lacks: no value, and no box, when it is not there.
    virtual std::optional<QString> configSeExistir(const QString &categoria, const QString &nome)
    {
        return getConfig(categoria, nome);
    }
};
