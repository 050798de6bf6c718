/*
 * Draws the marker and lets the left mouse button drag it inside its parent. A press remembers the
 * spot where the marker was grabbed, moves keep that spot under the cursor, and the release sets
 * the final place and emits it once.
 */
#include "browser/MarcadorPonto.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

MarcadorPonto::MarcadorPonto(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("pnMouse"));
    setFixedSize(24, 24);
    setCursor(Qt::SizeAllCursor);
    setToolTip(QStringLiteral("Arraste para ler a posição de um ponto da página"));
}

void MarcadorPonto::paintEvent(QPaintEvent *)
{
    // An arrow into the top-left corner: that corner is the point the marker stands for.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor(255, 235, 59));
    p.setPen(QPen(QColor(120, 0, 0), 1));
    // The outline is drawn one pixel beyond the rectangle's size, so the rectangle is shrunk to
    // keep the right and bottom edges visible.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    QPainterPath seta;
    seta.moveTo(1, 1);
    seta.lineTo(13, 5);
    seta.lineTo(9, 9);
    seta.lineTo(5, 13);
    seta.closeSubpath();
    p.fillPath(seta, QColor(180, 0, 0));
    p.setPen(QPen(QColor(180, 0, 0), 2));
    p.drawLine(7, 7, 20, 20);
}

void MarcadorPonto::mousePressEvent(QMouseEvent *evento)
{
    if (evento->button() != Qt::LeftButton)
        return QFrame::mousePressEvent(evento);
    raise();
    m_arrastando = true;
    m_pega = evento->position().toPoint();
}

void MarcadorPonto::mouseMoveEvent(QMouseEvent *evento)
{
    if (!m_arrastando)
        return QFrame::mouseMoveEvent(evento);
    // Taking off the grabbed spot keeps the marker from jumping: grabbed at (5, 6) while standing
    // at (100, 50), a cursor at local (15, 6) moves it to (110, 50).
    move(mapToParent(evento->position().toPoint() - m_pega));
}

void MarcadorPonto::mouseReleaseEvent(QMouseEvent *evento)
{
    if (!m_arrastando || evento->button() != Qt::LeftButton)
        return QFrame::mouseReleaseEvent(evento);
    m_arrastando = false;
    move(mapToParent(evento->position().toPoint() - m_pega));
    emit arrastado(pos());
}
