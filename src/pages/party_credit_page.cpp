/*
 * Shows one party's credit entries and balance, and lets the user add, correct or delete an entry.
 * Data flows one way: the handlers call m_cubit, and its states return through _render. Adding and
 * correcting share _openAmountSheet and _onConfirm, which receive the actual write as a function
 * and close the sheet only when it reports success. Correcting and deleting go through the PIN
 * check first; adding does not.
 */
#include "pages/party_credit_page.h"

#include "app/owned_task.h"
#include "app/text_style.h"
#include "app/theme.h"
#include "common/locator.h"
#include "controls/amount_sheet.h"
#include "controls/credit_entry_list.h"
#include "controls/pin_check.h"
#include "controls/progress_indicator.h"
#include "controls/row_actions_menu.h"
#include "controls/top_bar.h"
#include "models/credit_history.h"
#include "platform/haptic_feedback.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

QPushButton* barButton(const QString& title, const QColor& colour)
{
    auto* button = new QPushButton(title);
    button->setAccessibleName(title);
    button->setMinimumHeight(48);
    button->setFont(TextStyle{.size = 18, .weight = 700}.font());
    button->setCursor(Qt::PointingHandCursor);
    // With "border: none" the usual focus frame is gone, so the second rule draws one for keyboard
    // users.
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; "
                                         "border-radius: 10px; padding: 8px 24px; }"
                                         "QPushButton:focus { border: 2px solid black; }")
                              .arg(colour.name()));
    return button;
}

} // namespace

PartyCreditPage::PartyCreditPage(const ScreenArguments& arguments, QWidget* parent)
    : Screen(parent)
    , m_arguments(arguments)
    , m_body(new QStackedLayout)
    , m_entries(new CreditEntryList)
    , m_balanceTitle(new QLabel)
    , m_balance(new QLabel)
{
    auto* phone = new QLabel(arguments.phoneNumber);
    phone->setFont(TextStyle{.size = 13}.font());
    phone->setContentsMargins(56, 0, 0, 6);

    auto* waiting = new QWidget;
    auto* waitingLayout = new QVBoxLayout(waiting);
    waitingLayout->addWidget(new ProgressIndicator(theme::accent), 0, Qt::AlignCenter);
    m_entries->setAccessibleName(QStringLiteral("Credit history"));
    connect(m_entries, &CreditEntryList::entryLongPressed, this, &PartyCreditPage::_showEntryActions);
    // _render selects by index: 0 is the spinner, 1 the entries.
    m_body->addWidget(waiting);
    m_body->addWidget(m_entries);

    m_balanceTitle->setFont(TextStyle{.size = 16}.font());
    m_balance->setFont(TextStyle{.size = 18, .weight = 700}.font());
    auto* balanceLine = new QHBoxLayout;
    balanceLine->addWidget(m_balanceTitle);
    balanceLine->addStretch();
    balanceLine->addWidget(m_balance);
    auto* received = barButton(QStringLiteral("Received"), theme::successGreen);
    auto* given = barButton(QStringLiteral("Given"), theme::errorRed);
    // "Settle" and "Credit" are the values written to the entry as its mode of payment, not
    // labels; the words on the buttons can change without them.
    connect(received, &QPushButton::clicked, this, [this] { _onNewEntry(QStringLiteral("Settle")); });
    connect(given, &QPushButton::clicked, this, [this] { _onNewEntry(QStringLiteral("Credit")); });
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addWidget(received, 1);
    buttons->addWidget(given, 1);
    auto* bar = new QVBoxLayout;
    bar->setContentsMargins(16, 8, 16, 16);
    bar->addLayout(balanceLine);
    bar->addLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new TopBar(arguments.partyName));
    layout->addWidget(phone);
    layout->addLayout(m_body, 1);
    layout->addLayout(bar);

    m_cubit.listen([this](const PartyCreditState& state) { _render(state); });
    // Draws the state the cubit already has, so the balance line is filled before the load
    // answers.
    _render(m_cubit.state());
    m_cubit.initialLoad(_kind(), m_arguments.partyId);
}

PartyCreditPage::~PartyCreditPage()
{
    // The cubit's listener points at this page, so it is closed before the labels and the list it
    // fills go away.
    m_cubit.close();
}

// Tab 0 means sales and every other index purchases. Loading and all three writes pass this value,
// so they work on the same kind of entry.
OrderType PartyCreditPage::_kind() const
{
    return m_arguments.tabIndex == 0 ? OrderType::sale : OrderType::purchase;
}

