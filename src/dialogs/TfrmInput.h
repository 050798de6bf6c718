#pragma once

#include <QDialog>

// Visualizar texto
class TfrmInput : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmInput(QWidget *parent = nullptr);
};
