#pragma once
// Bounds on failed sign-in and PIN tries: per account and client address, per client address and
// per account, over any five minutes, kept in the database so that they hold across server processes.
#include <QHostAddress>
#include <QString>

namespace kestrova {

// Counts a try of `kind` on `subject` (the account) as failed before the password or PIN is
// checked, so that concurrent tries cannot pass the bounds; a right answer takes it back
// (releaseTry). 429 when a bound is reached. The try's id.
QString reserveTry(const QString& subject, const char* kind, const QHostAddress& peer);
void releaseTry(const QString& tryId);

} // namespace kestrova
