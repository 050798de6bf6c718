#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

// Selecionar uma coluna: a heading set by the caller and one entry per column of a table.
class TfrmGetColuna : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmGetColuna(QWidget *parent = nullptr);

    void preparar(const QString &titulo, const QStringList &opcoes, int indiceDefault);
    // The chosen entry's position, -1 when none.
    int indiceEscolhido() const;

    QLabel *lbTitulo = nullptr;
    QComboBox *cmbColunas = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancelar = nullptr;
};
