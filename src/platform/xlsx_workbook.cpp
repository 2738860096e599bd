/*
 * Writes report sheets to an XLSX file with libxlsxwriter, row by row, under a temporary name in
 * the target's folder. The file is renamed over the target only after the workbook has closed
 * without an error, so a failure before that leaves an earlier target as it was. Failures reported
 * by the library or the rename come out as WorkbookError.
 */
#include "platform/xlsx_workbook.h"

#include "common/logging.h"

#include <QFileInfo>
#include <QTemporaryFile>
#include <filesystem>
#include <memory>
#include <xlsxwriter.h>

namespace {

constexpr int progressStep = 4096;

// Closes the workbook when an exception unwinds writeWorkbook. The normal path closes it by hand,
// because a deleter cannot pass on the error code.
struct WorkbookCloser {
    void operator()(lxw_workbook* workbook) const { workbook_close(workbook); }
};

void check(lxw_error error, const QString& fileName)
{
    if (error != LXW_NO_ERROR)
        throw WorkbookError(QStringLiteral("Could not write %1: %2").arg(fileName, lxw_strerror(error)).toStdString());
}

// `row` is the row in the file and `sheetRow` the row in the report, where -1 selects the titles:
// data row 0 goes to file row 1, below them.
void writeRow(lxw_worksheet* worksheet, int row, const ReportSheet& sheet, int sheetRow, const QString& fileName)
{
    for (int column = 0; column < sheet.columnCount(); ++column) {
        const QStringView text = sheetRow < 0 ? QStringView(sheet.titles()[column]) : sheet.text(sheetRow, column);
        if (text.isEmpty())
            continue;
        const QByteArray utf8 = text.toUtf8();
        check(worksheet_write_string(worksheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                                     utf8.constData(), nullptr),
              fileName);
    }
}

} // namespace

void writeWorkbook(const ReportSheet& sheet, const QString& path, const std::function<void(int)>& rowsWritten)
{
    writeWorkbook(std::vector<NamedSheet>{{QStringLiteral("Sheet1"), sheet}}, path, rowsWritten);
}

void writeWorkbook(const std::vector<NamedSheet>& sheets, const QString& path,
                   const std::function<void(int)>& rowsWritten)
{
    const QFileInfo target(path);
    const QString fileName = target.fileName();
    QTemporaryFile temporary(target.absolutePath() + QStringLiteral("/.") + fileName + QStringLiteral(".XXXXXX"));
    if (!temporary.open())
        throw WorkbookError(
            QStringLiteral("Could not write %1: %2").arg(fileName, temporary.errorString()).toStdString());
    // Opening only reserved a unique name; the library opens that path itself.
    temporary.close();
    const QByteArray temporaryPath = QFile::encodeName(temporary.fileName());

    lxw_workbook_options options{};
    // In this mode the library holds only the current row, so rows must be written in ascending
    // order.
    options.constant_memory = LXW_TRUE;
    std::unique_ptr<lxw_workbook, WorkbookCloser> workbook(workbook_new_opt(temporaryPath.constData(), &options));
    if (!workbook)
        throw WorkbookError(QStringLiteral("Could not write %1").arg(fileName).toStdString());
    int written = 0;
    for (const NamedSheet& named : sheets) {
        const QByteArray sheetName = named.name.toUtf8();
        lxw_worksheet* worksheet = workbook_add_worksheet(workbook.get(), sheetName.constData());
        if (!worksheet)
            throw WorkbookError(QStringLiteral("Could not write %1").arg(fileName).toStdString());
        writeRow(worksheet, 0, named.sheet, -1, fileName);
        for (int row = 0; row < named.sheet.rowCount(); ++row) {
            writeRow(worksheet, row + 1, named.sheet, row, fileName);
            ++written;
            if (rowsWritten && written % progressStep == 0)
                rowsWritten(written);
        }
    }
    // The library puts the file together on close, so write errors can first show here. release()
    // keeps the deleter from closing the workbook a second time.
    check(workbook_close(workbook.release()), fileName);

    std::error_code renameError;
    std::filesystem::rename(std::filesystem::path(temporaryPath.toStdString()),
                            std::filesystem::path(QFile::encodeName(path).toStdString()), renameError);
    if (renameError)
        throw WorkbookError(QStringLiteral("Could not write %1: %2")
                                .arg(fileName, QString::fromStdString(renameError.message()))
                                .toStdString());
    temporary.setAutoRemove(false);
    // The closing call gives the total, which need not be a multiple of the step: 5000 rows report
    // 4096, then 5000.
    if (rowsWritten)
        rowsWritten(written);
    qCDebug(lcStore) << "workbook written:" << fileName << written << "rows";
}
