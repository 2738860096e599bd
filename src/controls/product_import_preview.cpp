#include "controls/product_import_preview.h"

#include "controls/item_table.h"

#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QString cellOf(const models::json& product, const char* key)
{
    const auto found = product.find(key);
    if (found == product.end())
        return {};
    return found->is_string() ? QString::fromStdString(found->get<std::string>()) : QString::fromStdString(found->dump());
}

} // namespace

ProductImportPreview::ProductImportPreview(const ImportPlan& plan, QWidget* parent) : QWidget(parent)
{
    const int valid = plan.validCount();
    const int refused = int(plan.rows.size()) - valid;
    auto* summary = new QLabel(QStringLiteral("%1 products to import, %2 rows with errors").arg(valid).arg(refused), this);
    summary->setAccessibleName(summary->text());

    auto* table = new QTableWidget(this);
    item_table::setUp(*table, QStringLiteral("importPreview"), QStringLiteral("First rows"),
                      {QStringLiteral("Row"), QStringLiteral("Name"), QStringLiteral("Selling price"),
                       QStringLiteral("Barcode"), QStringLiteral("Problem")},
                      640);
    const int rows = std::min<int>(shownRows, int(plan.rows.size()));
    table->setRowCount(rows);
    for (int index = 0; index < rows; ++index) {
        const ImportRow& row = plan.rows[std::size_t(index)];
        item_table::setCells(*table, index,
                             {QString::number(row.row), cellOf(row.product, "name"), cellOf(row.product, "sellingPrice"),
                              cellOf(row.product, "barCode"), row.problem.value_or(QString())});
    }
    table->resizeColumnsToContents();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(summary);
    layout->addWidget(table);
    if (refused > 0) {
        auto* problems = new QListWidget(this);
        problems->setObjectName(QStringLiteral("importProblems"));
        problems->setAccessibleName(QStringLiteral("Rows not imported"));
        for (const ImportRow& row : plan.rows)
            if (row.problem)
                problems->addItem(*row.problem);
        layout->addWidget(new QLabel(QStringLiteral("Rows not imported"), this));
        layout->addWidget(problems);
    }
    if (!plan.ignoredColumns.isEmpty())
        layout->addWidget(
            new QLabel(QStringLiteral("Columns left out: %1").arg(plan.ignoredColumns.join(QStringLiteral(", "))), this));
}
