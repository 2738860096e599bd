// Products brought in by the thousand: each row adds a product, or updates the product of the
// shop with its barcode (without a barcode, with its name in any case). A dry run does the same
// and rolls it back.
#include "api.h"
#include "db.h"
#include "gst_figures.h"
#include "product_edit.h"
#include "product_fields.h"
#include "store.h"

#include <QSet>

namespace kestrova {

namespace {

constexpr size_t kMaxImportRows = 5000;

// The keys a row may carry, those of the product form; GST figures are worked out here.
constexpr const char* kImportKeys[]
    = {"name", "sellingPrice", "purchasePrice", "quantity", "GSTRate", "barCode", "hsnCode", "uqc", "expiryDate"};

// The row as a product form: its known keys, empty texts dropped, the GST switch on.
json importForm(const json& row)
{
    if (!row.is_object())
        fail(400, QStringLiteral("The row is not an object"));
    json form = json::object();
    for (const char* key : kImportKeys)
        if (auto value = row.find(key); value != row.end() && !value->is_null()
            && !(value->is_string() && qstr(value->get<std::string>()).trimmed().isEmpty()))
            form[key] = *value;
    form["condition"] = true;
    return form;
}

// The live product a row stands for, with what a row without them keeps.
struct Match {
    QString id;
    json kept; // purchasePrice, barCode and GSTRate under the form's keys, when the product has them
};

std::optional<Match> matchOf(Db& db, const QString& shopId, const ProductFields& fields)
{
    static const QString select = QStringLiteral("SELECT id, purchase_price, bar_code, gst_rate FROM products"
                                                 " WHERE shop_id = ? AND deleted = 0 AND %1 = ? ORDER BY seq LIMIT 1");
    static const QString byBarcode = select.arg(QLatin1String("bar_code")),
                         byName = select.arg(QLatin1String("name_key"));
    const auto found = fields.barCode ? db.row(byBarcode, {shopId, *fields.barCode})
                                      : db.row(byName, {shopId, fields.name.toLower()});
    if (!found)
        return std::nullopt;
    enum Column { Id, PurchasePrice, BarCode, GstRate }; // the columns of the SELECT above
    Match match{found->value(Id).toString(), json::object()};
    if (!found->value(PurchasePrice).isNull())
        match.kept["purchasePrice"] = found->value(PurchasePrice).toDouble();
    if (!found->value(BarCode).isNull())
        match.kept["barCode"] = found->value(BarCode).toString().toStdString();
    if (!found->value(GstRate).isNull())
        match.kept["GSTRate"] = found->value(GstRate).toString().toStdString();
    return match;
}

ProductFields fieldsOf(const json& form)
{
    ProductFields fields = readProductFields(form);
    deriveGstFigures(fields);
    return fields;
}

// A row as read: its form and fields, or why it is refused.
struct ReadRow {
    json form;
    ProductFields fields;
    std::optional<QString> refusal;
};

ReadRow readRow(const json& row)
{
    try {
        ReadRow read{importForm(row), {}, std::nullopt};
        read.fields = fieldsOf(read.form);
        return read;
    } catch (const ApiError& refusal) {
        return {json(), {}, refusal.message};
    }
}

// The barcodes and lower-cased names a row may find a product by: those of the shop's live
// products when the import begins, and those of the products it writes. A row whose barcode
// (without one, name) is neither adds a product without asking the database for a match first.
class MatchKeys {
public:
    MatchKeys(Db& db, const QString& shopId, const std::vector<ReadRow>& rows)
    {
        QStringList barcodes, names;
        for (const ReadRow& row : rows)
            if (!row.refusal)
                (row.fields.barCode ? barcodes : names) << keyOf(row.fields);
        load(db, shopId, QLatin1String("bar_code"), barcodes, m_barcodes);
        load(db, shopId, QLatin1String("name_key"), names, m_names);
    }
    bool mayMatch(const ProductFields& fields) const
    {
        return (fields.barCode ? m_barcodes : m_names).contains(keyOf(fields));
    }
    void written(const ProductFields& fields)
    {
        if (fields.barCode)
            m_barcodes.insert(*fields.barCode);
        m_names.insert(fields.name.toLower());
    }

private:
    static QString keyOf(const ProductFields& fields) { return fields.barCode.value_or(fields.name.toLower()); }
    // The keys of `column` among `wanted` that live products of the shop have, asked for a
    // hundred at a time (the last hundred filled up with NULL, which matches nothing).
    static void load(Db& db, const QString& shopId, QLatin1String column, const QStringList& wanted, QSet<QString>& into)
    {
        constexpr int kKeysAtATime = 100;
        const QString sql
            = QStringLiteral("SELECT %1 FROM products WHERE shop_id = ? AND deleted = 0 AND %1 IN (?%2)")
                  .arg(column, QStringLiteral(", ?").repeated(kKeysAtATime - 1));
        for (qsizetype first = 0; first < wanted.size(); first += kKeysAtATime) {
            QVariantList params{shopId};
            for (qsizetype i = first; i < first + kKeysAtATime; ++i)
                params << (i < wanted.size() ? QVariant(wanted[i]) : QVariant());
            db.eachRow(sql, params, [&into](const Row& found) { into.insert(found.value(0).toString()); });
        }
    }

