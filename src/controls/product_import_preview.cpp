/*
 * Builds the preview once, in the constructor, from the plan's rows: a summary, an optional count
 * of updates, a table of the first rows, then lists for refused and updating rows. The table is
 * capped while the lists walk the whole plan, so a problem far down the file still shows. Texts
 * are copied into the widgets and the plan is not kept, so later changes to it do not appear here.
 */
#include "controls/product_import_preview.h"

#include "controls/item_table.h"

#include <QHeaderView>
#include <algorithm>
#include <QLabel>
#include <QListWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// A missing key gives an empty cell. Strings are taken as they are, because dump() would put
// quotes round them; other values use their JSON form, so the number 12.5 reads "12.5".
QString cellOf(const models::json& product, const char* key)
{
    const auto found = product.find(key);
    if (found == product.end())
        return {};
    return found->is_string() ? QString::fromStdString(found->get<std::string>()) : QString::fromStdString(found->dump());
}

QString actionOf(const ImportRow& row)
{
    // The problem is tested first: a refused row is skipped even if it would have updated a
    // product.
    if (row.problem)
        return QStringLiteral("Skip");
    return row.updates ? QStringLiteral("Update") : QStringLiteral("Add");
}

// A titled list of rows' words, or nothing when there are none.
void addRowList(QVBoxLayout& layout, const QString& title, const QString& objectName, const QStringList& rows)
{
    if (rows.isEmpty())
        return;
    // Made without a parent; adding it to a layout already installed on a widget gives it that
    // widget as its owner.
    auto* list = new QListWidget;
    list->setObjectName(objectName);
    list->setAccessibleName(title);
    list->addItems(rows);
    layout.addWidget(new QLabel(title));
    layout.addWidget(list);
}

} // namespace

ProductImportPreview::ProductImportPreview(const ImportPlan& plan, QWidget* parent) : QWidget(parent)
{
    const int valid = plan.validCount();
    // Rows outside validCount() are counted as errors, so 12 rows with 9 valid give "9 products to
    // import, 3 rows with errors".
    const int refused = int(plan.rows.size()) - valid;
    auto* summary = new QLabel(QStringLiteral("%1 products to import, %2 rows with errors").arg(valid).arg(refused), this);
    summary->setAccessibleName(summary->text());

    auto* table = new QTableWidget(this);
    item_table::setUp(*table, QStringLiteral("importPreview"), QStringLiteral("First rows"),
                      {QStringLiteral("Row"), QStringLiteral("Action"), QStringLiteral("Name"),
                       QStringLiteral("Selling price"), QStringLiteral("Barcode"), QStringLiteral("Problem")},
                      640);
    // A plan of 25 rows shows 10 and a plan of 4 shows 4, which also keeps the index below within
    // the plan.
    const int rows = std::min<int>(shownRows, int(plan.rows.size()));
    table->setRowCount(rows);
    for (int index = 0; index < rows; ++index) {
        const ImportRow& row = plan.rows[std::size_t(index)];
        item_table::setCells(*table, index,
                             {QString::number(row.row), actionOf(row), cellOf(row.product, "name"),
                              cellOf(row.product, "sellingPrice"),
                              cellOf(row.product, "barCode"), row.problem.value_or(QString())});
    }
    // Comes after the cells are filled, since the widths are taken from their contents.
    table->resizeColumnsToContents();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(summary);
    // Refused rows are left out, so this number is a part of the valid rows named in the summary,
    // as "of them" says.
    const auto updating = std::count_if(plan.rows.begin(), plan.rows.end(),
                                        [](const ImportRow& row) { return !row.problem && row.updates; });
    if (updating > 0) {
        auto* updates = new QLabel(QStringLiteral("%1 of them update products already there").arg(updating), this);
        updates->setAccessibleName(updates->text());
        layout->addWidget(updates);
    }
    layout->addWidget(table);
    QStringList problems, updates;
    // Each row lands in one list at most: a problem wins over an update, and a plain addition is
    // in neither.
    for (const ImportRow& row : plan.rows) {
        if (row.problem)
            problems << *row.problem;
        else if (row.updates)
            updates << QStringLiteral("row %1: %2").arg(row.row).arg(cellOf(row.product, "name"));
    }
    addRowList(*layout, QStringLiteral("Rows not imported"), QStringLiteral("importProblems"), problems);
    addRowList(*layout, QStringLiteral("Rows that update a product already there"), QStringLiteral("importUpdates"),
               updates);
    // Tells the user which columns of the file the plan ignored; the label is absent when there
    // were none.
    if (!plan.ignoredColumns.isEmpty())
        layout->addWidget(
            new QLabel(QStringLiteral("Columns left out: %1").arg(plan.ignoredColumns.join(QStringLiteral(", "))), this));
}
