/*
 * Rebuilds a table from the outbox at each change signal and gives only refused entries their
 * action buttons. Both actions name the entry by its seq, since rows shift between redraws.
 * Removal is a coroutine that passes through a question, a PIN check and a second look at the
 * outbox before anything is deleted; the redraw then comes from the outbox's signal.
 */
#include "controls/waiting_sales_list.h"

#include "app/owned_task.h"
#include "common/global_services.h"
#include "common/locator.h"
#include "controls/choice_dialog.h"
#include "controls/item_table.h"
#include "controls/pin_check.h"
#include "controls/text_controller.h"
#include "stores/outbox.h"

#include <algorithm>

namespace {

const QStringList headings{QStringLiteral("Invoice"), QStringLiteral("Party"),   QStringLiteral("Total"),
                           QStringLiteral("State"),   QStringLiteral("Message"), QString()};
constexpr int actionsColumn = 5;

} // namespace

WaitingSalesList::WaitingSalesList(Outbox& outbox, QWidget* parent)
    : QTableWidget(parent)
    , m_outbox(outbox)
    , m_pinEntry(new TextController(QString(), this))
{
    item_table::setUp(*this, QStringLiteral("waitingSales"), QStringLiteral("Waiting sales"), headings, 760);
    connect(&m_outbox, &Outbox::changed, this, &WaitingSalesList::refresh);
    refresh();
}

void WaitingSalesList::refresh()
{
    const std::vector<OutboxEntry>& entries = m_outbox.entries();
    // This resets the model, which also takes away the cell widgets, so a row whose entry is no
    // longer refused does not keep its old buttons.
    clearContents();
    setRowCount(int(entries.size()));
    for (int row = 0; row < int(entries.size()); ++row) {
        const OutboxEntry& entry = entries[std::size_t(row)];
        item_table::setCells(*this, row,
                             {entry.invoiceNumber, entry.party, QStringLiteral("₹ ") + entry.total,
                              stateText(entry.state), entry.message});
        if (entry.state == OutboxState::refused)
            setCellWidget(row, actionsColumn, refusedActions(entry.seq, entry.invoiceNumber));
    }
    resizeColumnsToContents();
}

QWidget* WaitingSalesList::refusedActions(qint64 seq, const QString& invoiceNumber)
{
    return item_table::actionButtons(
        this, {{QStringLiteral("Send again"), [this, seq] { m_outbox.sendAgain(seq); }},
               {QStringLiteral("Remove"),
                [this, seq, invoiceNumber] { tasks::runFor(this, removeRefused(seq, invoiceNumber)); }}});
}

// The invoice number is taken by value because it is needed again after two waits, when the button
// that passed it may be gone.
QCoro::Task<> WaitingSalesList::removeRefused(qint64 seq, QString invoiceNumber)
{
    ChoiceDialogOptions confirmation{
        .objectName = QStringLiteral("removeWaitingSaleDialog"),
        .title = QStringLiteral("Remove"),
        .text = QStringLiteral("Remove the refused order %1 from this till? It will not be sent.").arg(invoiceNumber),
        .choices = {QStringLiteral("No"), QStringLiteral("Yes")}};
    const QString answer = co_await tasks::whileAlive(this, choose(this, std::move(confirmation)));
    if (answer != QLatin1String("Yes"))
        co_return;
    // The PIN is asked only after "Yes", so a declined removal never gets that far.
    const bool allowed = co_await tasks::whileAlive(this, passPinCheck(this, *m_pinEntry));
    if (!allowed)
        co_return;
    // The entries are read afresh here: the outbox can change while the question and the PIN check
    // are open, and an order that is waiting again must not be removed.
    const auto& entries = m_outbox.entries();
    const bool stillRefused = std::any_of(entries.begin(), entries.end(), [&](const OutboxEntry& entry) {
        return entry.seq == seq && entry.state == OutboxState::refused;
    });
    if (!stillRefused || !m_outbox.remove(seq))
        co_return; // sent again meanwhile, or not written (its notice is shown)
    // Reached only when remove returned true, so the notice never announces a removal that failed.
    locator.get<GlobalServices>().infoSnackBar(
        QStringLiteral("The refused order %1 was removed from this till and will not be sent").arg(invoiceNumber));
}

#include "moc_waiting_sales_list.cpp"
