#include "updates/TfrmUpdateApps.h"

TfrmUpdateApps::TfrmUpdateApps(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmUpdateApps"));
    setWindowTitle(QStringLiteral("Atualização do Pombalestro"));
}
