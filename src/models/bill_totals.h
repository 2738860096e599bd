#pragma once
#include "models/input/order_input.h"
#include "models/order_type.h"

#include <QString>
#include <vector>

// The totals of a bill as the billing list and checkout show them, folded over the lines in order.
// Sale bills read the selling side of each product, purchase bills the purchase side.
struct BillTotals {
    double totalbasePrice = 0; // Sub Total: base price × quantity, a plain sum
    double totalgstPrice = 0; // Tax GST: IGST × quantity, the running sum rounded to two decimals after each line
    double totalPrice = 0; // Grand Total: price including GST × quantity, a plain sum, never rounded

    QString subTotalText() const; // two decimals: 200.00
    QString taxGstText() const; // two decimals: 36.00
    QString grandTotalText() const; // shortest round-trip form: 236.0
};

BillTotals billTotals(const std::vector<OrderItemInput>& lines, OrderType kind);

// The figures of one line card: subtotal and GST rounded to two decimals, the total not rounded.
// A line without GST (no rate; on a purchase also a purchase price of 0) has a GST of 0 and the
// price including GST as its subtotal.
struct LineFigures {
    double itemSubtotal = 0;
    double gst = 0;
    double itemTotal = 0;
};

LineFigures lineFigures(const Product& product, int quantity, OrderType kind);

// The price of one unit before tax, and its IGST, on the bill's side of the product. A base price
// that is "null" (or no number) stands for the price itself, an IGST that is "null" for no tax.
double unitBasePrice(const Product& product, OrderType kind);
double unitTax(const Product& product, OrderType kind);
