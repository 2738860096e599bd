#include "models/order_report_columns.h"

#include "conventions/date_text.h"
#include "conventions/number_text.h"
#include "models/report_numbers.h"

namespace {

const QString null = QStringLiteral("null");
const QString notAvailable = QStringLiteral("N/A");

// A figure of a sale line: its own text with two decimals; when it has none, the product's text as sent.
QString saleFigure(const QString& lineText, const ProductRef& product, QString Product::*productText)
{
    if (lineText != null) {
        bool ok = false;
        const double value = lineText.toDouble(&ok);
        return ok ? conventions::twoDecimals(value) : lineText;
    }
    if (!product)
        return null;
    const QString& text = (*product).*productText;
    return text == null ? notAvailable : text;
}

// A figure of a purchase line: the product's text as sent.
QString purchaseFigure(const ProductRef& product, QString Product::*productText)
{
    if (!product)
        return null;
    const QString& text = (*product).*productText;
    return text == null ? notAvailable : text;
}

QString gstRate(const ProductRef& product)
{
    if (!product)
        return QStringLiteral("null%");
    return (product->GSTRate == null ? notAvailable : product->GSTRate) + QLatin1Char('%');
}

QString productCell(const OrderItem& item)
{
    return QString::number(item.quantity) + QStringLiteral(" x ")
        + (item.product ? item.product->name.value_or(null) : QString());
}

void appendLine(ReportColumns& columns, const std::array<QString, reportColumnCount>& cells)
{
    for (int column = 0; column < reportColumnCount; ++column)
        columns.lists[column].push_back(cells[column]);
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
    static const std::vector<int> columns{dateColumn,    timeColumn,       partyColumn, modeOfPaymentColumn,
                                          productColumn, mrpPerUnitColumn, totalColumn};
    return columns;
}

ReportColumns itemSPRows(const std::vector<Order>& orders, OrderType kind)
{
    const conventions::WrittenDateFormat dateFormat(QStringLiteral("dd MMM, yyyy"));
    const conventions::WrittenDateFormat timeFormat(QStringLiteral("hh:mm a"));
    ReportColumns columns;
    std::size_t lines = 0;
    for (const Order& order : orders)
        lines += order.orderItems.size();
    for (auto& list : columns.lists)
        list.reserve(lines + orders.size() + 1); // a blank row an order at most, and the totals row
    QString lastTime;
    for (const Order& order : orders) {
        const std::optional<QDateTime> createdAt = conventions::parseIsoDateTime(order.createdAt);
        const QString date = createdAt ? dateFormat.format(*createdAt) : QString();
        const QString time = createdAt ? timeFormat.format(*createdAt) : QString();
        const QString party = order.party && order.party->name ? *order.party->name : notAvailable;
        for (const OrderItem& item : order.orderItems) {
            columns.taxFileMode = order.user && order.user->taxFile ? *order.user->taxFile : QStringLiteral("notdone");
            if (time != lastTime)
                appendLine(columns, {});
            const ProductRef& product = item.product;
            if (kind == OrderType::sale) {
                appendLine(columns,
                           {date, time, party, order.modeOfPayment, productCell(item),
                            saleFigure(item.baseSellingPrice, product, &Product::baseSellingPrice), gstRate(product),
                            saleFigure(item.saleCGST, product, &Product::saleCGST),
                            saleFigure(item.saleSGST, product, &Product::saleSGST),
                            saleFigure(item.saleIGST, product, &Product::saleIGST), QString::number(item.price),
                            QString::number(item.quantity * item.price)});
            } else {
                const double purchasePrice = product ? product->purchasePrice : 0;
                appendLine(columns,
                           {date, time, party, order.modeOfPayment, productCell(item),
                            purchaseFigure(product, &Product::basePurchasePrice), gstRate(product),
                            purchaseFigure(product, &Product::purchaseCGST),
                            purchaseFigure(product, &Product::purchaseSGST),
                            purchaseFigure(product, &Product::purchaseIGST),
                            product ? conventions::shortestDouble(purchasePrice) : null,
                            product ? conventions::shortestDouble(static_cast<double>(item.quantity) * purchasePrice)
                                    : QStringLiteral("0")});
            }
            lastTime = time;
        }
    }
    std::array<QString, reportColumnCount> totals;
    totals[mrpPerUnitColumn] = QStringLiteral("Total");
    totals[totalColumn] = QString::number(total(columns.lists[totalColumn]));
    appendLine(columns, totals);
    return columns;
}

qint64 total(const std::vector<QString>& totals)
{
    qint64 sum = 0;
    for (const QString& cell : totals)
        sum += report_numbers::truncated(cell);
    return sum;
}
