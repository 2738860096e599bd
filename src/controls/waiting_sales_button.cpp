/*
 * Shows how many outbox entries are waiting and how many are refused, recounting at each change
 * signal, and opens a dialog with the full list on a click.
 */
#include "controls/waiting_sales_button.h"

#include "app/owned_task.h"
#include "controls/choice_dialog.h"
#include "controls/run_dialog.h"
#include "controls/waiting_sales_list.h"
#include "stores/outbox.h"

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
    // An entry that is kept but not waiting is counted as refused: 5 kept with 3 waiting reads "3
    // waiting, 2 refused".
    const int waiting = m_outbox.waitingCount();
    QString text = QStringLiteral("%1 waiting").arg(waiting);
    if (kept > waiting)
        text += QStringLiteral(", %1 refused").arg(kept - waiting);
    setText(text);
    setAccessibleName(text);
    // Visibility follows the kept entries, not the waiting ones, so with 2 refused orders left the
    // button still shows "0 waiting, 2 refused".
    setVisible(kept > 0);
}

void WaitingSalesButton::showList()
{
    auto* dialog = new ChoiceDialog({.objectName = QStringLiteral("waitingSalesDialog"),
                                     .title = QStringLiteral("Waiting sales"),
                                     .content = new WaitingSalesList(m_outbox),
                                     .choices = {QStringLiteral("Close")}},
                                    this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    tasks::runFor(this, runDialog(dialog));
}

#include "moc_waiting_sales_button.cpp"
