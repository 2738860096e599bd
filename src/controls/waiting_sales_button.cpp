#include "controls/waiting_sales_button.h"

#include "app/owned_task.h"
#include "controls/choice_dialog.h"
#include "controls/run_dialog.h"
#include "stores/outbox.h"

#include <QHeaderView>
#include <QTableWidget>

namespace {

QTableWidget* waitingTable(const std::vector<OutboxEntry>& entries)
{
    const QStringList headings{QStringLiteral("Invoice"), QStringLiteral("Party"), QStringLiteral("Total"),
                               QStringLiteral("State"), QStringLiteral("Message")};
    auto* table = new QTableWidget(int(entries.size()), int(headings.size()));
    table->setObjectName(QStringLiteral("waitingSales"));
    table->setAccessibleName(QStringLiteral("Waiting sales"));
    table->setHorizontalHeaderLabels(headings);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    for (int row = 0; row < int(entries.size()); ++row) {
        const OutboxEntry& entry = entries[std::size_t(row)];
        const QStringList cells{entry.invoiceNumber, entry.party, QStringLiteral("₹ ") + entry.total,
                                stateText(entry.state), entry.message};
        for (int column = 0; column < cells.size(); ++column)
            table->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
    table->resizeColumnsToContents();
    table->setMinimumWidth(640);
    return table;
}

} // namespace

WaitingSalesButton::WaitingSalesButton(Outbox& outbox, QWidget* parent) : QPushButton(parent), m_outbox(outbox)
{
    setObjectName(QStringLiteral("waitingSalesButton"));
    connect(&m_outbox, &Outbox::changed, this, &WaitingSalesButton::refresh);
    connect(this, &QPushButton::clicked, this, &WaitingSalesButton::showList);
    refresh();
}

void WaitingSalesButton::refresh()
{
    const int kept = int(m_outbox.entries().size());
    const int waiting = m_outbox.waitingCount();
    QString text = QStringLiteral("%1 waiting").arg(waiting);
    if (kept > waiting)
        text += QStringLiteral(", %1 refused").arg(kept - waiting);
    setText(text);
    setAccessibleName(text);
    setVisible(kept > 0);
}

void WaitingSalesButton::showList()
{
    auto* dialog = new ChoiceDialog({.objectName = QStringLiteral("waitingSalesDialog"),
                                     .title = QStringLiteral("Waiting sales"),
                                     .content = waitingTable(m_outbox.entries()),
                                     .choices = {QStringLiteral("Close")}},
                                    this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    tasks::runFor(this, runDialog(dialog));
}
