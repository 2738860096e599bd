#pragma once
// GSTR-3B, the monthly summary return: outward supplies (3.1), inter-state supplies to
// unregistered persons (3.2) and the input tax credit of purchases (4).
#include "api.h"
#include "gst_sales.h"

namespace kestrova {

// The portal's GSTR-3B JSON ("gstin", "ret_period", "sup_details", "inter_sup", "itc_elg"),
// followed by our own "review" (no part of the return).
json gstr3b(const Shop& shop, const ReturnPeriod& period);

} // namespace kestrova
