/*
 * Checks that a TextColumn gives back each entry exactly as appended, and that a ReportSheet built
 * on a shared table picks the right columns and rows and keeps their texts alive.
 */
#include "models/report_sheet.h"
#include "models/text_column.h"
#include "support/core/sheet_rows.h"

#include <gtest/gtest.h>

namespace {

QStringList entriesOf(const TextColumn& column)
{
    QStringList entries;
    for (int index = 0; index < column.size(); ++index)
        entries << column.at(index).toString();
    return entries;
}

} // namespace

TEST(TextColumn, KeepsEveryEntryAsAppendedWhateverItsNeighbours)
{
    // Puts repeats, empty texts, prefixes ("Te" after "Tea", "100" after "10") and wider
    // characters side by side, where entries could most easily be mixed up.
    const QStringList appended{"",   "",   "Tea", "Tea", "Te",         "Tea",       "",
                               "10", "10", "10",  "100", "₹ chai & é", "₹ chai & é"};
    TextColumn column;
    for (const QString& text : appended)
        column.append(text);
    column.append(QLatin1String("caf\xe9")); // one byte a character, widened
    column.append(QLatin1String("caf\xe9"));
    QStringList expected = appended;
    expected << QString::fromUtf8("café") << QString::fromUtf8("café");
    EXPECT_EQ(entriesOf(column), expected);
    EXPECT_EQ(entriesOf(TextColumn{"", "20", "20", "450.9"}), QStringList({"", "20", "20", "450.9"}));
}

TEST(ReportSheet, SharedRowsChosenRowsAndOwnRowsOutliveTheirSource)
{
    ReportSheet firstTwo;
    ReportSheet chosen;
    {
        auto source = std::make_shared<TextTable>(3);
        for (const QStringList& row : {QStringList{"a", "b", "c"}, {"d", "e", "f"}, {"g", "h", "i"}})
            for (int column = 0; column < 3; ++column)
                (*source)[column].append(row[column]);
        // Columns {2, 0} put "c" before "a". The other sheet takes column 1 of row 2 and then of
        // row 0: "h", "b".
        firstTwo = ReportSheet::firstRowsOf({"Z", "X"}, source, {2, 0}, 2);
        chosen = ReportSheet::chosenRowsOf({"Y"}, source, {1}, {2, 0});
    } // the sheets hold the texts now
    firstTwo.appendRow({"sum", "Total"});
    // A row with too few cells is filled up with empty texts.
    chosen.appendRow({});
    EXPECT_EQ(firstTwo.titles(), QStringList({"Z", "X"}));
    EXPECT_EQ(rowsOf(firstTwo), (std::vector<QStringList>{{"c", "a"}, {"f", "d"}, {"sum", "Total"}}));
    EXPECT_EQ(rowsOf(chosen), (std::vector<QStringList>{{"h"}, {"b"}, {""}}));
}
