#pragma once
// What the raw transports say to a printer after a job and how they put a failure in words.
#include "platform/printer_transport.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <optional>

namespace printer_replies {

// DLE EOT 4: the printer answers one byte, the state of its paper roll.
QByteArray paperStatusQuery();

// What the answer to paperStatusQuery() says is wrong: "Printer out of paper", else nothing.
std::optional<QString> paperProblem(char answer);

// A job the printer did not take whole.
PrintOutcome partlyTaken(qint64 taken, qint64 total);

// "the printer did not answer within 2 s".
QString noAnswerWithin(std::chrono::milliseconds limit);

// The clock's time `limit` from now, and what is left of it (never below zero).
std::chrono::steady_clock::time_point deadlineAfter(std::chrono::milliseconds limit);
std::chrono::milliseconds timeLeft(std::chrono::steady_clock::time_point deadline);

} // namespace printer_replies
