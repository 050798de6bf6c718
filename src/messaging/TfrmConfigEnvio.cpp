#include "messaging/TfrmConfigEnvio.h"

TfrmConfigEnvio::TfrmConfigEnvio(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmConfigEnvio"));
    setWindowTitle(QStringLiteral("Configurações de envio"));
}
