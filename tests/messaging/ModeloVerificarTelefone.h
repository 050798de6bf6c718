#pragma once

#include <QString>

// The number formatting rules as plain text operations: the model the fast version is held to.
QString verificarTelefonePlano(const QString &telefone);
