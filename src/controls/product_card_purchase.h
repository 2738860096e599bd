#pragma once
#include "controls/figure_rows.h"
#include "models/order_type.h"
#include "models/product.h"

#include <QFrame>
#include <QImage>
#include <functional>

class OutlinedGlyphButton;

// A bill line as a card, 200 high: the product's picture with plus, the quantity and minus under
// it, and at the right its name and figures (Item Subtotal, Tax GST, Discount, Item Total). A long
// press (or its desktop twins) calls `onLongPress` when one is given.
class ProductCardPurchase : public QFrame {
    Q_OBJECT
public:
    static constexpr int cardHeight = 200;

    ProductCardPurchase(ProductRef product, int quantity, std::function<void()> onAdd, std::function<void()> onRemove,
                        OrderType billKind, std::function<void()> onLongPress = {}, QWidget* parent = nullptr);

    // Shows the line again after its quantity or prices changed.
    void setLine(ProductRef product, int quantity);
    int quantity() const { return m_quantity; }

    // The label/value rows the card shows for a line.
    static QList<FigureRow> rowsOf(const Product& product, int quantity, OrderType billKind);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRect pictureRect() const;
    QRect figuresRect() const;

    ProductRef m_product;
    int m_quantity;
    OrderType m_billKind;
    QList<FigureRow> m_rows;
    OutlinedGlyphButton* m_plus;
    OutlinedGlyphButton* m_minus;
};
