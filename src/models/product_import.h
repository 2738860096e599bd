#pragma once
#include "models/json_reader.h"
#include "models/product.h"

#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

// The columns a product table may have, in the order "Export products" writes them.
namespace product_columns {
inline const QStringList titles{QStringLiteral("Name"),     QStringLiteral("Selling price"),
                                QStringLiteral("Purchase price"), QStringLiteral("Quantity"),
                                QStringLiteral("GST rate"), QStringLiteral("Barcode"),
                                QStringLiteral("HSN"),      QStringLiteral("Unit"),
                                QStringLiteral("Expiry date")};
} // namespace product_columns

// A product as a row of those columns, in the words an import reads back to the same product.
QStringList productColumnsOf(const Product& product);

// One row of an import: its number in the file (the header is row 1), the product it sends
// ({"name", "sellingPrice", ...} as the product editor sends them), or why it cannot be sent.
struct ImportRow {
    int row = 0;
    models::json product;
    std::optional<QString> problem; // "row 17: selling price 'abc' is not a number"
    bool updates = false; // a product of the same barcode, else name, is already there
};

// What a table file holds for the import: a problem with the whole table (no header naming the name and
// the selling price), else its rows with something in them, in file order.
struct ImportPlan {
    std::optional<QString> problem;
    std::vector<ImportRow> rows;
    QStringList ignoredColumns; // header cells that name no column

    int validCount() const;
};

// Reads the rows of a table whose first row names its columns, in any order and case ("Selling price",
// "selling_price", "GST Rate"...). Each value follows the product editor's rules: whole rupees, a whole
// quantity, a GST rate in digits; a barcode as written; an HSN/SAC code of 4 to 8 digits; a unit among the
// GST unit codes; an expiry date as 2026-03-14, 14/03/2026 or a spreadsheet's day number.
ImportPlan planImport(const std::vector<QStringList>& table);
