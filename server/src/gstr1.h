#pragma once
// GSTR-1, the return of outward supplies, from the sales of a period.
#include "api.h"
#include "gst_sales.h"

namespace kestrova {

// The portal's GSTR-1 JSON ("gstin", "fp", "b2b", "b2cl", "b2cs", "nil", "hsn", "doc_issue"),
// followed by one key of our own, "review", that is no part of the return: what kept bills out
// of B2B, what was derived for bills stored before, and the sums of each section.
json gstr1(const Shop& shop, const ReturnPeriod& period);

} // namespace kestrova
