#pragma once

#include <QDialog>

// Selecionar arquivo
class TfrmFileSelect : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmFileSelect(QWidget *parent = nullptr);
};
