/*
 * Turns passwords and PINs into salted libsodium hashes and checks them, and makes random hex
 * texts and digests. initSecrets must run first, since sodium_init prepares the library for the
 * other calls.
 */
#include "secrets.h"

#include <sodium.h>
#include <stdexcept>

namespace kestrova {

void initSecrets()
{
    // A repeated call returns 1, which is no failure.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium cannot start");
}

QString hashSecret(const QByteArray& secret)
{
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, secret.constData(), secret.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw std::runtime_error("out of memory while hashing");
    return QString::fromLatin1(out);
}

bool verifySecret(const QString& hash, const QByteArray& secret)
{
    const QByteArray h = hash.toLatin1();
    // The stored text and its ending zero byte must fit crypto_pwhash_STRBYTES; an empty or longer
    // one counts as a wrong secret.
    if (h.isEmpty() || h.size() >= crypto_pwhash_STRBYTES)
        return false;
    return crypto_pwhash_str_verify(h.constData(), secret.constData(), secret.size()) == 0;
}

QString randomHex(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    randombytes_buf(raw.data(), raw.size());
    return QString::fromLatin1(raw.toHex());
}

QString digestHex(const QByteArray& data)
{
    unsigned char out[32];
    crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(data.constData()), data.size(), nullptr,
                       0);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(out), sizeof out).toHex());
}

} // namespace kestrova
