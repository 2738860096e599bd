/*
 * Runs a short Python script in a child process to load a workbook with openpyxl, and turns the
 * JSON it prints into a WorkbookContents. The path travels as the script's argument, while the
 * sheet names, the rows and the count of cells that are not text come back on standard output. A
 * child that fails or takes too long ends in an exception carrying its error output.
 */
#include "support/core/workbook_reader.h"

#include <QFile>
#include <QProcess>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace {

// Only trailing blanks are cut: a row of A, blank, C, blank comes back as "A", "", "C". A blank
// row stays as an empty list, so the rows below it keep their positions. A number is counted in
// notText and also passed on as its text.
const char* const readerScript = R"(
import json, sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
every, not_text = [], 0
for sheet in book.worksheets:
    rows = []
    for row in sheet.iter_rows():
        cells = []
        for cell in row:
            if cell.value is None:
                cells.append("")
            elif isinstance(cell.value, str):
                cells.append(cell.value)
            else:
                not_text += 1
                cells.append(str(cell.value))
        while cells and cells[-1] == "":
            cells.pop()
        rows.append(cells)
    every.append(rows)
print(json.dumps({"sheets": book.sheetnames, "rows": every, "notText": not_text}))
)";

// Debian's own interpreter: python3-openpyxl is installed for it, whatever else is first on the PATH.
QString python()
{
    const QString debian = QStringLiteral("/usr/bin/python3");
    return QFile::exists(debian) ? debian : QStringLiteral("python3");
}

} // namespace

WorkbookContents readWorkbook(const QString& path)
{
    QProcess reader;
    reader.start(python(), {QStringLiteral("-c"), QString::fromUtf8(readerScript), path});
    // The exit code means something only once the child has finished, so the wait is tested first.
    // On a timeout the throw destroys the QProcess, which kills the child.
    if (!reader.waitForFinished(60000) || reader.exitCode() != 0)
        throw std::runtime_error("openpyxl could not read " + path.toStdString() + ": "
                                 + reader.readAllStandardError().toStdString());
    const auto read = nlohmann::json::parse(reader.readAllStandardOutput().toStdString());
    WorkbookContents contents;
    for (const auto& name : read.at("sheets"))
        contents.sheetNames << QString::fromStdString(name.get<std::string>());
    for (const auto& sheet : read.at("rows")) {
        std::vector<QStringList> rows;
        for (const auto& row : sheet) {
            QStringList cells;
            for (const auto& cell : row)
                cells << QString::fromStdString(cell.get<std::string>());
            rows.push_back(cells);
        }
        contents.sheetRows.push_back(std::move(rows));
    }
    if (!contents.sheetRows.empty())
        contents.rows = contents.sheetRows.front();
    contents.cellsNotText = read.at("notText").get<int>();
    return contents;
}
