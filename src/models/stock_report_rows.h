#pragma once
#include "models/product.h"
#include "models/report_sheet.h"

// "Item Name", "Stock Quantity", "Sales Value", "Purchase Value", "profit margin": one row per
// product, in order; a product without a quantity counts 0, one without a name shows "null".
// The rows of the export.
ReportSheet stockExportRows(const ProductList& products);
// The export rows and a totals row: an empty cell, then the sums of the quantities and of the three
// values, each value truncated toward zero before it is added.
ReportSheet showStockRow(const ProductList& products);
