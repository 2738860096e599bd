#pragma once
#include "app/screen.h"
#include "stores/bill_entry.h"

#include <qcoro/qcorotask.h>

class BillLinesView;
class Billing;

// A purchase bill put together: one line per picked unit (a scanned unit raises its product's line),
// plus and minus without a stock check,
// "Create Product" for a product the shop does not have yet, "Scan barcode" for the picture scanner,
// and "Continue" to park the bill and go to the billing list.
class CreatePurchase : public Screen {
    Q_OBJECT
public:
    CreatePurchase(std::optional<BillingPageArgs> args, Billing& billing, QWidget* parent = nullptr);

    const PurchaseEntry& entry() const { return m_entry; }
    BillLinesView* linesView() const { return m_lines; }
    // Back asks "Discard this bill?" first while the bill has lines not parked yet.
    void goBack() override;

private:
    void _onAddProduct();
    QCoro::Task<> _onCreateProduct();
    void _onAdd(std::size_t line);
    void _onRemove(std::size_t line);
    void _onContinue();

    PurchaseEntry m_entry;
    Billing& m_billing;
    BillLinesView* m_lines;
};
