#pragma once
#include "app/screen.h"
#include "models/place_of_supply.h"
#include "models/route_arguments.h"
#include "state/checkout_cubit.h"

#include <QString>
#include <QTimer>
#include <chrono>

class Billing;
class Outbox;
class TillPrinting;
struct InvoiceShareRequest;
class CustomDropDownField;
class Form;
class QBoxLayout;
class QLabel;
class QStackedLayout;
class TopBar;
class TypeAheadField;

// "/checkout": the totals of a parked bill, its mode of payment, party and buyer details, "Share" and
// "Save". The bill is the parked object itself: what is typed here is in the store at once, and the
// bill leaves the store only once the web service has taken the order, or once an order that got
// no answer has been put in the outbox with "Send later"; then a sale's receipt goes to the receipt printer. "Send later" is offered beside the progress
// indicator once a Save has had no answer for a while, and on the form after a Save that got none.
class CheckoutPage : public Screen {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultSendLaterDelay{5000};
    // How long a Save waits for its answer before "Send later" is offered beside the progress indicator.
    static void setSendLaterDelay(std::chrono::milliseconds delay);

    CheckoutPage(CheckoutPageArgs args, Billing& billing, Outbox& outbox, TillPrinting& printing,
                 QWidget* parent = nullptr);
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
    // A sale's "Place of supply", filled as PlaceOfSupply says.
    QWidget* _buildPlaceOfSupply();
    PlaceOfSupply::Sources _placeOfSupplySources() const;
    // The buyer's GSTIN or the party has changed: the place of supply follows a new state.
    void _followPlaceOfSupply();
    void _showTotals();
    // The bill with the figures shown here, as the share menu and the receipt printer take it.
    InvoiceShareRequest _shareRequest();
    void _onTapShare();
    void _onTapSave();
    void _onTapSendLater();
    // Shows "Send later" in `place` just after `anchor`.
    void _offerSendLater(QBoxLayout* place, QWidget* anchor);
    void _removeBill();
    void _onState(const CheckoutState& state);
    void _returnToFirstScreen();

    CheckoutPageArgs m_args;
    Billing& m_billing;
    Outbox& m_outbox;
    TillPrinting& m_printing;
    QWidget* m_sendLater = nullptr;
    QBoxLayout* m_formActions = nullptr; // where "Send later" stands on the form, after Save
    QWidget* m_save = nullptr;
    QBoxLayout* m_progress = nullptr; // where it stands beside the progress indicator
    QWidget* m_spinner = nullptr;
    QTimer m_sendLaterOffer;
    CheckoutCubit m_checkoutCubit;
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
    PlaceOfSupply m_placeOfSupply;
    CustomDropDownField* m_placeOfSupplyBox = nullptr; // a sale's only
};
