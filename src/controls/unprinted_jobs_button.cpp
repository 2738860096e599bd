/*
 * Keeps a button's caption and visibility in step with the number of jobs in the print queue,
 * recounting at each change signal, and opens a dialog with the job list on a click.
 */
#include "controls/unprinted_jobs_button.h"

#include "app/owned_task.h"
#include "controls/choice_dialog.h"
#include "controls/run_dialog.h"
#include "controls/unprinted_jobs_list.h"
#include "stores/print_queue.h"

UnprintedJobsButton::UnprintedJobsButton(PrintQueue& queue, TillPrinting& printing, QWidget* parent)
    : QPushButton(parent)
    , m_queue(queue)
    , m_printing(printing)
{
    setObjectName(QStringLiteral("unprintedJobsButton"));
    connect(&m_queue, &PrintQueue::changed, this, &UnprintedJobsButton::refresh);
    connect(this, &QPushButton::clicked, this, &UnprintedJobsButton::showList);
    // The signal tells only of later changes, so jobs already queued are counted here.
    refresh();
}

void UnprintedJobsButton::refresh()
{
    const int waiting = int(m_queue.jobs().size());
    const QString text = QStringLiteral("%1 not printed").arg(waiting);
    setText(text);
    setAccessibleName(text);
    setVisible(waiting > 0);
}

void UnprintedJobsButton::showList()
{
    auto* dialog = new ChoiceDialog({.objectName = QStringLiteral("unprintedJobsDialog"),
                                     .title = QStringLiteral("Not printed"),
                                     .content = new UnprintedJobsList(m_queue, m_printing),
                                     .choices = {QStringLiteral("Close")}},
                                    this);
    // Each click builds a new dialog with this button as parent; without the attribute, closed
    // ones would pile up until the button itself is destroyed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    tasks::runFor(this, runDialog(dialog));
}

#include "moc_unprinted_jobs_button.cpp"
