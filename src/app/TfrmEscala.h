#pragma once

#include <QDialog>

class Mensagens;
class QPushButton;
class QStackedWidget;

// The display-scale dialog: the program works on page pixels, so it may only be used at 100%.
class TfrmEscala : public QDialog
{
    Q_OBJECT

public:
    TfrmEscala(Mensagens &mensagens, QWidget *parent = nullptr);

    // True when the screen's scale is exactly 100%; also sets gPodeFechar.
    bool escalaCheck();
    // The scale factor of the screen the dialog is on (logical DPI × pixel ratio / 96).
    double fatorEscala() const;
    // What escalaCheck measures; the screen's factor unless replaced (tests, other screens).
    std::function<double()> medirEscala;

    bool gPodeFechar = false;
    // Called when the dialog is allowed to close (the main window reappears).
    std::function<void()> aoLiberar;
    // Called when the user chooses to end the program.
    std::function<void()> aoEncerrar;

    QStackedWidget *pgEtapas = nullptr;
    QPushButton *btnTestar = nullptr;
    QPushButton *btnFechar = nullptr;

    void btnTestarClick();
    void btnFecharClick();

protected:
    void showEvent(QShowEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;
    void reject() override;
    void done(int resultado) override;

private:
    Mensagens &m_mensagens;
};
