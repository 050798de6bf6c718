#pragma once

#include <QDialog>

// Salvar arquivo
class TfrmSalvarFile : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmSalvarFile(QWidget *parent = nullptr);
};
