/*
 * Makes the keys that name user actions: a random UUID for a new action, and the previous key
 * again while path and request stay the same.
 */
#include "services/api_v1/action_key.h"

#include <QCryptographicHash>
#include <QUuid>

namespace api {

ActionKey ActionKey::fresh()
{
    return ActionKey(QUuid::createUuid().toByteArray(QUuid::WithoutBraces));
}

ActionKey RetryKey::keyFor(const QString& path, const nlohmann::ordered_json& request)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(path.toUtf8() + '\n');
    hash.addData(QByteArray::fromStdString(request.dump()));
    const QByteArray digest = hash.result();
    // Only the latest digest is remembered, so requests A, B, A get three different keys.
    if (!m_key || digest != m_digest) {
        m_key = ActionKey::fresh();
        m_digest = digest;
    }
    return *m_key;
}

} // namespace api
