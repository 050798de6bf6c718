#pragma once

#include <QDialog>

// Atualização do Pombalestro
class TfrmUpdateApps : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmUpdateApps(QWidget *parent = nullptr);
};
