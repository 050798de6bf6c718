#pragma once

#include <QString>

// The configuration registry as operations see it: named settings (click points, recognition
// texts of the web client, addresses). A missing name shows an error box and raises the silent
// abort, so the asking operation stops cleanly.
class Registro
{
public:
    virtual ~Registro() = default;
    virtual QString getConfig(const QString &categoria, const QString &nome) = 0;
};
