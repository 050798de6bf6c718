#pragma once

#include "core/Relogio.h"

#include <QWidget>

class QPushButton;

// The splash window, also the "about" window: shown at start for four seconds, and again on
// demand with its "Fechar" button.
class TfrmSplash : public QWidget
{
    Q_OBJECT

public:
    TfrmSplash(Relogio &relogio, QWidget *parent = nullptr);
    ~TfrmSplash() override;

    // At start-up: shows itself and hides four seconds later.
    void exibirInicio();
    // "Sobre o Pombalestro": shows with "Fechar" until the user closes it.
    void exibirSobre();

    QPushButton *btnFechar = nullptr;

protected:
    void keyPressEvent(QKeyEvent *evento) override;

private:
    void centralizar();

    Relogio &m_relogio;
    Relogio::Id m_timer = 0;
};
