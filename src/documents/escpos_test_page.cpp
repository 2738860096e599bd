/*
 * Builds a page that shows a printer's setup on paper. It prints the settings in words, then a
 * ruler and a character table to check them against: the ruler should fill exactly one line, and
 * the table shows whether the printer's code page matches the chosen one. The table's characters
 * are decoded from raw bytes and encoded again by EscPosWriter::line.
 */
#include "documents/escpos_test_page.h"

#include "documents/escpos_receipt.h"

namespace {

constexpr int tableRowLength = 16;

// "----+----1----+----2…": a mark every fifth character, the tens at every tenth, `columns` long.
QString ruler(int columns)
{
    QString marks;
    for (int at = 1; at <= columns; ++at) {
        // The tens are tested first, as each tenth place is also a fifth; place 20 shows "2" and
        // place 100 shows "0".
        if (at % 10 == 0)
            marks += QString::number(at / 10 % 10);
        else
            marks += at % 5 == 0 ? QLatin1Char('+') : QLatin1Char('-');
    }
    return marks;
}

// The printable bytes of a code page, 16 a row behind the hex of the row's first byte ("A0 áíóú…").
QStringList characterTable(EscPosCodePage codePage)
{
    QStringList rows;
    // Bytes below 0x20 are left out, as they are control codes, which EscPosWriter::encode
    // refuses.
    for (int first = 0x20; first <= 0xF0; first += tableRowLength) {
        QByteArray bytes;
        // The counter is an int because the last row counts up to 0x100, which does not fit in a
        // byte.
        for (int byte = first; byte < first + tableRowLength; ++byte)
            if (byte != 0x7F) // DEL is no character
                bytes.append(char(byte));
        rows << QString::number(first, 16).toUpper() + QLatin1Char(' ') + EscPosWriter::decode(bytes, codePage);
    }
    return rows;
}

} // namespace

QByteArray escPosTestPage(const QString& shopName, const PrinterSettings& settings)
{
    EscPosWriter writer(settings.dotWidth(), settings.codePage);
    writer.initialise().align(EscPosAlignment::centre).bold(true).doubleSize(true);
    for (const QString& part : escpos_layout::wrapped(shopName, settings.columns / 2))
        writer.line(part);
    writer.doubleSize(false).line(QStringLiteral("Test page")).bold(false).align(EscPosAlignment::left).feed(1);
    writer.line(QStringLiteral("Paper: %1").arg(printer_words::paper(settings.paper)));
    writer.line(QStringLiteral("Characters per line: %1").arg(settings.columns));
    writer.line(QStringLiteral("Code page: %1").arg(printer_words::codePage(settings.codePage)));
    writer.line(ruler(settings.columns)).feed(1);
    for (const QString& row : characterTable(settings.codePage))
        writer.line(row);
    writer.feed(1).line(QStringLiteral("Rupee: ₹ 1,234.50"));
    // cut() brings its own feed to the cutter; without it, four lines are fed instead.
    if (settings.cut)
        writer.cut();
    else
        writer.feed(4);
    return writer.bytes();
}
