#pragma once
#include "models/escpos_code_page.h"

#include <QString>
#include <optional>

// The till's two printers.
enum class PrinterRole { receipt, kitchen };

// How the till reaches a printer: not at all (PDF documents only), over TCP, through a device file,
// or as a raw job to a queue of the system's print service.
enum class PrinterConnectionKind { none, network, usb, system };

struct PrinterConnection {
    PrinterConnectionKind kind = PrinterConnectionKind::none;
    QString host;
    int port = 9100;
    QString device = QStringLiteral("/dev/usb/lp0");
    QString queue; // the system printer's name

    bool isSet() const { return kind != PrinterConnectionKind::none; }
    // Where the job goes, in words ("192.168.1.50:9100", "/dev/usb/lp0", "Kitchen (system printer)").
    QString describe() const;

    friend bool operator==(const PrinterConnection&, const PrinterConnection&) = default;
};

enum class PaperWidth { mm58, mm80 };

// The field of the Printers screen a problem of the settings is about.
enum class PrinterSettingsField { host, port, device, queue, columns, upiId };

struct PrinterSettingsProblem {
    PrinterSettingsField field;
    QString words;
};

// One printer of the till as the Printers screen keeps it.
struct PrinterSettings {
    PrinterConnection connection;
    PaperWidth paper = PaperWidth::mm80;
    int columns = 48; // 32, 42 or 48
    EscPosCodePage codePage = EscPosCodePage::cp437;
    bool cut = true;
    // The receipt printer only.
    bool printAfterSave = true;
    bool openDrawerOnCash = false;
    QString upiId;

    // 384 dots on 58 mm paper, 576 on 80 mm.
    int dotWidth() const { return paper == PaperWidth::mm58 ? 384 : 576; }
    // The characters a line of `paper` holds as a rule: 32 on 58 mm, 48 on 80 mm.
    static int defaultColumns(PaperWidth paper) { return paper == PaperWidth::mm58 ? 32 : 48; }

    // What is wrong with the settings, in words for the screen; none when they can be used.
    std::optional<QString> problem() const;
    // The same with the field it is about.
    std::optional<PrinterSettingsProblem> fieldProblem() const;

    friend bool operator==(const PrinterSettings&, const PrinterSettings&) = default;
};

// The words the till shows for its printers' choices ("Network", "58 mm", "CP858").
namespace printer_words {
QString connection(PrinterConnectionKind kind);
QString paper(PaperWidth paper);
QString codePage(EscPosCodePage codePage);
} // namespace printer_words
