#pragma once
#include <QByteArray>
#include <QString>
#include <nlohmann/json_fwd.hpp>
#include <optional>

namespace api {

// The key of one user action, sent as "Idempotency-Key" with the action's write: the server stores
// the action at most once however often the request reaches it (the network layer resends a request
// whose connection dropped before the reply; a user presses Save again after a failure).
class ActionKey {
public:
    static ActionKey fresh();
    // A key kept on disk, read back.
    static ActionKey restored(QByteArray text) { return ActionKey(std::move(text)); }
    const QByteArray& text() const { return m_text; }
    friend bool operator==(const ActionKey&, const ActionKey&) = default;

private:
    explicit ActionKey(QByteArray text) : m_text(std::move(text)) {}
    QByteArray m_text;
};

// The key a state holder keeps for its save: the same request sent again (a deliberate retry) gets
// the same key; any other request is a new action with a new key. Forget it once a save succeeded.
class RetryKey {
public:
    ActionKey keyFor(const QString& path, const nlohmann::ordered_json& request);
    void succeeded() { m_key.reset(); }

    // What a bill kept on disk needs to send its retry under the same key: {"key", "digest"}.
    nlohmann::ordered_json toMap() const;
    // Throws nlohmann::json::exception on a broken record.
    static RetryKey fromMap(const nlohmann::ordered_json& map);

private:
    std::optional<ActionKey> m_key;
    QByteArray m_digest;
};

// A value of a request that changes with every try, such as the moment Save was pressed: a retry
// under the same key says what the first try under it said, so the server sees the very same request.
template <typename T>
class FirstTry {
public:
    T under(const ActionKey& key, T value)
    {
        if (!m_key || !(*m_key == key)) {
            m_key = key;
            m_value = std::move(value);
        }
        return m_value;
    }

private:
    std::optional<ActionKey> m_key;
    T m_value{};
};

} // namespace api
