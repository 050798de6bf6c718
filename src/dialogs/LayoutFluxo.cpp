/*
 * A wrapping row layout in which measuring and placing share one routine, dispor, so the height
 * promised by heightForWidth matches what setGeometry produces. The items live in m_itens, whose
 * order is the visual order, and empty items such as hidden widgets take no room.
 */
#include "dialogs/LayoutFluxo.h"

#include <QStyle>
#include <QWidget>

LayoutFluxo::LayoutFluxo(QWidget *parent, int espacamento) : QLayout(parent), m_espacamento(espacamento) {}

LayoutFluxo::~LayoutFluxo()
{
    // The layout owns its items, and takeAt returns null once the list is empty, which ends the
    // loop. Deleting a widget's item leaves the widget itself to its parent.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void LayoutFluxo::addItem(QLayoutItem *item)
{
    m_itens.append(item);
}

void LayoutFluxo::insertWidget(int indice, QWidget *widget)
{
    addChildWidget(widget);
    // An index out of range is pulled in: with three items, -1 inserts at the front and 99 at the
    // end.
    m_itens.insert(std::clamp(indice, 0, int(m_itens.size())), new QWidgetItem(widget));
    invalidate();
}

int LayoutFluxo::count() const
{
    return int(m_itens.size());
}

QLayoutItem *LayoutFluxo::itemAt(int indice) const
{
    return m_itens.value(indice);
}

QLayoutItem *LayoutFluxo::takeAt(int indice)
{
    if (indice < 0 || indice >= m_itens.size())
        return nullptr;
    return m_itens.takeAt(indice);
}

Qt::Orientations LayoutFluxo::expandingDirections() const
{
    return {};
}

bool LayoutFluxo::hasHeightForWidth() const
{
    return true;
}

int LayoutFluxo::heightForWidth(int largura) const
{
    // The zero height is harmless because dispor reads only the left, top and right edges.
    return dispor(QRect(0, 0, largura, 0), false);
}

QSize LayoutFluxo::minimumSize() const
{
    QSize tamanho;
    for (const QLayoutItem *item : m_itens)
        tamanho = tamanho.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return tamanho + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize LayoutFluxo::sizeHint() const
{
    // One line, as wide as it gets.
    int largura = 0;
    int altura = 0;
    for (const QLayoutItem *item : m_itens) {
        if (item->isEmpty())
            continue;
        if (largura > 0)
            largura += espaco();
        largura += item->sizeHint().width();
        altura = std::max(altura, item->sizeHint().height());
    }
    const QMargins m = contentsMargins();
    return QSize(largura + m.left() + m.right(), altura + m.top() + m.bottom());
}

void LayoutFluxo::setGeometry(const QRect &area)
{
    QLayout::setGeometry(area);
    dispor(area, true);
}

int LayoutFluxo::espaco() const
{
    if (m_espacamento >= 0)
        return m_espacamento;
    const QWidget *dono = parentWidget();
    if (!dono)
        return 6;
    return dono->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, dono);
}

int LayoutFluxo::dispor(const QRect &area, bool aplicar) const
{
    const QMargins m = contentsMargins();
    const QRect util = area.marginsRemoved(m);
    int x = util.x();
    int y = util.y();
    int alturaLinha = 0;
    // A style may answer with a negative spacing, which would make neighbours overlap.
    const int esp = std::max(espaco(), 0);
    for (QLayoutItem *item : m_itens) {
        if (item->isEmpty())
            continue;
        const QSize tamanho = item->sizeHint();
        // With 200 usable pixels, spacing 6 and three 90x25 items, the third would end at 282, so
        // it wraps to y 31 and the height is 56 plus margins. The first test keeps an item wider
        // than the line from leaving an empty line above it.
        if (x > util.x() && x + tamanho.width() > util.right() + 1) {
            x = util.x();
            y += alturaLinha + esp;
            alturaLinha = 0;
        }
        if (aplicar)
            item->setGeometry(QRect(QPoint(x, y), tamanho));
        x += tamanho.width() + esp;
        alturaLinha = std::max(alturaLinha, tamanho.height());
    }
    return y + alturaLinha - util.y() + m.top() + m.bottom();
}
