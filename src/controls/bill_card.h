#pragma once
#include "controls/figure_rows.h"
#include "models/input/order_input.h"
#include "models/order_type.h"

#include <QFrame>

class CardGestures;

// A parked bill as a card: "Table No" when it has a table, Sub Total, Tax GST, Discount and Grand
// Total. It can be focused, and its gestures (tap, long press, swipe) come out of gestures(); while
// dragged sideways it slides over the error colour with a delete icon at each end.
class BillCard : public QFrame {
    Q_OBJECT
public:
    BillCard(QString key, OrderInputRef bill, OrderType kind, QWidget* parent = nullptr);

    const QString& key() const { return m_key; }
    const OrderInputRef& bill() const { return m_bill; }
    CardGestures* gestures() const { return m_gestures; }
    // Reads the bill again (its lines and table number may have changed).
    void refresh();

    // The rows a bill's card shows.
    static QList<FigureRow> rowsOf(const OrderInput& bill, OrderType kind);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_key;
    OrderInputRef m_bill;
    OrderType m_kind;
    QList<FigureRow> m_rows;
    CardGestures* m_gestures;
    int m_offset = 0;
};
