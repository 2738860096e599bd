/*
 * Checks a printer's settings and supplies the words shown for them. The check stops at the first
 * problem, going from the connection to the characters per line to the UPI ID, and names the field
 * concerned; problem() passes on just the words of that result.
 */
#include "models/printer_settings.h"

#include <QRegularExpression>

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
    // Reached only when `kind` holds none of the listed values. Leaving out a default case lets
    // the compiler warn when a new kind is not handled here.
    return {};
}

std::optional<QString> PrinterSettings::problem() const
{
    if (const std::optional<PrinterSettingsProblem> found = fieldProblem())
        return found->words;
    return std::nullopt;
}

std::optional<PrinterSettingsProblem> PrinterSettings::fieldProblem() const
{
    using Field = PrinterSettingsField;
    // Only the fields of the chosen connection are looked at, so an empty host left over from a
    // network setup does not block a USB printer.
    switch (connection.kind) {
    case PrinterConnectionKind::none:
        break;
    case PrinterConnectionKind::network:
        if (connection.host.trimmed().isEmpty())
            return PrinterSettingsProblem{Field::host, QStringLiteral("Enter the printer's address")};
        if (connection.port < 1 || connection.port > 65535)
            return PrinterSettingsProblem{Field::port, QStringLiteral("The port is a number from 1 to 65535")};
        break;
    case PrinterConnectionKind::usb:
        // The test is on the text alone: the path is not opened, so a printer that is unplugged
        // does not count as a settings problem.
        if (!connection.device.startsWith(QLatin1Char('/')))
            return PrinterSettingsProblem{Field::device,
                                          QStringLiteral("Enter the printer's device file, such as /dev/usb/lp0")};
        break;
    case PrinterConnectionKind::system:
        if (connection.queue.trimmed().isEmpty())
            return PrinterSettingsProblem{Field::queue, QStringLiteral("Choose a system printer")};
        break;
    }
    if (columns != 32 && columns != 42 && columns != 48)
        return PrinterSettingsProblem{Field::columns, QStringLiteral("Characters per line are 32, 42 or 48")};
    // Loosely a UPI ID: a name, "@" and the payment app's handle, no spaces.
    static const QRegularExpression upiShape(QStringLiteral("^[^\\s@]+@[^\\s@]+$"));
    // An empty ID is accepted and means there is none. Otherwise exactly one "@" with text on both
    // sides is needed: "shop@upi" passes, "shop" and "a@b@c" do not.
    if (!upiId.isEmpty() && !upiShape.match(upiId).hasMatch())
        return PrinterSettingsProblem{Field::upiId, QStringLiteral("Enter a UPI ID such as shop@upi")};
    return std::nullopt;
}

namespace printer_words {

QString connection(PrinterConnectionKind kind)
{
    switch (kind) {
    case PrinterConnectionKind::none:
        return QStringLiteral("None");
    case PrinterConnectionKind::network:
        return QStringLiteral("Network");
    case PrinterConnectionKind::usb:
        return QStringLiteral("USB");
    case PrinterConnectionKind::system:
        return QStringLiteral("System printer");
    }
    return {};
}

QString paper(PaperWidth paper)
{
    // A two-way choice: a third paper width would read "80 mm" until it gets its own words here.
    return paper == PaperWidth::mm58 ? QStringLiteral("58 mm") : QStringLiteral("80 mm");
}

QString codePage(EscPosCodePage codePage)
{
    return codePage == EscPosCodePage::cp437 ? QStringLiteral("CP437") : QStringLiteral("CP858");
}

} // namespace printer_words
