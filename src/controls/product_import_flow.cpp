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

struct ReadTable {
    ImportPlan plan;
    QString problem;
};

ReadTable readPlan(const QString& path)
{
    try {
        return {planImport(readTableFile(path)), {}};
    } catch (const TableFileError& failure) {
        return {{}, QString::fromUtf8(failure.what())};
    }
}

QString outcomeWords(const ImportReply& reply)
{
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
    const std::optional<QString> problem = read.problem.isEmpty() ? read.plan.problem : read.problem;
    if (problem) {
        notices.errorSnackBar(QStringLiteral("The file cannot be imported: %1").arg(*problem));
        co_return false;
    }
    ChoiceDialogOptions preview{.objectName = QStringLiteral("importProductsDialog"),
                                .title = QStringLiteral("Import products"),
                                .content = new ProductImportPreview(read.plan),
                                .choices = {QStringLiteral("Cancel"), QStringLiteral("Import")}};
    const QString choice = co_await tasks::whileAlive(owner, choose(owner, std::move(preview)));
    if (choice != QLatin1String("Import") || read.plan.validCount() == 0)
        co_return false;

    auto* progress = new QProgressDialog(QStringLiteral("Importing products"), QString(), 0, read.plan.validCount(), owner);
    progress->setObjectName(QStringLiteral("importProgress"));
    progress->setAccessibleName(QStringLiteral("Importing products"));
    progress->setWindowModality(Qt::WindowModal);
    progress->setMinimumDuration(0);
    progress->setValue(0);
    const auto closeProgress = qScopeGuard([progress = QPointer(progress)] { // gone with its owner otherwise
        if (progress)
            progress->deleteLater();
    });
    std::function<void(int)> showSent = [progress = QPointer(progress)](int sent) { // gone with its owner otherwise
        if (progress)
            progress->setValue(sent);
    };
    const ImportReply reply = co_await tasks::whileAlive(owner, importProducts(read.plan, std::move(showSent)));
    notices.infoSnackBar(outcomeWords(reply));
    co_return true;
}
