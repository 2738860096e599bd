#pragma once
#include "models/input/order_input.h"
#include "models/money.h"
#include "models/order_type.h"

#include <QString>
#include <vector>

// The totals of a bill as the billing list and checkout show them, folded over the lines in order.
// Sale bills read the selling side of each product, purchase bills the purchase side.
struct BillTotals {
    Money totalbasePrice; // Sub Total: base price × quantity, a plain sum taken to paise once, at the end
    Money totalgstPrice; // Tax GST: IGST × quantity, the running sum taken to paise after each line
    Money totalPrice; // Grand Total: quantity × the unit price in paise, what the server stores

    QString subTotalText() const; // two decimals: 200.00
    QString taxGstText() const; // two decimals: 36.00
    QString grandTotalText() const; // always a fractional part: 236.0, 31.5
};

BillTotals billTotals(const std::vector<OrderItemInput>& lines, OrderType kind);

// The figures of one line card: subtotal and GST taken to paise, the total quantity × the unit price in
// paise. A line without GST (no rate; on a purchase also a purchase price of 0) has a GST of 0 and its
// total as its subtotal.
struct LineFigures {
    Money itemSubtotal;
    Money gst;
    Money itemTotal;
};

LineFigures lineFigures(const Product& product, int quantity, OrderType kind);

// The price of one unit before tax, and its IGST, on the bill's side of the product. A base price
// that is "null" (or no number) stands for the price itself, an IGST that is "null" for no tax.
double unitBasePrice(const Product& product, OrderType kind);
double unitTax(const Product& product, OrderType kind);
