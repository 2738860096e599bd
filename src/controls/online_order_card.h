#pragma once
#include "models/online_order.h"

#include <QFrame>
#include <functional>

class QPushButton;

// Members in the order designated initializers must name them.
struct OnlineOrderCardActions {
    std::function<void()> accept;
    std::function<void()> reject;
};

// One online order: "#" + id and date, a block per line with its quantity and price, the total,
// and "Accept" / "Reject" when `actions` are given. Text sizes follow the window height.
class OnlineOrderCard : public QFrame {
    Q_OBJECT
public:
    OnlineOrderCard(const OnlineOrder& order, int windowHeight, std::optional<OnlineOrderCardActions> actions,
                    QWidget* parent = nullptr);

    // Its "Accept"; null without actions.
    QPushButton* acceptButton() const { return m_accept; }

protected:
    void paintEvent(QPaintEvent* event) override; // white, rounded, with a shadow

private:
    QPushButton* m_accept = nullptr;
};
