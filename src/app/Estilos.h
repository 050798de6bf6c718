#pragma once

#include <QString>
#include <QStringList>

class QApplication;

// The visual styles carried in the resources ("Windows10" and "Escuro").
namespace Estilos {
QStringList disponiveis();
// False (and the style unchanged) when no style of that name is carried.
bool aplicar(QApplication &aplicacao, const QString &nome);
} // namespace Estilos
