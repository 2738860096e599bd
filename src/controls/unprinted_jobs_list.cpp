#include "controls/unprinted_jobs_list.h"

#include "app/owned_task.h"
#include "controls/choice_dialog.h"
#include "conventions/date_text.h"
#include "services/till_printing.h"
#include "stores/print_queue.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>

namespace {

const QStringList jobHeadings{QStringLiteral("Document"), QStringLiteral("Since"), QStringLiteral("Why"), QString()};
constexpr int jobActionsColumn = 3;

QPushButton* jobButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setAccessibleName(text);
    return button;
}

} // namespace

UnprintedJobsList::UnprintedJobsList(PrintQueue& queue, TillPrinting& printing, QWidget* parent)
    : QTableWidget(0, int(jobHeadings.size()), parent)
    , m_queue(queue)
    , m_printing(printing)
{
    setObjectName(QStringLiteral("unprintedJobs"));
    setAccessibleName(QStringLiteral("Not printed"));
    setHorizontalHeaderLabels(jobHeadings);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    setMinimumWidth(720);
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
        const QStringList cells{job.title, conventions::formatDate(job.queuedAt, QStringLiteral("dd/MM/yy hh:mm a")),
                                job.reason};
        for (int column = 0; column < cells.size(); ++column)
            setItem(row, column, new QTableWidgetItem(cells[column]));
        setCellWidget(row, jobActionsColumn, actions(job.id, job.title));
    }
    resizeColumnsToContents();
}

QWidget* UnprintedJobsList::actions(qint64 id, const QString& title)
{
    auto* actions = new QWidget;
    auto* row = new QHBoxLayout(actions);
    row->setContentsMargins(2, 0, 2, 0);
    QPushButton* again = jobButton(QStringLiteral("Print again"), actions);
    QPushButton* remove = jobButton(QStringLiteral("Remove"), actions);
    row->addWidget(again);
    row->addWidget(remove);
    // The queue redraws this list from inside these calls: act after the click has returned.
    connect(
        again, &QPushButton::clicked, this, [this, id] { tasks::runFor(this, printAgain(id)); }, Qt::QueuedConnection);
    connect(
        remove, &QPushButton::clicked, this, [this, id, title] { tasks::runFor(this, this->remove(id, title)); },
        Qt::QueuedConnection);
    return actions;
}

QCoro::Task<> UnprintedJobsList::printAgain(qint64 id)
{
    co_await tasks::whileAlive(this, m_printing.printAgain(id));
}

QCoro::Task<> UnprintedJobsList::remove(qint64 id, QString title)
{
    ChoiceDialogOptions confirmation{.objectName = QStringLiteral("removeUnprintedJobDialog"),
                                     .title = QStringLiteral("Remove"),
                                     .text = QStringLiteral("Remove %1 from this till? It will not be printed.").arg(title),
                                     .choices = {QStringLiteral("No"), QStringLiteral("Yes")}};
    const QString answer = co_await tasks::whileAlive(this, choose(this, std::move(confirmation)));
    if (answer == QLatin1String("Yes"))
        m_queue.remove(id);
}

#include "moc_unprinted_jobs_list.cpp"
