#pragma once

#include <QObject>

class QWidget;

// Every dialog and every window opened for a task appears centred on the window it belongs to
// (its parent when that shows, otherwise the window the user is working in), whole on the screen.
// Installed once on the application; windows that place themselves (the browser, the splash, the
// main window) are left alone.
class CentralizacaoJanelas : public QObject
{
    Q_OBJECT

public:
    explicit CentralizacaoJanelas(QObject *parent = nullptr);

    // True for the windows this places: dialogs, and windows with a parent (task windows).
    static bool centraliza(const QWidget *janela);
    // Moves `janela` to the centre of what it belongs to, kept inside that screen's available area.
    static void centralizar(QWidget *janela);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
};
