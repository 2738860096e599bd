#pragma once
#include <qcoro/qcorotask.h>

class QWidget;

// "Import products": the user chooses a CSV or XLSX file, sees what it holds ("importProductsDialog"),
// and "Import" sends its valid rows with a progress bar, ending in one notice ("N products added,
// U updated, M skipped"). True when rows were sent, so the list is read again.
QCoro::Task<bool> runProductImport(QWidget* owner);
