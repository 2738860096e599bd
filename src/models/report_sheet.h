#pragma once
#include <QString>
#include <QStringList>
#include <vector>

// A report as a table of texts: the column titles and one list of cells per column, all of the same
// length. The report screen shows it and the spreadsheet export writes it.
struct ReportSheet {
    QStringList titles;
    std::vector<std::vector<QString>> columns; // one per title

    int rowCount() const { return columns.empty() ? 0 : static_cast<int>(columns.front().size()); }
    int columnCount() const { return static_cast<int>(titles.size()); }
    const QString& cell(int row, int column) const { return columns[column][row]; }
    // Appends one row; `cells` has one text per column.
    void appendRow(const QStringList& cells);
};
