#pragma once
// Records that others refer to are never removed: a deleted one is marked, with a new revision.
#include "db.h"

#include <QString>

namespace kestrova {

enum class KeptTable { Products, Parties, Orders, Expenses };

// Marks the shop's record `id` in `table` deleted at `atMs` and raises its revision; false when
// the shop has no such record that is not deleted yet or, given `onlyIf` (an SQL condition of the
// caller's code, never text from a request), none that meets it.
[[nodiscard]] bool softDelete(Db& db, KeptTable table, const QString& shopId, const QString& id, qint64 atMs,
                              const char* onlyIf = nullptr);

} // namespace kestrova
