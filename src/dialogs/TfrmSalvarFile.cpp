#include "dialogs/TfrmSalvarFile.h"

TfrmSalvarFile::TfrmSalvarFile(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmSalvarFile"));
    setWindowTitle(QStringLiteral("Salvar arquivo"));
}
