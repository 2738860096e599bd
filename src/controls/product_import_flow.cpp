/*
 * Runs the import as one coroutine: choose a file, read it into a plan, check the valid rows, show
 * the preview, then send. The plan is passed along from step to step, and the check may replace
 * it, so the preview shows the checked plan. Each wait is tied to the owner through whileAlive.
 * Leaving before the sending step returns false.
 */
#include "controls/product_import_flow.h"

#include "app/owned_task.h"
#include "common/global_services.h"
#include "common/locator.h"
#include "controls/choice_dialog.h"
#include "controls/picture_file_dialog.h"
#include "controls/product_import_preview.h"
#include "platform/table_file.h"
#include "services/product_import_service.h"

#include <QDir>
#include <QProgressDialog>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

namespace {

// What the worker thread hands back: a plan, or the reason for the failed read in `problem`, which
// is empty on success.
struct ReadTable {
    ImportPlan plan;
    QString problem;
};

// Runs off the GUI thread, so it touches no widgets and returns a TableFileError as text rather
// than throwing it.
ReadTable readPlan(const QString& path)
{
    try {
        return {planImport(readTableFile(path)), {}};
    } catch (const TableFileError& failure) {
        return {{}, QString::fromUtf8(failure.what())};
    }
}

// A modal progress bar over its owner, closed when this goes.
class RowProgress {
public:
    RowProgress(QWidget* owner, const QString& label, const QString& name, int rows)
        : m_dialog(new QProgressDialog(label, QString(), 0, rows, owner))
    {
        m_dialog->setObjectName(name);
        m_dialog->setAccessibleName(label);
        m_dialog->setWindowModality(Qt::WindowModal);
        // Without this Qt holds the dialog back for a few seconds, and a short run would show
        // nothing.
        m_dialog->setMinimumDuration(0);
        m_dialog->setValue(0);
    }
    ~RowProgress()
    {
        if (m_dialog)
            m_dialog->deleteLater();
    }
    RowProgress(const RowProgress&) = delete;
    RowProgress& operator=(const RowProgress&) = delete;

    // Shows `done` rows of the whole, while the bar is there.
    std::function<void(int)> reporter() const
    {
        // Captures a copy of the guarded pointer and not `this`, so a late call after the bar has
        // gone does nothing.
        return [dialog = m_dialog](int done) {
            if (dialog)
                dialog->setValue(done);
        };
    }

private:
    QPointer<QProgressDialog> m_dialog; // gone with its owner otherwise
};

QString outcomeWords(const ImportReply& reply)
{
    // With 3 added, 2 updated and one refusal this reads "3 products added, 2 updated, 1 skipped".
    return QStringLiteral("%1 products added, %2 updated, %3 skipped")
        .arg(reply.added)
        .arg(reply.updated)
        .arg(reply.refusals.size());
}

} // namespace

QCoro::Task<bool> runProductImport(QWidget* owner)
{
    const GlobalServices& notices = locator.get<GlobalServices>();
    OpenFileDialogOptions fileDialog{.title = QStringLiteral("Import products"),
                                     .folder = QDir::homePath(),
                                     .filter = QStringLiteral("Product tables (*.csv *.xlsx)"),
                                     .objectName = QStringLiteral("tableFileDialog")}; // named: GCC 12 and awaited calls
    const QString path = co_await tasks::whileAlive(owner, chooseOpenFile(owner, std::move(fileDialog)));
    if (path.isEmpty())
        co_return false;
    const QFuture<ReadTable> reading = QtConcurrent::run(readPlan, path);
    const ReadTable read = co_await tasks::whileAlive(owner, qCoro(reading).waitForFinished());
    // A failed read comes first; otherwise the plan's own problem, if it has one, stops the
    // import.
    const std::optional<QString> problem = read.problem.isEmpty() ? read.plan.problem : read.problem;
    if (problem) {
        notices.errorSnackBar(QStringLiteral("The file cannot be imported: %1").arg(*problem));
        co_return false;
    }
    ImportPlan plan = read.plan;
    // With no valid rows there is nothing to check, and a range of 0 to 0 would show as a busy
    // bar. The block also ends the checking bar's life before the preview opens.
    if (plan.validCount() > 0) {
        const RowProgress checking(owner, QStringLiteral("Checking products"), QStringLiteral("importCheckProgress"),
                                   plan.validCount());
        plan = co_await tasks::whileAlive(owner, checkImport(std::move(plan), checking.reporter()));
    }
    ChoiceDialogOptions preview{.objectName = QStringLiteral("importProductsDialog"),
                                .title = QStringLiteral("Import products"),
                                .content = new ProductImportPreview(plan),
                                .choices = {QStringLiteral("Cancel"), QStringLiteral("Import")}};
    const QString choice = co_await tasks::whileAlive(owner, choose(owner, std::move(preview)));
    // "Import" on a plan without valid rows ends like Cancel: nothing is sent.
    if (choice != QLatin1String("Import") || plan.validCount() == 0)
        co_return false;

    // Built before the plan is moved into importProducts(), because its range needs the count.
    const RowProgress importing(owner, QStringLiteral("Importing products"), QStringLiteral("importProgress"),
                                plan.validCount());
    const ImportReply reply = co_await tasks::whileAlive(owner, importProducts(std::move(plan), importing.reporter()));
    notices.infoSnackBar(outcomeWords(reply));
    co_return true;
}
