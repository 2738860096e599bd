#pragma once
#include "app/screen.h"
#include "stores/bill_entry.h"

#include <qcoro/qcorotask.h>

class BillLinesView;
class Billing;
class KotCubit;

// A sale bill put together: picked or scanned units as one line per product, plus and minus on a
// line, a long press to type the line's price over, "Scan barcode" for the picture scanner, and
// "Continue" to park the bill and go to the billing list.
class CreateSale : public Screen {
    Q_OBJECT
public:
    // `waiting`: the units of sales kept on this till, left out of a scanned product's stock figure.
    CreateSale(std::optional<BillingPageArgs> args, Billing& billing, KotCubit& kitchen, WaitingUnits waiting = {},
               QWidget* parent = nullptr);

    const SaleEntry& entry() const { return m_entry; }
    BillLinesView* linesView() const { return m_lines; }
    // Back asks "Discard this bill?" first while the bill has lines not parked yet.
    void goBack() override;

private:
    void _onAddManually();
    void _onAdd(std::size_t line);
    void _onRemove(std::size_t line);
    QCoro::Task<> _showPriceDialog(std::size_t line);
    void _onContinue();

    SaleEntry m_entry;
    Billing& m_billing;
    KotCubit& m_kitchen;
    WaitingUnits m_waiting;
    BillLinesView* m_lines;
};
