#pragma once

#include "core/Relogio.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The value prompt: a heading and a multi-line field. Enter makes a new line; Escape cancels.
class TfrmGetValue : public QDialog
{
    Q_OBJECT

public:
    TfrmGetValue(Relogio &relogio, QWidget *parent = nullptr);
    ~TfrmGetValue() override;

    void preparar(const QString &titulo, const QString &valorInicial);
    QString valor() const;

    QLabel *lbTitulo = nullptr;
    QPlainTextEdit *mmoValor = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancelar = nullptr;

protected:
    void showEvent(QShowEvent *evento) override;

private:
    Relogio &m_relogio;
    Relogio::Id m_tmElevar = 0;
};
