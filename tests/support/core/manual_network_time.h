#pragma once
#include "common/locator.h"
#include "platform/network_time.h"

#include <QDateTime>
#include <memory>
#include <optional>
#include <qcoro/qcorotimer.h>

// Stands in for the time server: every ask waits until the test sets `answer` (at most 10 s, then
// the local clock). The asks share the answer, so one outliving the stand-in stays safe.
class ManualNetworkTime : public NetworkTime {
public:
    QCoro::Task<QDateTime> now() override
    {
        ++m_asked;
        return waitFor(m_answer);
    }
    void answer(const QDateTime& time) { *m_answer = time; }
    int asked() const { return m_asked; }

private:
    static QCoro::Task<QDateTime> waitFor(std::shared_ptr<std::optional<QDateTime>> answer)
    {
        for (int polls = 0; !*answer && polls < 2000; ++polls)
            co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        co_return answer->value_or(QDateTime::currentDateTime());
    }

    std::shared_ptr<std::optional<QDateTime>> m_answer = std::make_shared<std::optional<QDateTime>>();
    int m_asked = 0;
};
