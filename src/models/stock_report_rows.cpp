/*
 * Builds the stock report from a product list: one row per product, valued at its selling and
 * purchase prices, and for the screen a totals row after them. Both sheets take their figures from
 * the same calculation, so the rows shown and exported agree.
 */
#include "models/stock_report_rows.h"

#include "conventions/number_text.h"
#include "models/report_numbers.h"

namespace {

struct StockFigures {
    qint64 quantity = 0;
    double salesValue = 0;
    double purchaseValue = 0;
    double profit() const { return salesValue - purchaseValue; }
};

StockFigures stockFigures(const Product& product)
{
    // A missing quantity counts as 0, which makes both values and the profit 0 too.
    const qint64 quantity = product.quantity.value_or(0);
    return {quantity, static_cast<double>(quantity) * product.sellingPrice,
            static_cast<double>(quantity) * product.purchasePrice};
}

} // namespace

ReportSheet stockExportRows(const ProductList& products)
{
    ReportSheet sheet({"Item Name", "Stock Quantity", "Sales Value", "Purchase Value", "profit margin"});
    for (const ProductRef& product : products) {
        const StockFigures figures = stockFigures(*product);
        sheet.appendRow({product->name.value_or(QStringLiteral("null")), QString::number(figures.quantity),
                         conventions::shortestDouble(figures.salesValue),
                         conventions::shortestDouble(figures.purchaseValue),
                         conventions::shortestDouble(figures.profit())});
    }
    return sheet;
}

ReportSheet showStockRow(const ProductList& products)
{
    ReportSheet sheet = stockExportRows(products);
    qint64 quantities = 0;
    qint64 salesValues = 0;
    qint64 purchaseValues = 0;
    qint64 profits = 0;
    for (const ProductRef& product : products) {
        const StockFigures figures = stockFigures(*product);
        quantities += figures.quantity;
        // Each product's value is truncated before adding, so two values of 10.6 total 20, not 21.
        // Profit is truncated on its own: sales of 10.5 and purchases of 3.9 add 10 and 3, but a
        // profit of 6.
        salesValues += report_numbers::truncated(figures.salesValue);
        purchaseValues += report_numbers::truncated(figures.purchaseValue);
        profits += report_numbers::truncated(figures.profit());
    }
    // The totals row has an empty name and must stay last.
    sheet.appendRow({{},
                     QString::number(quantities),
                     QString::number(salesValues),
                     QString::number(purchaseValues),
                     QString::number(profits)});
    return sheet;
}
