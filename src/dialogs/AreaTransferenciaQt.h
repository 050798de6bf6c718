/*
 * Gives the core's clipboard interface a Qt implementation that holds no state itself.
 */
#pragma once

#include "core/AreaTransferencia.h"

// The desktop's clipboard.
class AreaTransferenciaQt : public AreaTransferencia
{
public:
    QString texto() const override;
    void setTexto(const QString &texto) override;
    QImage imagem() const override;
    void setImagem(const QImage &imagem) override;
};
