#include "dialogs/TfrmFileSelect.h"

TfrmFileSelect::TfrmFileSelect(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmFileSelect"));
    setWindowTitle(QStringLiteral("Selecionar arquivo"));
}
