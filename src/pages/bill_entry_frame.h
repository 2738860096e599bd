#pragma once
#include "models/order_type.h"
#include "models/product.h"
#include "models/product_picks.h"
#include "models/input/order_input.h"

#include <QMargins>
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

// One unit of a scanned product for the bill; the screen's rule says what changed and what to tell.
using AddScanned = std::function<PickOutcome(const ProductRef&)>;

// Takes the codes a barcode scanner types while `screen` shows, from anywhere on it, and makes the
// screen's "Scan barcode" button for the picture scanner; each code goes to lookUpScanned.
QWidget* scanning(Screen* screen, BillLinesView* lines, const QMargins& padding, AddScanned add);
// Looks `code` up and hands the one product it names to `add`, then shows its notices and the lines.
// An unknown code gets one notice "No product with barcode <code>" and the offer "Create product"
// (the product editor with the barcode filled in); a code of several products, a choice of them.
QCoro::Task<> lookUpScanned(Screen* screen, BillLinesView* lines, QString code, AddScanned add);

// Closes the entry screen; with lines not parked yet it asks "Discard this bill?" first (Enter
// answers "No", which keeps the screen).
QCoro::Task<> leave(Screen* screen, bool unparkedLines);

} // namespace bill_entry
