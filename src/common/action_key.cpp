/*
 * Pairs a random key with a SHA-256 digest of the path and body it was made for, so a repeated
 * request can be recognised, also after both went through JSON.
 */
#include "common/action_key.h"

#include <QCryptographicHash>
#include <QUuid>
#include <nlohmann/json.hpp>

namespace api {

ActionKey ActionKey::fresh()
{
    return ActionKey(QUuid::createUuid().toByteArray(QUuid::WithoutBraces));
}

ActionKey RetryKey::keyFor(const QString& path, const nlohmann::ordered_json& request)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(path.toUtf8() + '\n');
    // The dump keeps insertion order, so the same fields in another order give another digest and
    // a new key.
    hash.addData(QByteArray::fromStdString(request.dump()));
    const QByteArray digest = hash.result();
    // succeeded() clears the key but leaves the digest, so a missing key must force a fresh one by
    // itself.
    if (!m_key || digest != m_digest) {
        m_key = ActionKey::fresh();
        m_digest = digest;
    }
    return *m_key;
}

nlohmann::ordered_json RetryKey::toMap() const
{
    return {{"key", m_key ? nlohmann::ordered_json(m_key->text().toStdString()) : nlohmann::ordered_json()},
            {"digest", m_digest.toHex().toStdString()}};
}

RetryKey RetryKey::fromMap(const nlohmann::ordered_json& map)
{
    RetryKey kept;
    if (const auto& key = map.at("key"); !key.is_null())
        kept.m_key = ActionKey::restored(QByteArray::fromStdString(key.get<std::string>()));
    kept.m_digest = QByteArray::fromHex(QByteArray::fromStdString(map.at("digest").get<std::string>()));
    return kept;
}

} // namespace api
