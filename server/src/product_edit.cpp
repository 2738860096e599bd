/*
 * Applies a product form to a stored product, refusing it when it would overwrite something
 * changed since the form was read. The form first becomes an ordered list of columns and values;
 * the same list then drives the SELECT of the current values, the comparison with them and the
 * UPDATE. Stock and the other fields have separate revision marks, stock_v and fields_v, so a sale
 * does not block a change of name. Nothing is committed here: the caller's transaction must span
 * the whole call.
 */
#include "product_edit.h"

#include <utility>
#include <vector>

namespace kestrova {

namespace {

// The columns an edit sets, other than the stock, with their new values.
struct Edit {
    // The order matters: editProduct finds the stored value of entry i at position FirstEdited + i
    // of its row.
    std::vector<std::pair<QLatin1String, QVariant>> columns;

    void set(const char* column, QVariant value) { columns.emplace_back(QLatin1String(column), std::move(value)); }
    // A value that was not sent leaves the column out of the edit altogether, so it is neither
    // compared nor written.
    void setIfSent(const char* column, const std::optional<QString>& value)
    {
        if (value)
            set(column, *value);
    }
    // Sent empty: cleared.
    void setOrClearIfSent(const char* column, const std::optional<QString>& value)
    {
        if (value)
            set(column, nullable(value->isEmpty() ? std::nullopt : value));
    }
};

// A field passed through set() is written even when the form lacks it, which clears the stored
// value. A caller that wants to keep such a field must fill it in first, as the import does with
// the purchase price, barcode and GST rate.
Edit editOf(const ProductFields& fields, const std::optional<QString>& image)
{
    Edit edit;
    edit.set("name", fields.name);
    edit.set("name_key", fields.name.toLower());
    edit.set("selling_price", fields.sellingPrice);
    edit.set("purchase_price", nullable(fields.purchasePrice));
    edit.set("bar_code", nullable(fields.barCode));
    edit.set("gst_rate", nullable(fields.gstRate));
    edit.set("sale_cgst", nullable(fields.saleCGST));
    edit.set("sale_sgst", nullable(fields.saleSGST));
    edit.set("sale_igst", nullable(fields.saleIGST));
    edit.set("base_selling_price", nullable(fields.baseSellingPrice));
    edit.set("purchase_cgst", nullable(fields.purchaseCGST));
    edit.set("purchase_sgst", nullable(fields.purchaseSGST));
    edit.set("purchase_igst", nullable(fields.purchaseIGST));
    edit.set("base_purchase_price", nullable(fields.basePurchasePrice));
    // The editor does not load the expiry date, batch or seller back: an edit without them keeps them.
    edit.setIfSent("expiry_date", fields.expiryDate);
    edit.setIfSent("batch_number", fields.batchNumber);
    edit.setIfSent("seller_name", fields.sellerName);
    edit.setOrClearIfSent("hsn_code", fields.hsnCode);
    edit.setOrClearIfSent("uqc", fields.uqc);
    edit.setIfSent("image", image);
    return edit;
}

// Null equals only null. When the sent value is a double both sides are compared as numbers, so a
// stored "12.50" equals 12.5; otherwise they are compared as text, where "12.50" and "12.5"
// differ.
bool sameValue(const QVariant& stored, const QVariant& sent)
{
    if (stored.isNull() || sent.isNull())
        return stored.isNull() == sent.isNull();
    if (sent.typeId() == QMetaType::Double)
        return stored.toDouble() == sent.toDouble();
    return stored.toString() == sent.toString();
}

} // namespace

QString editProduct(Db& db, const QString& shopId, const QString& id, const ProductFields& fields,
                    const std::optional<QString>& image, std::optional<qint64> readAt, qint64 atMs)
{
    const Edit edit = editOf(fields, image);
    QStringList edited;
    for (const auto& [column, value] : edit.columns)
        edited << column;
    enum Column { Image, Quantity, StockVersion, FieldsVersion, FirstEdited }; // the columns of the SELECT just below
    // On PostgreSQL the row stays locked until the edit commits: no sale moves the stock in between
    // (SQLite has one writer at a time).
    const auto current = db.row(QStringLiteral("SELECT image, quantity, stock_v, fields_v, %1 FROM products"
                                               " WHERE id = ? AND shop_id = ? AND deleted = 0%2")
                                    .arg(edited.join(QStringLiteral(", ")),
                                         Db::engine() == Engine::Postgres ? QStringLiteral(" FOR UPDATE") : QString()),
                                {id, shopId});
    if (!current)
        fail(404, QStringLiteral("Product not found"));

    // FirstEdited is 4, so the name is compared with column 4, name_key with column 5, and so on.
    bool fieldsChange = false;
    for (size_t i = 0; i < edit.columns.size(); ++i)
        fieldsChange = fieldsChange || !sameValue(current->value(FirstEdited + int(i)), edit.columns[i].second);
    const QVariant stock = current->value(Quantity);
    // A product without a stock figure counts as changed by any quantity sent, even 0.
    const bool stockChange = fields.quantity && (stock.isNull() || stock.toLongLong() != *fields.quantity);
    // For a form read at 5, with stock_v 7 and fields_v 4, a new quantity is refused but a new
    // name goes through. Without readAt there is no such check, which is how the import calls
    // this.
    if (readAt
        && ((stockChange && current->value(StockVersion).toLongLong() > *readAt)
            || (fieldsChange && current->value(FieldsVersion).toLongLong() > *readAt)))
        fail(409, QStringLiteral("This product changed since you opened it"));

    QStringList sets;
    QVariantList values;
    for (const auto& [column, value] : edit.columns) {
        sets << column + QLatin1String(" = ?");
        values << value;
    }
    if (stockChange) {
        // The right-hand v is the value before the UPDATE, so stock_v ends equal to the new v:
        // from v 7, both become 8. A form read at 8 then passes, as 8 is not greater than 8.
        sets << QStringLiteral("quantity = ?") << QStringLiteral("stock_v = v + 1");
        values << qlonglong(*fields.quantity);
    }
    if (fieldsChange)
        sets << QStringLiteral("fields_v = v + 1");
    // v rises even when the edit changes nothing, while the two marks above stay put.
    sets << QStringLiteral("v = v + 1") << QStringLiteral("updated_ms = ?");
    values << atMs << id;
    // The id alone is enough here, as the SELECT has already matched the shop and the live
    // product.
    db.exec(QStringLiteral("UPDATE products SET %1 WHERE id = ?").arg(sets.join(QStringLiteral(", "))), values);
    // The row was read before the UPDATE, so this is the old picture, or an empty text if there
    // was none.
    return current->value(Image).toString();
}

} // namespace kestrova
