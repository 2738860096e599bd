#pragma once
#include "app/screen.h"
#include "models/input/order_input.h"
#include "models/order_type.h"

#include <qcoro/qcorotask.h>
#include <vector>

class BillCard;
class Billing;
class KotCubit;
class QStackedLayout;
class QVBoxLayout;
class TextController;
class TillPrinting;

// The parked bills of one kind as cards with their totals. A tap goes to checkout, a swipe deletes
// the bill after "Are you sure?", a long press offers "Edit" and (sale and purchase alike) "KOT",
// the kitchen ticket with its table number (as a PDF of either roll, or on the kitchen printer when the
// till has one). The back action goes home, dropping the screens beneath.
class BillingListScreen : public Screen {
    Q_OBJECT
public:
    BillingListScreen(OrderType kind, Billing& billing, KotCubit& kitchen, TillPrinting& printing,
                      QWidget* parent = nullptr);

    const std::vector<BillCard*>& cards() const { return m_cards; }
    void goBack() override;
    // Draws the store's bills again: a bill in the same place keeps its card, the rest are built anew.
    void redraw();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void _onTap(const QString& key, const OrderInputRef& bill);
    QCoro::Task<> _onSwipe(QString key);
    QCoro::Task<> _onLongPress(QString key, OrderInputRef bill);
    QCoro::Task<> _onEdit(QString key, OrderInputRef bill);
    QCoro::Task<> _showKotDialog(OrderInputRef bill);
    void _refreshCards();
    void _dropCard(std::size_t position);

    OrderType m_kind;
    Billing& m_billing;
    KotCubit& m_kitchen;
    TillPrinting& m_printing;
    TextController* m_tableNo;
    QStackedLayout* m_pages;
    QVBoxLayout* m_list;
    std::vector<BillCard*> m_cards;
};
