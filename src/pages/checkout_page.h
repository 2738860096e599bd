#pragma once
#include "app/screen.h"
#include "models/route_arguments.h"
#include "state/checkout_cubit.h"

#include <QString>

class Billing;
class Outbox;
class CustomDropDownField;
class Form;
class QLabel;
class QStackedLayout;
class TopBar;
class TypeAheadField;

// "/checkout": the totals of a parked bill, its mode of payment, party and buyer details, "Share" and
// "Save". The bill is the parked object itself: what is typed here is in the store at once, and the
// bill leaves the store only once the web service has taken the order, or once an order that got
// no answer has been put in the outbox with "Send later".
class CheckoutPage : public Screen {
    Q_OBJECT
public:
    CheckoutPage(CheckoutPageArgs args, Billing& billing, Outbox& outbox, QWidget* parent = nullptr);
    ~CheckoutPage() override;

    // The invoice number the next "Save" sends; empty until the network time has answered.
    QString invoiceNumber() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* _buildForm();
    QWidget* _buildTotalsCard();
    QWidget* _buildBillTo();
    void _showTotals();
    void _makeInvoiceNumber();
    void _onTapShare();
    void _onTapSave();
    void _onTapSendLater();
    void _removeBill();
    void _onState(const CheckoutState& state);
    void _returnToFirstScreen();

    CheckoutPageArgs m_args;
    Billing& m_billing;
    Outbox& m_outbox;
    std::optional<OutboxEntry> m_unsent; // the last attempt, when it went unanswered
    QWidget* m_sendLater = nullptr;
    CheckoutCubit m_checkoutCubit;
    QString m_invoiceNumber;
    bool m_askingTime = false;
    TopBar* m_topBar = nullptr;
    QLabel* m_grandTotalAction = nullptr;
    QLabel* m_subTotal = nullptr;
    QLabel* m_taxGst = nullptr;
    QLabel* m_grandTotal = nullptr;
    QStackedLayout* m_views = nullptr;
    Form* m_form = nullptr;
    TypeAheadField* m_party = nullptr;
    CustomDropDownField* m_modeOfPayment = nullptr;
    QWidget* m_billToFields = nullptr;
};
