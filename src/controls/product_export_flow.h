#pragma once
#include <qcoro/qcorotask.h>

class QWidget;

// "Export products": every product of the shop written into "Products.xlsx" in the documents folder, in the
// columns "Import products" reads, then offered as the reports' workbooks are.
QCoro::Task<> runProductExport(QWidget* owner);
