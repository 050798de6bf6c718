#include "lists/TfrmListaExclusao.h"

TfrmListaExclusao::TfrmListaExclusao(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmListaExclusao"));
    setWindowTitle(QStringLiteral("Lista de exclusão"));
}
