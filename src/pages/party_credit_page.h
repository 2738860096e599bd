#pragma once
#include "app/screen.h"
#include "controls/text_controller.h"
#include "models/order_type.h"
#include "models/party.h"
#include "models/route_arguments.h"
#include "state/party_credit_cubit.h"

#include <QPointer>
#include <functional>
#include <qcoro/qcorotask.h>

class AmountSheet;
class CreditEntryList;
class QLabel;
class QStackedLayout;

// One party's credit history with its balance: "Received" and "Given" record a new entry, a long
// press on an entry offers "Edit" and "Delete" behind the PIN check.
class PartyCreditPage : public Screen {
    Q_OBJECT
public:
    explicit PartyCreditPage(const ScreenArguments& arguments, QWidget* parent = nullptr);
    ~PartyCreditPage() override;

private:
    OrderType _kind() const;
    void _render(const PartyCreditState& state);
    // Opens an amount sheet; each Confirm checks the amount (at least `least` rupees), holds the sheet
    // while `write` runs and closes it once the write is stored.
    void _openAmountSheet(const QString& title, const QString& kind, const QString& amount, Money least,
                          std::function<QCoro::Task<bool>(Money)> write);
    QCoro::Task<> _onConfirm(QPointer<AmountSheet> sheet, Money least, std::function<QCoro::Task<bool>(Money)> write);
    void _onNewEntry(const QString& modeOfPayment);
    void _showEntryActions(const Order& entry);
    QCoro::Task<> _onEdit(Order entry);
    QCoro::Task<> _onDelete(Order entry);

    ScreenArguments m_arguments;
    PartyCreditCubit m_cubit;
    Party m_newEntry; // the blank entry record, reused for every new entry
    TextController m_pinEntry;
    QStackedLayout* m_body;
    CreditEntryList* m_entries;
    QLabel* m_balanceTitle;
    QLabel* m_balance;
};
