/*
 * Builds the column-wise table of a sale or purchase report from a list of orders. itemSPRows
 * turns each order line into one row by appending a cell to every column, puts blank rows between
 * groups of equal times and closes with a totals row. Columns must therefore grow in step, or
 * cells of different lines would share a row. The helper classes live for one call and reuse texts
 * that repeat. The total is read back from the finished total column, and the table then moves
 * into a ReportColumns behind a shared pointer to const.
 */
#include "models/order_report_columns.h"

#include "conventions/date_text.h"
#include "conventions/number_text.h"
#include "models/report_numbers.h"

#include <QHash>
#include <array>
#include <charconv>

namespace {

// These texts are markers as well as cell contents: figures are compared with "null" to find the
// ones that have no value. Some functions return references to them, so they must outlive the
// calls.
const QString null = QStringLiteral("null");
const QString notAvailable = QStringLiteral("N/A");
const QString notDone = QStringLiteral("notdone");

// A shop's lines repeat the same few figures: each distinct line text is read and written once. The
// memory stays small however varied the report.
class SaleFigures {
public:
    // A figure of a sale line: its own text with two decimals; when it has none, the product's text as sent.
    QString figure(const QString& lineText, const ProductRef& product, QString Product::*productText)
    {
        // The fallback skips the rounding below: a line text "12.5" becomes "12.50", but with
        // "null" on the line a product text "12.5" stays "12.5". No product gives "null", a
        // product without the figure "N/A".
        if (lineText == null) {
            if (!product)
                return null;
            const QString& text = (*product).*productText;
            return text == null ? notAvailable : text;
        }
        const auto known = m_written.constFind(lineText);
        if (known != m_written.cend())
            return *known;
        // Emptying the whole table at the limit costs only some repeated formatting. Results are
        // returned by value, so earlier ones survive the clearing.
        if (m_written.size() >= remembered)
            m_written.clear();
        bool ok = false;
        const double value = lineText.toDouble(&ok);
        // A text that is not a number is remembered and shown unchanged.
        return *m_written.insert(lineText, ok ? conventions::twoDecimals(value) : lineText);
    }

private:
    static constexpr qsizetype remembered = 4096;
    QHash<QString, QString> m_written;
};

// A figure of a purchase line: the product's text as sent.
const QString& purchaseFigure(const ProductRef& product, QString Product::*productText)
{
    if (!product)
        return null;
    const QString& text = (*product).*productText;
    return text == null ? notAvailable : text;
}

// The texts of one line's cells that are built from pieces, made in one reused buffer.
class CellBuilder {
public:
    // The view points into m_text and is valid only until the next call of either method, so use
    // it before building another cell. Quantity 2 of "Tea" gives "2 x Tea", a product without a
    // name "2 x null", and no product "2 x ".
    QStringView productCell(const OrderItem& item)
    {
        m_text.resize(0);
        // 24 characters are enough for any quantity: the longest 64-bit value takes 20 with its
        // sign.
        std::array<char, 24> digits{};
        const char* end = std::to_chars(digits.data(), digits.data() + digits.size(), item.quantity).ptr;
        m_text += QLatin1String(digits.data(), end);
        m_text += QLatin1String(" x ");
        if (item.product)
            m_text += item.product->name.value_or(null);
        return m_text;
    }

    // The percent sign follows whatever stands before it: "18%", "N/A%" for a product without a
    // rate, "null%" without a product. It overwrites the text of productCell.
    QStringView gstRate(const ProductRef& product)
    {
        m_text.resize(0);
        if (!product)
            m_text += null;
        else
            m_text += product->GSTRate == null ? notAvailable : product->GSTRate;
        m_text += QLatin1Char('%');
        return m_text;
    }

private:
    QString m_text;
};

// The date and time cells of the orders' timestamps: each day and each minute of the clock is written once.
class OrderClockTexts {
public:
    // `when` in this machine's zone.
    QString date(const QDateTime& when)
    {
        // Only the latest day is kept, which suits orders that arrive grouped by day. m_day starts
        // as a null date, so the first valid day is always written.
        if (when.date() != m_day) {
            m_day = when.date();
            m_dayText = m_dateFormat.format(when);
        }
        return m_dayText;
    }

    // `when` in this machine's zone.
    QString time(const QDateTime& when)
    {
        // The slot is the minute of the day: 14:35 is 14 × 60 + 35 = 875 of 1440. Days can share
        // slots because the format shows no date. `when` must be valid, as an invalid time has
        // hour -1 and would index outside the array.
        QString& written = m_minutes[static_cast<std::size_t>(when.time().hour() * 60 + when.time().minute())];
        if (written.isNull())
            written = m_timeFormat.format(when);
        return written;
    }

private:
    const conventions::ShopClockFormat m_dateFormat{QStringLiteral("dd MMM, yyyy")};
    const conventions::ShopClockFormat m_timeFormat{QStringLiteral("hh:mm a")};
    QDate m_day;
    QString m_dayText;
    std::array<QString, 24 * 60> m_minutes;
};

void appendBlankRow(TextTable& lists)
{
    for (TextColumn& list : lists)
        list.append(QStringView());
}

} // namespace

const QStringList& wideColumnTitles()
{
    static const QStringList titles{"Date",          "Time",      "Party",     "M.O.P.",   "Product",  "Amount/Unit",
                                    "GST Rate/Unit", "CGST/Unit", "SGST/Unit", "GST/Unit", "MRP/Unit", "Total"};
    return titles;
}

