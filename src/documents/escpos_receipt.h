#pragma once
#include "documents/escpos_writer.h"
#include "documents/pdf_ui.h"
#include "models/printer_settings.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// How one receipt printer prints: its paper, characters a line and code page, and what it adds.
struct EscPosReceiptSettings {
    int dotWidth = 576; // 384 on 58 mm paper
    int columns = 48; // 32, 42 or 48
    EscPosCodePage codePage = EscPosCodePage::cp437;
    bool cut = true;
    bool openDrawer = false; // a pulse for the cash drawer (cash sales)
    QString upiId; // none: no QR code for paying by UPI
};

// A printer's settings as its jobs need them; the drawer opens only for a `cashSale` when the printer is
// set to open it.
EscPosReceiptSettings escPosSettingsOf(const PrinterSettings& printer, bool cashSale = false);

// The thermal receipt's blocks, texts and figures in the order of its PDF, laid out in characters: the
// seller's name, GSTIN, address and phone centred, the invoice number and date, one row a line (quantity,
// name wrapped, never cut, price), the totals, and the closing line; then the UPI QR code, the cut and
// the drawer pulse as the settings ask.
QByteArray escPosReceipt(const ReceiptInput& receipt, const EscPosReceiptSettings& settings);

namespace escpos_layout {
// `text` in lines of at most `width` characters, broken between words; a word longer than a line is
// broken inside. Never an empty list.
QStringList wrapped(const QString& text, int width);
// `left` and `right` on one line of `width` characters, `right` at the right edge; on two lines when
// they do not fit together.
QStringList spread(const QString& left, const QString& right, int width);
} // namespace escpos_layout
