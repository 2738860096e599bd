#pragma once
#include "models/order_type.h"
#include "models/product.h"
#include "models/input/order_input.h"

#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>
#include <vector>

class BillLinesView;
class QWidget;
class Screen;

// What the sale and purchase entry screens share: the title over the line cards and a row of
// three buttons under them (narrower, or on more rows, in a small window), and picking units on the
// product list in selection mode.
namespace bill_entry {

void layOut(Screen* screen, const QString& title, BillLinesView* lines, std::vector<QWidget*> buttons);

// Opens the product list to pick units for the bill's lines; when the user picked some (one entry
// per unit), hands them to `add` and draws the lines again.
QCoro::Task<> addPicks(Screen* screen, OrderType kind, BillLinesView* lines,
                       std::function<void(const ProductList&)> add);

// Closes the entry screen; with lines not parked yet it asks "Discard this bill?" first (Enter
// answers "No", which keeps the screen).
QCoro::Task<> leave(Screen* screen, bool unparkedLines);

} // namespace bill_entry
