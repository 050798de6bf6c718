#pragma once

#include <QDialog>

// Lista de exclusão
class TfrmListaExclusao : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmListaExclusao(QWidget *parent = nullptr);
};