const std::vector<int>& quarterlyColumns()
{
    // Leaves out the base amount and the four tax columns of the full table.
    static const std::vector<int> columns{dateColumn,    timeColumn,       partyColumn, modeOfPaymentColumn,
                                          productColumn, mrpPerUnitColumn, totalColumn};
    return columns;
}

// The columns exist but hold no rows, not even a totals row, whereas itemSPRows adds one even for
// an empty list.
ReportColumns::ReportColumns() : m_lists(std::make_shared<const TextTable>(reportColumnCount))
{}

ReportColumns::ReportColumns(TextTable lists, QString taxFileMode)
    : taxFileMode(std::move(taxFileMode))
    , m_lists(std::make_shared<const TextTable>(std::move(lists)))
{}

ReportColumns itemSPRows(const std::vector<Order>& orders, OrderType kind)
{
    OrderClockTexts clock;
    TextTable lists(reportColumnCount);
    std::size_t lines = 0;
    for (const Order& order : orders)
        lines += order.orderItems.size();
    // All lines of an order carry the same time, so only its first can start with a blank row. Two
    // orders with three lines in all need at most 3 + 2 + 1 = 6 rows.
    const std::size_t rows = lines + orders.size() + 1; // a blank row an order at most, and the totals row
    for (TextColumn& list : lists)
        list.reserve(rows);
    QString taxFileMode;
    QString lastTime;
    SaleFigures saleFigures;
    CellBuilder builder;
    for (const Order& order : orders) {
        const std::optional<QDateTime> createdAt = conventions::parseIsoDateTime(order.createdAt);
        const QDateTime local = createdAt ? createdAt->toLocalTime() : QDateTime();
        const QString date = createdAt ? clock.date(local) : QString();
        const QString time = createdAt ? clock.time(local) : QString();
        const QString& party = order.party && order.party->name ? *order.party->name : notAvailable;
        for (const OrderItem& item : order.orderItems) {
            // Overwritten on each line, so the last order that has lines decides; it stays empty
            // when there are no lines.
            taxFileMode = order.user && order.user->taxFile ? *order.user->taxFile : notDone;
            // Compares the written time, so neighbouring orders of the same minute stay together.
            // lastTime starts empty, which puts a blank row above the first line if it has a time.
            if (time != lastTime)
                appendBlankRow(lists);
            const ProductRef& product = item.product;
            lists[dateColumn].append(date);
            lists[timeColumn].append(time);
            lists[partyColumn].append(party);
            lists[modeOfPaymentColumn].append(order.modeOfPayment);
            lists[productColumn].append(builder.productCell(item));
            lists[gstRatePerUnitColumn].append(builder.gstRate(product));
            // A sale takes its price from the order line, a purchase from the product. Their texts
            // differ too: two units at 31.5 total "63" in a sale and "63.0" in a purchase.
            if (kind == OrderType::sale) {
                lists[amountPerUnitColumn].append(
                    saleFigures.figure(item.baseSellingPrice, product, &Product::baseSellingPrice));
                lists[cgstPerUnitColumn].append(saleFigures.figure(item.saleCGST, product, &Product::saleCGST));
                lists[sgstPerUnitColumn].append(saleFigures.figure(item.saleSGST, product, &Product::saleSGST));
                lists[gstPerUnitColumn].append(saleFigures.figure(item.saleIGST, product, &Product::saleIGST));
                lists[mrpPerUnitColumn].append(item.price.text());
                lists[totalColumn].append((item.price * item.quantity).text());
            } else {
                // No product, or a price fromRupees turns down, leaves no amount: the price cell
                // reads "null" and the total "0", so the line adds nothing to the sum.
                const std::optional<Money> purchasePrice
                    = product ? Money::fromRupees(product->purchasePrice) : std::nullopt;
                lists[amountPerUnitColumn].append(purchaseFigure(product, &Product::basePurchasePrice));
                lists[cgstPerUnitColumn].append(purchaseFigure(product, &Product::purchaseCGST));
                lists[sgstPerUnitColumn].append(purchaseFigure(product, &Product::purchaseSGST));
                lists[gstPerUnitColumn].append(purchaseFigure(product, &Product::purchaseIGST));
                lists[mrpPerUnitColumn].append(purchasePrice ? purchasePrice->decimalText() : null);
                lists[totalColumn].append(purchasePrice ? (*purchasePrice * item.quantity).decimalText()
                                                        : QStringLiteral("0"));
            }
            lastTime = time;
        }
    }
    // Must run before the totals row is appended, or that row would be part of its own sum.
    const Money grandTotal = total(lists[totalColumn]);
    for (int column = 0; column < reportColumnCount; ++column) {
        if (column == mrpPerUnitColumn)
            lists[column].append(QLatin1String("Total"));
        else if (column == totalColumn)
            lists[column].append(grandTotal.text());
        else
            lists[column].append(QStringView());
    }
    return ReportColumns(std::move(lists), std::move(taxFileMode));
}

Money total(const TextColumn& totals)
{
    Money sum;
    // Entries that give no amount, such as those of blank rows, count as zero. Adding Money keeps
    // the sum exact in paise.
    for (int entry = 0; entry < totals.size(); ++entry)
        sum += report_numbers::amount(totals.at(entry)).value_or(Money());
    return sum;
}