void PartyCreditPage::_render(const PartyCreditState& state)
{
    // Anything but a list state shows the spinner with the balance of a default Money; the entries
    // drawn earlier stay in the hidden list until the next list state replaces them.
    const auto* list = std::get_if<PartyCreditListRender>(&state);
    m_body->setCurrentIndex(list ? 1 : 0);
    const credit::BalanceView balance = credit::balanceView(list ? list->party.balanceOrZero() : Money());
    m_balanceTitle->setText(credit::balanceTitle(balance));
    m_balance->setText(balance.shown.text());
    const QColor colour = balance.advance ? theme::successGreen : theme::errorRed;
    m_balance->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
    if (list)
        m_entries->setEntries(list->orders, QDateTime::currentDateTime());
}

void PartyCreditPage::_onNewEntry(const QString& modeOfPayment)
{
    _openAmountSheet(QStringLiteral("Add Amount"), credit::entryKind(modeOfPayment), QString(), credit::leastNewEntry,
                     [this, modeOfPayment](Money amount) {
                         // Filled in when the amount is confirmed, so createdAt is the time of
                         // confirming and not of opening the sheet. The id is that of the party,
                         // as the entry itself has none yet.
                         m_newEntry.modeOfPayment = modeOfPayment;
                         m_newEntry.amount = amount;
                         m_newEntry.id = m_arguments.partyId;
                         m_newEntry.createdAt = QDateTime::currentDateTime();
                         return m_cubit.addEntry(_kind(), m_newEntry);
                     });
}

void PartyCreditPage::_openAmountSheet(const QString& title, const QString& kind, const QString& amount, Money least,
                                       std::function<QCoro::Task<bool>(Money)> write)
{
    auto* sheet = new AmountSheet(title, kind, amount, this);
    // The handler keeps its own copies of least and write, because the same sheet can be confirmed
    // more than once, for instance after a rejected amount or a failed write.
    connect(sheet, &AmountSheet::confirmed, this, [this, sheet, least, write] {
        tasks::runFor(this, _onConfirm(QPointer<AmountSheet>(sheet), least, write));
    });
    sheet->open();
}

// The parameters are taken by value so that they live in the coroutine's frame; references could
// dangle once it is suspended.
QCoro::Task<> PartyCreditPage::_onConfirm(QPointer<AmountSheet> sheet, Money least,
                                          std::function<QCoro::Task<bool>(Money)> write)
{
    const credit::AmountCheck check = credit::checkAmount(sheet->text(), least);
    if (!check.amount) {
        sheet->showProblem(check.problem); // nothing is said for text that is no amount
        co_return;
    }
    sheet->setBusy(true);
    const bool stored = co_await tasks::whileAlive(this, write(*check.amount));
    // The sheet may have been destroyed during the wait, and the QPointer is then null. The write
    // has been started all the same; only its result is no longer shown.
    if (!sheet)
        co_return;
    sheet->setBusy(false);
    // On false the sheet stays open with the amount still in it, ready to be confirmed again.
    if (stored)
        sheet->accept();
}

void PartyCreditPage::_showEntryActions(const Order& entry)
{
    locator.get<HapticFeedback>().successPulse();
    // Both actions hold their own copy of the entry, since the list may be filled anew before the
    // user picks one.
    showRowActionsMenu(
        m_entries, m_entries->currentIndex(), [this, entry] { tasks::runFor(this, _onEdit(entry)); },
        [this, entry] { tasks::runFor(this, _onDelete(entry)); });
}

QCoro::Task<> PartyCreditPage::_onEdit(Order entry)
{
    const bool allowed = co_await tasks::whileAlive(this, passPinCheck(this, m_pinEntry));
    if (!allowed)
        co_return;
    const QString orderId = entry.id.value_or(QStringLiteral("null"));
    // Opens with the entry's present total filled in. The lower bound is a default Money here,
    // where a new entry has credit::leastNewEntry.
    _openAmountSheet(QStringLiteral("Enter Amount"), credit::entryKind(entry.modeOfPayment), entry.total.text(),
                     Money(), [this, orderId](Money amount) {
                         // The record's id is the id of the entry being corrected; the party's own
                         // id goes along as the last argument. _onDelete divides the two in the
                         // same way.
                         Party record;
                         record.id = orderId;
                         record.amount = amount;
                         return m_cubit.correctAmount(_kind(), record, m_arguments.partyId);
                     });
}

// Passing the PIN check is the only step before the deletion; no second question follows. The call
// is not awaited, so its outcome shows only through the cubit's next state.
QCoro::Task<> PartyCreditPage::_onDelete(Order entry)
{
    const bool allowed = co_await tasks::whileAlive(this, passPinCheck(this, m_pinEntry));
    if (!allowed)
        co_return;
    Party record;
    record.id = entry.id.value_or(QStringLiteral("null"));
    m_cubit.deleteEntry(_kind(), record, m_arguments.partyId);
}

#include "moc_party_credit_page.cpp"
