/*
 * Holds the paper query, the reading of its answer, the failure texts and the deadline arithmetic
 * that lets several waits share one time limit.
 */
#include "platform/printer_replies.h"

namespace printer_replies {

QByteArray paperStatusQuery()
{
    return QByteArrayLiteral("\x10\x04\x04");
}

std::optional<QString> paperProblem(char answer)
{
    constexpr uchar paperEnd = 0x60; // both bits of the roll's end sensor
    // Either bit is enough: 0x12 & 0x60 is 0 and means no problem, while 0x72 gives 0x60 and
    // reports the roll as out.
    if (uchar(answer) & paperEnd)
        return QStringLiteral("Printer out of paper");
    return std::nullopt;
}

PrintOutcome partlyTaken(qint64 taken, qint64 total)
{
    return {.reason = QStringLiteral("the printer took %1 of %2 bytes").arg(taken).arg(total)};
}

QString noAnswerWithin(std::chrono::milliseconds limit)
{
    return QStringLiteral("the printer did not answer within %1 s").arg(double(limit.count()) / 1000.0);
}

std::chrono::steady_clock::time_point deadlineAfter(std::chrono::milliseconds limit)
{
    return std::chrono::steady_clock::now() + limit;
}

std::chrono::milliseconds timeLeft(std::chrono::steady_clock::time_point deadline)
{
    const auto left
        = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // Qt's waitFor functions take -1 as no limit, so a deadline that has passed must come out as
    // zero, not negative.
    return std::max(left, std::chrono::milliseconds(0));
}

} // namespace printer_replies
