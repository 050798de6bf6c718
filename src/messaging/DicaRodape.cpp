#include "messaging/DicaRodape.h"

#include <QLabel>
#include <QStatusTipEvent>
#include <QWidget>

DicaRodape::DicaRodape(QWidget *janela, QLabel *linha)
    : QObject(janela), m_linha(linha)
{
    janela->installEventFilter(this);
}

bool DicaRodape::eventFilter(QObject *objeto, QEvent *evento)
{
    // Status tips climb from the control under the mouse to its window; they stop here.
    if (evento->type() == QEvent::StatusTip && m_linha) {
        m_linha->setText(static_cast<QStatusTipEvent *>(evento)->tip());
        return true;
    }
    return QObject::eventFilter(objeto, evento);
}
