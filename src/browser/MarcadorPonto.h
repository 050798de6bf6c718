#pragma once

#include <QFrame>

// The point marker: a small yellow square whose top-left corner stands on the last clicked
// place. The user drags it by its picture to read a point off the page.
class MarcadorPonto : public QFrame
{
    Q_OBJECT

public:
    explicit MarcadorPonto(QWidget *parent);

signals:
    // The drag ended with the marker's top-left corner at `posicao` (parent coordinates).
    void arrastado(QPoint posicao);

protected:
    void paintEvent(QPaintEvent *evento) override;
    void mousePressEvent(QMouseEvent *evento) override;
    void mouseMoveEvent(QMouseEvent *evento) override;
    void mouseReleaseEvent(QMouseEvent *evento) override;

private:
    QPoint m_pega;
    bool m_arrastando = false;
};
