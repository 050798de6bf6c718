#pragma once

#include <QDialog>

class QKeyEvent;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// Visualizar texto: a title, a one-line description and a long text, closed with "Ok" or Escape.
// The caller fills the controls and shows it modally.
class TfrmInput : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmInput(QWidget *parent = nullptr);

    // Scroll bars in both directions (the text's lines are not wrapped) or vertical only.
    void setRolagemDupla(bool dupla);
    bool rolagemDupla() const;

    QLabel *lbTitle = nullptr;
    QLabel *lbDesc = nullptr;
    QPlainTextEdit *mmoInput = nullptr;
    QPushButton *btnFechar = nullptr;
    QLabel *lbEsc = nullptr;
    int gResult = 0;

    void btnFecharClick();

protected:
    void keyPressEvent(QKeyEvent *evento) override;
    void done(int resultado) override;
    bool eventFilter(QObject *alvo, QEvent *evento) override;
};
