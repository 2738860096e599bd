#include "controls/waiting_sales_list.h"

#include "app/owned_task.h"
#include "common/global_services.h"
#include "common/locator.h"
#include "controls/choice_dialog.h"
#include "controls/pin_check.h"
#include "controls/text_controller.h"
#include "stores/outbox.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <algorithm>

namespace {

const QStringList headings{QStringLiteral("Invoice"), QStringLiteral("Party"),   QStringLiteral("Total"),
                           QStringLiteral("State"),   QStringLiteral("Message"), QString()};
constexpr int actionsColumn = 5;

QPushButton* actionButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setAccessibleName(text);
    return button;
}

} // namespace

WaitingSalesList::WaitingSalesList(Outbox& outbox, QWidget* parent)
    : QTableWidget(0, int(headings.size()), parent)
    , m_outbox(outbox)
    , m_pinEntry(new TextController(QString(), this))
{
    setObjectName(QStringLiteral("waitingSales"));
    setAccessibleName(QStringLiteral("Waiting sales"));
    setHorizontalHeaderLabels(headings);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    setMinimumWidth(760);
    connect(&m_outbox, &Outbox::changed, this, &WaitingSalesList::refresh);
    refresh();
}

void WaitingSalesList::refresh()
{
    const std::vector<OutboxEntry>& entries = m_outbox.entries();
    clearContents();
    setRowCount(int(entries.size()));
    for (int row = 0; row < int(entries.size()); ++row) {
        const OutboxEntry& entry = entries[std::size_t(row)];
        const QStringList cells{entry.invoiceNumber, entry.party, QStringLiteral("₹ ") + entry.total,
                                stateText(entry.state), entry.message};
        for (int column = 0; column < cells.size(); ++column)
            setItem(row, column, new QTableWidgetItem(cells[column]));
        if (entry.state == OutboxState::refused)
            setCellWidget(row, actionsColumn, refusedActions(entry.seq, entry.invoiceNumber));
    }
    resizeColumnsToContents();
}

QWidget* WaitingSalesList::refusedActions(qint64 seq, const QString& invoiceNumber)
{
    auto* actions = new QWidget;
    auto* row = new QHBoxLayout(actions);
    row->setContentsMargins(2, 0, 2, 0);
    QPushButton* again = actionButton(QStringLiteral("Send again"), actions);
    QPushButton* remove = actionButton(QStringLiteral("Remove"), actions);
    row->addWidget(again);
    row->addWidget(remove);
    // The outbox redraws this list from inside these calls: act after the click has returned.
    connect(
        again, &QPushButton::clicked, this, [this, seq] { m_outbox.sendAgain(seq); }, Qt::QueuedConnection);
    connect(
        remove, &QPushButton::clicked, this,
        [this, seq, invoiceNumber] { tasks::runFor(this, removeRefused(seq, invoiceNumber)); }, Qt::QueuedConnection);
    return actions;
}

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
    const bool allowed = co_await tasks::whileAlive(this, passPinCheck(this, *m_pinEntry));
    if (!allowed)
        co_return;
    const auto& entries = m_outbox.entries();
    const bool stillRefused = std::any_of(entries.begin(), entries.end(), [&](const OutboxEntry& entry) {
        return entry.seq == seq && entry.state == OutboxState::refused;
    });
    if (!stillRefused || !m_outbox.remove(seq))
        co_return; // sent again meanwhile, or not written (its notice is shown)
    locator.get<GlobalServices>().infoSnackBar(
        QStringLiteral("The refused order %1 was removed from this till and will not be sent").arg(invoiceNumber));
}

#include "moc_waiting_sales_list.cpp"
