#pragma once
#include "platform/printer_transport.h"

#include <QByteArray>
#include <QString>
#include <chrono>

// Sends one job as raw bytes to the queue `queue` of the system's print service, which has `connectLimit`
// to take the connection. Blocks until the service has taken the job or turned it down.
PrintOutcome sendToSystemPrinter(const QString& queue, const QByteArray& job, std::chrono::milliseconds connectLimit);
