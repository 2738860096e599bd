#pragma once
#include <QByteArray>
#include <QString>
#include <chrono>
#include <qcoro/qcorotask.h>

// How one print job ended; `reason` says in words why it did not print.
struct PrintOutcome {
    bool printed = false;
    QString reason;
};

// Sends one job to a printer that takes raw bytes over TCP (port 9100 as a rule). The printer has
// `connectLimit` to take the connection and `writeLimit` to take every byte; it never holds the till.
QCoro::Task<PrintOutcome> sendToNetworkPrinter(QString host, quint16 port, QByteArray job,
                                               std::chrono::milliseconds connectLimit = std::chrono::seconds(2),
                                               std::chrono::milliseconds writeLimit = std::chrono::seconds(5));
