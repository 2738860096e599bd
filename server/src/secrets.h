#pragma once
// Password and PIN hashes (argon2id), session tokens (256-bit random) and digests, by libsodium.
#include <QByteArray>
#include <QString>

namespace kestrova {

void initSecrets();
QString hashSecret(const QByteArray& secret);
bool verifySecret(const QString& hash, const QByteArray& secret);
QString randomHex(int bytes);
QString digestHex(const QByteArray& data); // BLAKE2b-256

} // namespace kestrova
