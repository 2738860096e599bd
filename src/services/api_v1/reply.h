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
    RequestFailure(std::optional<Reply> reply, QString description, bool quiet = false)
        : std::runtime_error(description.toStdString())
        , m_reply(std::move(reply))
        , m_description(std::move(description))
        , m_quiet(quiet)
    {}
    // The failure of a request abandoned because its owner was destroyed: no notice, nobody is left to tell.
    static RequestFailure abandoned();

    const std::optional<Reply>& reply() const { return m_reply; }
    const QString& description() const { return m_description; }

    // Set once the error hooks have run for this failure: its notice has been shown.
    bool announced() const { return m_announced; }
    void markAnnounced() { m_announced = true; }
    // A background request whose failure its sender reports in its own words: no notice of its own.
    bool quiet() const { return m_quiet; }
    bool isAbandoned() const { return m_abandoned; }

private:
    std::optional<Reply> m_reply;
    QString m_description;
    bool m_quiet = false;
    bool m_announced = false;
    bool m_abandoned = false;
};

// The words shown for a failure: a reply's "message" when its body is an object ("Something went
// wrong" when that is missing or null), else the request's description, a read error's text, or
// "Something went wrong" when there are no words.
QString messageOf(const std::exception& failure);

// True when this failure needs no notice of its own: the error hook has shown it already, or the
// request was abandoned with its owner.
bool announced(const std::exception& failure);

// Whether the request was abandoned because its owner was destroyed.
bool isAbandoned(const std::exception& failure);

// Whether the web service refused the session itself (401): the stored token no longer works.
bool isSessionRefusal(const std::exception& failure);

// Whether the request failed without any reply of the web service (refused, timed out, dropped):
// what it asked may or may not have been done.
bool isUnanswered(const std::exception& failure);

} // namespace api
