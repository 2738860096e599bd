#pragma once
// A product's fields as a form sends them, under the editor's keys ("name", "sellingPrice",
// "barCode", "GSTRate", ...), checked.
#include "store.h"

namespace kestrova {

// Throws ApiError 400 naming the first field that is refused.
ProductFields readProductFields(const json& form);

} // namespace kestrova
