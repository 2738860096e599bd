#pragma once
#include "models/input/order_input.h"
#include "models/order_type.h"

#include <QWidget>
#include <functional>
#include <vector>

class ProductCardPurchase;
class QGridLayout;
class QStackedLayout;

// The lines of a bill as line cards two to a row, or "No products added yet", drawn again each time
// it is shown. Each action gets the position of the line whose card it came from.
class BillLinesView : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(std::size_t)> add;
        std::function<void(std::size_t)> remove;
        std::function<void(std::size_t)> longPress; // none: a long press does nothing
    };

    BillLinesView(OrderType billKind, OrderItemList lines, Actions actions, QWidget* parent = nullptr);

    const std::vector<OrderItemInput>& lines() const { return *m_lines; }
    // Draws the lines again: cards already there show their line's new figures.
    void redraw();
    // Draws one line again whose quantity or prices changed (the lines themselves did not).
    void redrawLine(std::size_t position);
    const std::vector<ProductCardPurchase*>& cards() const { return m_cards; }
    // The last stop of the last card (its minus); none without lines.
    QWidget* lastStop() const;

Q_SIGNALS:
    // New cards were made: they stand last in the window's tab order until placed.
    void cardsMade();

protected:
    void showEvent(QShowEvent* event) override;

private:
    ProductCardPurchase* makeCard(const OrderItemInput& line, std::size_t position);

    OrderType m_billKind;
    OrderItemList m_lines;
    Actions m_actions;
    QStackedLayout* m_pages;
    QGridLayout* m_grid;
    std::vector<ProductCardPurchase*> m_cards;
};
