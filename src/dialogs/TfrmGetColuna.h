#pragma once

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

// The column chooser: a title and one entry per column of a table.
class TfrmGetColuna : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmGetColuna(QWidget *parent = nullptr);

    void preparar(const QString &titulo, const QStringList &opcoes, int indiceDefault);
    int indiceEscolhido() const;

    QLabel *lbTitulo = nullptr;
    QListWidget *lstColunas = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancelar = nullptr;
};
