#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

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

    // True for the windows this places: dialogs, windows with a parent (task windows) and windows
    // of their own marked with centralizarSemPai.
    static bool centraliza(const QWidget *janela);
    // A window without a parent (its own taskbar button) that still opens over the window in use.
    static void centralizarSemPai(QWidget *janela);
    // Moves `janela` to the centre of what it belongs to, kept inside that screen's available area.
    void centralizar(QWidget *janela);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    // The window `janela` is opened over: its parent's window when that shows, else the window
    // the user was last in (the active one, or the one active before a box that just closed).
    QWidget *referenciaDe(const QWidget *janela) const;

    // The windows last activated, the latest at the end.
    QList<QPointer<QWidget>> m_ativas;
};
