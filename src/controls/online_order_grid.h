#pragma once
#include "controls/online_order_card.h"
#include "models/online_order.h"

#include <QList>
#include <QScrollArea>
#include <functional>
#include <map>
#include <memory>
#include <vector>

// Online order cards two to a row, each a fixed height. Only the cards of the rows in view exist,
// so thousands of orders draw as fast as a few.
class OnlineOrderGrid : public QScrollArea {
    Q_OBJECT
public:
    // Each gets the grid position of the card whose button was pressed.
    struct Actions {
        std::function<void(int)> accept;
        std::function<void(int)> reject;
    };

    explicit OnlineOrderGrid(Actions actions, QWidget* parent = nullptr);

    // The orders to show, in order; `withActions` puts "Accept" and "Reject" on every card.
    void setOrders(std::shared_ptr<const std::vector<OnlineOrder>> orders, bool withActions);
    // The card height follows the window: its height divided by 2.6.
    void setWindowHeight(int windowHeight);
    int cardHeight() const;
    // Scrolls the card at `position` into view and gives its "Accept" the keyboard.
    void focusAccept(int position);
    // The cards that exist now, by their grid position.
    const std::map<int, OnlineOrderCard*>& cards() const { return m_cards; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void _dropCards();
    void _placeCards();

    Actions m_actions;
    std::shared_ptr<const std::vector<OnlineOrder>> m_orders = std::make_shared<const std::vector<OnlineOrder>>();
    bool m_withActions = false;
    int m_windowHeight = 800;
    QWidget* m_canvas;
    std::map<int, OnlineOrderCard*> m_cards;
};
