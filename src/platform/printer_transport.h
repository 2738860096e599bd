#pragma once
#include "models/printer_settings.h"

#include <QByteArray>
#include <QFuture>
#include <QString>
#include <QStringList>
#include <chrono>

// How one print job ended; `reason` says in words why it did not print.
struct PrintOutcome {
    bool printed = false;
    QString reason;
};

// How long a printer may take: to take the connection (or open), to take every byte, to answer the
// paper status asked after the job.
struct PrintLimits {
    std::chrono::milliseconds connect{2000};
    std::chrono::milliseconds write{5000};
    std::chrono::milliseconds status{1000};
};

// Sends `job` as raw bytes to the printer `connection` names and, where the printer can answer
// (network, USB), asks its paper status (DLE EOT 4) afterwards: "Printer out of paper" when it is.
// Blocks for at most the limits: call it off the window's thread.
PrintOutcome sendRawJob(const PrinterConnection& connection, const QByteArray& job, const PrintLimits& limits = {});

// sendRawJob on the till's one print thread, jobs in the order they were given: the window never waits
// for a printer, and two jobs never mix on one.
QFuture<PrintOutcome> sendRawJobInBackground(const PrinterConnection& connection, const QByteArray& job,
                                             const PrintLimits& limits = {});

// The queues of the system's print service, by name; none when the service cannot be reached.
// Blocks: call it off the window's thread.
QStringList systemPrinterQueues();
