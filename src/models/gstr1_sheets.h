#pragma once
#include "models/gstr1_review.h"
#include "models/json_reader.h"
#include "models/named_sheet.h"

#include <vector>

// The summary as the till's table shows it: one row per section, "Section", "Count", "Taxable value",
// "IGST", "CGST", "SGST", "Cess"; amounts in rupees with paise ("1234.50").
ReportSheet gstSummarySheet(const std::vector<GstSectionSums>& summary);

// The GSTR-1 reply as a workbook: "Summary", then one sheet per section ("B2B", "B2CL", "B2CS", "Nil",
// "HSN B2B", "HSN B2C", "Documents"), one row per invoice rate, row or document range. Throws
// models::ReadError on a reply the return cannot hold.
std::vector<NamedSheet> gstr1Sheets(const models::json& reply, const Gstr1Review& review);
