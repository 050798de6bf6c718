#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

// Salvar...: asks for the name under which to save, in a default folder or another place.
class TfrmSalvarFile : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmSalvarFile(QWidget *parent = nullptr);

    // Shows `pasta` in the folder strip (with its separator) and `nome` in the name field.
    void mostrar(QString pasta, const QString &nome);
    // "Prefiro salvar em outro local...": the chosen path replaces folder and name; the window stays.
    void btnOutroLocalClick();

    QString gPastaPadrao;
    QString gExtensao;

    QLabel *lbTitulo = nullptr;
    QLabel *lbPasta = nullptr;
    QLabel *lbNome = nullptr;
    QLineEdit *edtNome = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnOutroLocal = nullptr;
    QPushButton *btnCancelar = nullptr;

    // The system's save dialog, replaceable so that a test can answer it.
    std::function<QString(TfrmSalvarFile &)> escolherOutroLocal;
};
