#include "app/Estilos.h"

#include <QApplication>
#include <QFile>
#include <QStyleFactory>

// The resources live in a static library: naming them pulls them into the program.
static void iniciarRecursos()
{
    Q_INIT_RESOURCE(recursos);
}

namespace Estilos {

QStringList disponiveis()
{
    return {QStringLiteral("Windows10"), QStringLiteral("Escuro")};
}

bool aplicar(QApplication &aplicacao, const QString &nome)
{
    iniciarRecursos();
    QFile folha(QStringLiteral(":/estilos/%1.qss").arg(nome));
    if (!folha.open(QIODevice::ReadOnly))
        return false;
    if (QStyle *base = QStyleFactory::create(QStringLiteral("Fusion")))
        aplicacao.setStyle(base);
    aplicacao.setStyleSheet(QString::fromUtf8(folha.readAll()));
    return true;
}

} // namespace Estilos
