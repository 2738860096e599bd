#pragma once
#include "models/text_column.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// A report as a table of texts: the column titles and the rows, which the report screen shows and the
// spreadsheet export writes. The rows may come from a shared table of texts, all of its rows, its first
// few or a chosen set, through a choice of its columns; rows appended to the sheet follow them. Copying a
// sheet copies only its appended rows, never the shared table.
class ReportSheet {
public:
    explicit ReportSheet(QStringList titles = {});

    // The first `rows` rows of `source`; column i of the sheet is column sourceColumns[i] of `source`.
    static ReportSheet firstRowsOf(QStringList titles, std::shared_ptr<const TextTable> source,
                                   std::vector<int> sourceColumns, int rows);
    // The rows `rows` of `source`, in that order; the columns as above.
    static ReportSheet chosenRowsOf(QStringList titles, std::shared_ptr<const TextTable> source,
                                    std::vector<int> sourceColumns, std::vector<int> rows);

    const QStringList& titles() const { return m_titles; }
    int rowCount() const { return m_sourceRowCount + m_ownRows; }
    int columnCount() const { return static_cast<int>(m_titles.size()); }
    // Valid while the sheet lives and is not appended to.
    QStringView text(int row, int column) const;
    QString cell(int row, int column) const { return text(row, column).toString(); }
    // Appends one row; `cells` has one text per column, missing ones are empty.
    void appendRow(const QStringList& cells);

private:
    QStringList m_titles;
    std::shared_ptr<const TextTable> m_source;
    std::vector<int> m_sourceColumns;
    bool m_rowsChosen = false; // else the first m_sourceRowCount rows of the source
    std::vector<int> m_chosenRows;
    int m_sourceRowCount = 0;
    TextTable m_own; // the appended rows, one list per title
    int m_ownRows = 0;
};
