#include "dialogs/TfrmInput.h"

TfrmInput::TfrmInput(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmInput"));
    setWindowTitle(QStringLiteral("Visualizar texto"));
}
