/*
 * Declares a settings dialog built with an optional parent widget.
 */
#pragma once

#include <QDialog>

// Configurações de envio
class TfrmConfigEnvio : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmConfigEnvio(QWidget *parent = nullptr);
};
