/*
 * Turns a table of text cells into a plan of products to import, and a product back into such
 * cells. The first row is matched to known columns; each later row that is not blank goes through
 * a RowReader, which fills a JSON product and notes the row's first problem. A faulty row stays in
 * the plan beside its problem, while an empty table or a missing required column ends the planning
 * with a problem of the plan itself and no rows.
 */
#include "models/product_import.h"

#include "models/gst_calculation.h"
#include "models/input/product_form_rules.h"

#include <QDate>
#include <QRegularExpression>
#include <map>

namespace {

enum class ImportColumn { name, sellingPrice, purchasePrice, quantity, gstRate, barcode, hsn, unit, expiryDate };

// Header words, lower case with spaces, underscores and dashes left out.
const std::map<QString, ImportColumn>& columnNames()
{
    static const std::map<QString, ImportColumn> names{
        {QStringLiteral("name"), ImportColumn::name},
        {QStringLiteral("productname"), ImportColumn::name},
        {QStringLiteral("sellingprice"), ImportColumn::sellingPrice},
        {QStringLiteral("purchaseprice"), ImportColumn::purchasePrice},
        {QStringLiteral("quantity"), ImportColumn::quantity},
        {QStringLiteral("qty"), ImportColumn::quantity},
        {QStringLiteral("gstrate"), ImportColumn::gstRate},
        {QStringLiteral("gst"), ImportColumn::gstRate},
        {QStringLiteral("barcode"), ImportColumn::barcode},
        {QStringLiteral("hsn"), ImportColumn::hsn},
        {QStringLiteral("hsncode"), ImportColumn::hsn},
        {QStringLiteral("hsn/sac"), ImportColumn::hsn},
        {QStringLiteral("unit"), ImportColumn::unit},
        {QStringLiteral("uqc"), ImportColumn::unit},
        {QStringLiteral("expirydate"), ImportColumn::expiryDate},
        {QStringLiteral("expiry"), ImportColumn::expiryDate},
    };
    return names;
}

QString headerKey(const QString& cell)
{
    static const QRegularExpression filler(QStringLiteral("[\\s_\\-]"));
    // "Selling Price", "selling_price" and "SELLING-PRICE" all become "sellingprice". Keys of
    // columnNames must be written in this form to be found; a slash is kept, hence "hsn/sac"
    // there.
    return cell.trimmed().toLower().remove(filler);
}

// Spreadsheets count days from 30 December 1899.
std::optional<QDate> dateOf(const QString& text)
{
    // The first format that fits wins, and the slashed and dashed ones put the day before the
    // month: 03/04/2025 is 3 April.
    for (const char* format : {"yyyy-MM-dd", "dd/MM/yyyy", "dd-MM-yyyy", "d/M/yyyy"}) {
        const QDate date = QDate::fromString(text, QLatin1String(format));
        if (date.isValid())
            return date;
    }
    bool isNumber = false;
    const double days = text.toDouble(&isNumber);
    // A serial of 45000.75 gives 15 March 2023, the fraction being a time of day that is cut off.
    // The upper bound admits serials up to 31 December 9999.
    if (isNumber && days >= 1 && days < 2958466)
        return QDate(1899, 12, 30).addDays(qint64(days));
    return std::nullopt;
}

// A whole number written by a spreadsheet as 120.0 is the 120 it was typed as.
QString wholeOf(const QString& text)
{
    // The whole text must fit the pattern: "120.0" and "120.00" give "120", while "120.5" and
    // "-3.0" come back unchanged for the caller to judge.
    static const QRegularExpression wholeDouble(QRegularExpression::anchoredPattern(QStringLiteral("([0-9]+)\\.0+")));
    const QRegularExpressionMatch match = wholeDouble.match(text);
    return match.hasMatch() ? match.captured(1) : text;
}

// Collects one row. Call read for the known columns, then finish, and only then ask for the
// problem, since finish may still add one. The product is held by reference and must stay in place
// while the reader writes to it.
class RowReader {
public:
    RowReader(int row, models::json& product) : m_row(row), m_product(product) {}

    void read(ImportColumn column, const QString& raw)
    {
        const QString text = raw.trimmed();
        switch (column) {
        case ImportColumn::name:
            // An empty cell leaves the key out, and finish recognises a missing name by that.
            if (!text.isEmpty())
                m_product["name"] = text.toStdString();
            break;
        case ImportColumn::sellingPrice:
            price("sellingPrice", "selling price", text);
            break;
        case ImportColumn::purchasePrice:
            price("purchasePrice", "purchase price", text);
            break;
        case ImportColumn::quantity:
            // An empty quantity is no fault; the product simply gets no such key. The GST rate,
            // HSN, unit and expiry date are treated alike.
            if (text.isEmpty())
                break;
            if (gst::isWholeNumberText(wholeOf(text)))
                m_product["quantity"] = wholeOf(text).toLongLong();
            else
                fail(QStringLiteral("quantity '%1' is not a whole number").arg(text));
            break;
        case ImportColumn::gstRate:
            if (text.isEmpty())
                break;
            // The percent sign is dropped for both the check and the stored value, so "18%" and
            // "18" are stored as "18"; the message quotes the cell as typed.
            if (const auto message = productFormRules::gstRateMessage(QString(text).remove(QLatin1Char('%'))))
                fail(QStringLiteral("GST rate '%1': %2").arg(text, *message));
            else
                m_product["GSTRate"] = QString(text).remove(QLatin1Char('%')).toStdString();
            break;
        case ImportColumn::barcode:
            // A barcode that a spreadsheet turned into a number, such as 8901234567890.0, gets its
            // plain digits back. Any other text is taken as it is.
            if (!text.isEmpty())
                m_product["barCode"] = wholeOf(text).toStdString();
            break;
        case ImportColumn::hsn:
            if (text.isEmpty())
                break;
            if (productFormRules::isHsnCode(wholeOf(text)))
                m_product["hsnCode"] = wholeOf(text).toStdString();
            else
                fail(QStringLiteral("HSN '%1' is not 4 to 8 digits").arg(text));
            break;
        case ImportColumn::unit:
            if (text.isEmpty())
                break;
            // Compared and stored in upper case, so "kgs" becomes "KGS".
            if (productFormRules::gstUnitCodes().contains(text.toUpper()))
                m_product["uqc"] = text.toUpper().toStdString();
            else
                fail(QStringLiteral("unit '%1' is not a GST unit code").arg(text));
            break;
        case ImportColumn::expiryDate:
            if (text.isEmpty())
                break;
            if (const auto date = dateOf(text))
                m_product["expiryDate"] = date->toString(Qt::ISODate).toStdString();
            else
                fail(QStringLiteral("expiry date '%1' is not a date").arg(text));
            break;
        }
    }

