#pragma once

#include <QObject>
#include <QPointer>

class QLabel;

// The hint line: the long hint of the control under the mouse, written into a label at the
// bottom of a window while the mouse is over that window.
class DicaRodape : public QObject
{
    Q_OBJECT

public:
    DicaRodape(QWidget *janela, QLabel *linha);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    QPointer<QLabel> m_linha;
};
