#pragma once
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

namespace api {
using json = nlohmann::ordered_json;

// A reply of the web service: its status code (absent when the HTTP layer gave none) and its decoded body.
struct Reply {
    std::optional<int> statusCode;
    json body;

    // Callers treat a missing status code as 400.
    int status() const { return statusCode.value_or(400); }
};

// A failed request: the reply when there was one, and the HTTP layer's description of the failure.
class RequestFailure : public std::runtime_error {
public:
    RequestFailure(std::optional<Reply> reply, QString description)
        : std::runtime_error(description.toStdString()), m_reply(std::move(reply)), m_description(std::move(description))
    {
    }
    const std::optional<Reply>& reply() const { return m_reply; }
    const QString& description() const { return m_description; }

private:
    std::optional<Reply> m_reply;
    QString m_description;
};

// The text a caller shows for any failure of an operation: the request failure's description,
// a read error's message, or a generic text.
QString failureText(const std::exception& failure);

// Whether the web service refused the session itself (401): the stored token no longer works.
bool isSessionRefusal(const std::exception& failure);

} // namespace api
