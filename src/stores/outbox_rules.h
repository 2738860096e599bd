#pragma once
#include "models/json_reader.h"
#include "models/order_type.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <nlohmann/json.hpp>
#include <vector>

// An order kept on this till until the web service answers: the very request of its first attempt.
enum class OutboxState {
    waiting, // sent again until the web service answers
    refused, // the web service answered it with a refusal; kept for the owner to look at
};

struct OutboxEntry {
    qint64 seq = 0; // the order it was made in
    OrderType kind = OrderType::sale;
    QString path;
    QString invoiceNumber;
    QByteArray key; // "Idempotency-Key" it is sent under
    std::vector<QByteArray> ownKeys; // every key it has gone out under, `key` among them
    models::json body;
    QString party; // the party's name, else the mode of payment
    QString total; // grand total text
    OutboxState state = OutboxState::waiting;
    QString message; // the web service's words for a refused order
};

QString stateText(OutboxState state);

// The pause before the next attempt while orders wait: 2 s, doubling after each failed round, at
// most 20 s, so an order goes within 30 s of the web service answering again (a pause, then at
// most a 5 s connect).
class Backoff {
public:
    static constexpr std::chrono::milliseconds defaultFirst{2000};
    static constexpr std::chrono::milliseconds defaultLongest{20000};

    explicit Backoff(std::chrono::milliseconds first = defaultFirst, std::chrono::milliseconds longest = defaultLongest)
        : m_first(first)
        , m_longest(longest)
        , m_next(first)
    {}

    // The pause before the next attempt; each call doubles the one after it.
    std::chrono::milliseconds next();
    void reset() { m_next = m_first; }

private:
    std::chrono::milliseconds m_first;
    std::chrono::milliseconds m_longest;
    std::chrono::milliseconds m_next;
};

// Units of `productId` in sale orders still waiting: the last stock read does not count them yet.
qint64 waitingUnits(const std::vector<OutboxEntry>& entries, const QString& productId);
