#pragma once
#include "platform/printer_transport.h"

#include <QByteArray>
#include <QString>

// Sends one job to a printer that takes raw bytes over TCP (port 9100 as a rule) on a socket of the
// calling thread, then asks its paper status. Blocks for at most the limits.
PrintOutcome sendToNetworkPrinter(const QString& host, quint16 port, const QByteArray& job, const PrintLimits& limits);
