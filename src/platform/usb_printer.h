#pragma once
#include "platform/printer_transport.h"

#include <QByteArray>
#include <QString>

// Sends one job to a printer behind a device file (such as /dev/usb/lp0) and, when the device reads,
// asks its paper status. Blocks for at most the limits.
PrintOutcome sendToUsbPrinter(const QString& device, const QByteArray& job, const PrintLimits& limits);