    QSet<QString> m_barcodes, m_names;
};

// "dryRun": true asks what the rows would do, storing nothing.
bool isDryRun(const json& body)
{
    const auto dryRun = body.find("dryRun");
    if (dryRun == body.end() || dryRun->is_null())
        return false;
    if (!dryRun->is_boolean())
        fail(400, QStringLiteral("dryRun must be true or false"));
    return dryRun->get<bool>();
}

// PostgreSQL plans from statistics gathered now and then, and its trigram index takes new names
// into a list of pending ones that every search reads through. After an import both are brought
// up to date at once (the statistics when the products grew by a tenth or more), so that the
// searches that follow are planned for the table as it is: not a walk of every product in seq
// order for a keyword that few names hold. Upkeep only: where the database refuses it (a user
// that does not own the index), the import stands as it is.
void settleAfterImport(qint64 added)
{
    if (Db::engine() != Engine::Postgres)
        return;
    try {
        WriteTx upkeep; // a savepoint when the import runs under its request key
        Db& db = upkeep.db();
        const auto known = db.row(QStringLiteral("SELECT reltuples FROM pg_class WHERE oid = 'products'::regclass"));
        if (!known || known->value(0).toDouble() < 0 || double(added) * 10 >= known->value(0).toDouble())
            db.execRaw(QStringLiteral("ANALYZE products"));
        db.row(QStringLiteral("SELECT gin_clean_pending_list(to_regclass('products_name_trigrams'))"));
        upkeep.commit();
    } catch (const DbError&) {
    }
}

HttpResponse importProducts(Ctx& ctx)
{
    const json body = ctx.body();
    const auto rows = body.find("products");
    if (rows == body.end() || !rows->is_array())
        fail(400, QStringLiteral("products must be a list"));
    const bool dryRun = isDryRun(body);
    if (rows->size() > kMaxImportRows)
        fail(413, QStringLiteral("At most %1 products are imported at a time; this request holds %2")
                      .arg(kMaxImportRows)
                      .arg(rows->size()));
    const QString& shopId = ctx.shop().id;
    const qint64 atMs = nowMs();
    qint64 added = 0, updated = 0;
    json skipped = json::array(), updates = json::array(); // 1-based row numbers
    std::vector<ReadRow> read;
    read.reserve(rows->size());
    for (const json& row : *rows)
        read.push_back(readRow(row));
    WriteTx tx;
    MatchKeys keys(tx.db(), shopId, read);
    auto skip = [&skipped](size_t index, const QString& message) {
        skipped.push_back({{"row", index + 1}, {"message", message.toStdString()}});
    };
    for (size_t index = 0; index < read.size(); ++index) {
        const ReadRow& row = read[index];
        if (row.refusal) {
            skip(index, *row.refusal);
            continue;
        }
        try {
            const auto match = keys.mayMatch(row.fields) ? matchOf(tx.db(), shopId, row.fields) : std::nullopt;
            if (match) {
                json merged = match->kept;
                merged.update(row.form);
                const ProductFields fields = fieldsOf(merged);
                editProduct(tx.db(), shopId, match->id, fields, std::nullopt, std::nullopt, atMs);
                keys.written(fields);
                ++updated;
                updates.push_back(index + 1);
            } else {
                insertProduct(tx.db(), shopId, row.fields, std::nullopt, atMs);
                keys.written(row.fields);
                ++added;
            }
        } catch (const ApiError& refusal) {
            skip(index, refusal.message);
        }
    }
    HttpResponse response = reply(
        200, json{{"success", true}, {"added", added}, {"updated", updated}, {"updates", updates}, {"skipped", skipped}});
    if (dryRun) {
        response.keepUnderRequestKey = false; // and the transaction rolls back as it ends
        return response;
    }
    tx.commit();
    settleAfterImport(added);
    return response;
}

} // namespace

void registerImportRoute(Router& router)
{
    router.add("POST", "/inventory/import", true, importProducts, Lane::LongWork);
}

} // namespace kestrova
