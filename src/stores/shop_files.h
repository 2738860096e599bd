#pragma once
#include <QString>

// The file of a shop's own records in `folder`: `prefix`, the digest of the shop's e-mail address, `suffix`.
QString shopFile(const QString& folder, const QString& prefix, const QString& shopEmail, const QString& suffix);
