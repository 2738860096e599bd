/*
 * Rebuilds a table from the print queue at each change signal, with two buttons per row that start
 * coroutines for that row's job. The buttons hold the job's id, not its row, since rows shift as
 * the queue changes. Redrawing comes only from the queue's signal: neither coroutine touches the
 * table itself.
 */
#include "controls/unprinted_jobs_list.h"

#include "app/owned_task.h"
#include "controls/choice_dialog.h"
#include "controls/item_table.h"
#include "conventions/date_text.h"
#include "services/till_printing.h"
#include "stores/print_queue.h"


namespace {

const QStringList jobHeadings{QStringLiteral("Document"), QStringLiteral("Since"), QStringLiteral("Why"), QString()};
// The last heading, the empty one: text fills columns 0 to 2 and the buttons sit in 3.
constexpr int jobActionsColumn = 3;

} // namespace

UnprintedJobsList::UnprintedJobsList(PrintQueue& queue, TillPrinting& printing, QWidget* parent)
    : QTableWidget(parent)
    , m_queue(queue)
    , m_printing(printing)
{
    item_table::setUp(*this, QStringLiteral("unprintedJobs"), QStringLiteral("Not printed"), jobHeadings, 720);
    connect(&m_queue, &PrintQueue::changed, this, &UnprintedJobsList::refresh);
    refresh();
}

void UnprintedJobsList::refresh()
{
    const std::vector<PrintJob>& jobs = m_queue.jobs();
    clearContents();
    setRowCount(int(jobs.size()));
    for (int row = 0; row < int(jobs.size()); ++row) {
        const PrintJob& job = jobs[std::size_t(row)];
        item_table::setCells(
            *this, row,
            {job.title, conventions::formatDate(job.queuedAt, QStringLiteral("dd/MM/yy hh:mm a")), job.reason});
        // The lambdas copy id and title, because `job` refers into the queue's own vector, which
        // may have changed by the time a button is clicked.
        setCellWidget(row, jobActionsColumn,
                      item_table::actionButtons(
                          this, {{QStringLiteral("Print again"),
                                  [this, id = job.id] { tasks::runFor(this, printAgain(id)); }},
                                 {QStringLiteral("Remove"), [this, id = job.id, title = job.title] {
                                      tasks::runFor(this, remove(id, title));
                                  }}}));
    }
    resizeColumnsToContents();
}

QCoro::Task<> UnprintedJobsList::printAgain(qint64 id)
{
    co_await tasks::whileAlive(this, m_printing.printAgain(id));
}

// The title is taken by value: a redraw while the question is open can delete the button whose
// lambda passed it.
QCoro::Task<> UnprintedJobsList::remove(qint64 id, QString title)
{
    ChoiceDialogOptions confirmation{.objectName = QStringLiteral("removeUnprintedJobDialog"),
                                     .title = QStringLiteral("Remove"),
                                     .text = QStringLiteral("Remove %1 from this till? It will not be printed.").arg(title),
                                     .choices = {QStringLiteral("No"), QStringLiteral("Yes")}};
    const QString answer = co_await tasks::whileAlive(this, choose(this, std::move(confirmation)));
    // Anything but "Yes" leaves the job in the queue.
    if (answer == QLatin1String("Yes"))
        m_queue.remove(id);
}

#include "moc_unprinted_jobs_list.cpp"
