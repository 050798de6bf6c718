#pragma once

#include <QLayout>
#include <QList>

// Lays its widgets out in a row that goes on in a new line when the width runs out, so every
// button keeps its whole caption in a narrow window (half of a laptop screen).
class LayoutFluxo : public QLayout
{
public:
    explicit LayoutFluxo(QWidget *parent = nullptr, int espacamento = -1);
    ~LayoutFluxo() override;

    void addItem(QLayoutItem *item) override;
    void insertWidget(int indice, QWidget *widget);
    int count() const override;
    QLayoutItem *itemAt(int indice) const override;
    QLayoutItem *takeAt(int indice) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int largura) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &area) override;

private:
    // Places the items (only measures when `aplicar` is false); returns the height used.
    int dispor(const QRect &area, bool aplicar) const;
    int espaco() const;

    QList<QLayoutItem *> m_itens;
    int m_espacamento;
};