    void finish()
    {
        // A price that could not be used has left its key out as well, but its own message was
        // noted earlier and fail keeps that one.
        if (!m_product.contains("name"))
            fail(QStringLiteral("the name is empty"));
        else if (!m_product.contains("sellingPrice"))
            fail(QStringLiteral("the selling price is empty"));
    }

    std::optional<QString> problem() const { return m_problem; }

private:
    void price(const char* key, const char* words, const QString& text)
    {
        // Leaves the key out without a complaint; finish then insists on the selling price alone,
        // so the purchase price may stay blank.
        if (text.isEmpty())
            return;
        const QString whole = wholeOf(text);
        if (!gst::isWholeNumberText(whole)) {
            // Decides only between two wordings: "99.50" is above zero and is reported as not
            // whole rupees, while "abc" converts to 0 and is reported as not a number.
            const bool number = whole.toDouble() > 0 || whole == QLatin1String("0");
            fail(number ? QStringLiteral("%1 '%2' is not whole rupees").arg(QLatin1String(words), text)
                        : QStringLiteral("%1 '%2' is not a number").arg(QLatin1String(words), text));
            return;
        }
        m_product[key] = whole.toLongLong();
    }
    void fail(const QString& words)
    {
        // Later problems of the row are dropped. The words are filled in last, so a "%1" inside a
        // quoted cell is not taken for a place marker.
        if (!m_problem)
            m_problem = QStringLiteral("row %1: %2").arg(m_row).arg(words);
    }

    int m_row;
    models::json& m_product;
    std::optional<QString> m_problem;
};

} // namespace

int ImportPlan::validCount() const
{
    return int(std::count_if(rows.begin(), rows.end(), [](const ImportRow& row) { return !row.problem; }));
}

ImportPlan planImport(const std::vector<QStringList>& table)
{
    ImportPlan plan;
    if (table.empty()) {
        plan.problem = QStringLiteral("The file is empty");
        return plan;
    }
    // Keyed by position, so cells are read from left to right. When two headers mean the same
    // column, such as "Qty" and "Quantity", both are read and a usable value further right
    // replaces the earlier one.
    std::map<int, ImportColumn> columns;
    for (int index = 0; index < table.front().size(); ++index) {
        const auto named = columnNames().find(headerKey(table.front()[index]));
        // Headers that match nothing are reported as ignored; blank ones are passed over silently.
        if (named != columnNames().end())
            columns.emplace(index, named->second);
        else if (!table.front()[index].trimmed().isEmpty())
            plan.ignoredColumns << table.front()[index].trimmed();
    }
    const auto has = [&](ImportColumn wanted) {
        return std::any_of(columns.begin(), columns.end(), [&](const auto& column) { return column.second == wanted; });
    };
    if (!has(ImportColumn::name) || !has(ImportColumn::sellingPrice)) {
        plan.problem = QStringLiteral("The first row must name the columns, \"Name\" and \"Selling price\" among them");
        return plan;
    }
    for (std::size_t index = 1; index < table.size(); ++index) {
        const QStringList& cells = table[index];
        // A blank row is left out but still counts, because row numbers come from the position in
        // the table: index 1 is row 2, the header being row 1.
        if (std::all_of(cells.begin(), cells.end(), [](const QString& cell) { return cell.trimmed().isEmpty(); }))
            continue;
        ImportRow row{.row = int(index) + 1, .product = models::json::object()};
        RowReader reader(row.row, row.product);
        // value() gives an empty text where a row is shorter than the header, so missing cells at
        // the end are treated as blank.
        for (const auto& [at, column] : columns)
            reader.read(column, cells.value(at));
        reader.finish();
        row.problem = reader.problem();
        // The row is moved only now because the reader writes through a reference to its product.
        plan.rows.push_back(std::move(row));
    }
    return plan;
}

QStringList productColumnsOf(const Product& product)
{
    const auto rupees = [](double amount) {
        // An amount that cannot be expressed as Money gives an empty cell.
        const std::optional<Money> money = Money::fromRupees(amount);
        return money ? money->text() : QString();
    };
    const auto known = [](const QString& text) { return text == QLatin1String("null") ? QString() : text; };
    // The nine cells have a fixed order, the same as ImportColumn's, and an absent value still
    // takes up its place as an empty text. A header row set above them has to follow that order.
    return {product.name.value_or(QString()),
            rupees(product.sellingPrice),
            rupees(product.purchasePrice),
            product.quantity ? QString::number(*product.quantity) : QString(),
            known(product.GSTRate),
            product.barCode.value_or(QString()),
            product.hsnCode.value_or(QString()),
            product.uqc.value_or(QString()),
            product.expiryDate ? product.expiryDate->toString(Qt::ISODate) : QString()};
}
