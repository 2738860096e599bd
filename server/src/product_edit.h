#pragma once
// A product edit from a form read at some revision ("__v"): a field changed since then is kept
// unless the edit would set it otherwise (then it is refused), and the stock is kept unless a
// new figure is sent.
#include "db.h"
#include "store.h"

namespace kestrova {

// Applies the edit in the caller's write transaction; `readAt`: the revision the form was read
// at, when sent. A stock figure equal to the stock changes nothing; another one is applied when
// the stock has not moved since readAt. The other fields are applied when none of them changed
// since readAt, or when the edit leaves each as it is now. Refusals: 404 for no such product,
// 409 "This product changed since you opened it". Returns the picture the product had.
QString editProduct(Db& db, const QString& shopId, const QString& id, const ProductFields& fields,
                    const std::optional<QString>& image, std::optional<qint64> readAt, qint64 atMs);

} // namespace kestrova
