#include "models/printer_settings.h"

QString PrinterConnection::describe() const
{
    switch (kind) {
    case PrinterConnectionKind::none:
        return QStringLiteral("no printer");
    case PrinterConnectionKind::network:
        return QStringLiteral("%1:%2").arg(host).arg(port);
    case PrinterConnectionKind::usb:
        return device;
    case PrinterConnectionKind::system:
        return QStringLiteral("%1 (system printer)").arg(queue);
    }
    return {};
}

std::optional<QString> PrinterSettings::problem() const
{
    switch (connection.kind) {
    case PrinterConnectionKind::none:
        break;
    case PrinterConnectionKind::network:
        if (connection.host.trimmed().isEmpty())
            return QStringLiteral("Enter the printer's address");
        if (connection.port < 1 || connection.port > 65535)
            return QStringLiteral("The port is a number from 1 to 65535");
        break;
    case PrinterConnectionKind::usb:
        if (!connection.device.startsWith(QLatin1Char('/')))
            return QStringLiteral("Enter the printer's device file, such as /dev/usb/lp0");
        break;
    case PrinterConnectionKind::system:
        if (connection.queue.trimmed().isEmpty())
            return QStringLiteral("Choose a system printer");
        break;
    }
    if (columns != 32 && columns != 42 && columns != 48)
        return QStringLiteral("Characters per line are 32, 42 or 48");
    return std::nullopt;
}
