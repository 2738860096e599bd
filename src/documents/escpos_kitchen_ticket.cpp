/*
 * Lays a kitchen ticket out in fixed-width characters and returns it as ESC/POS bytes. Ticket
 * values become text through documents::kotCell, lines through escpos_layout::wrapped, and bytes
 * through one EscPosWriter, whose bold, size and alignment stay on until a later call changes
 * them. The quantity column is measured over the heading and all entries before the first row is
 * written, since each row is padded to that width.
 */
#include "documents/escpos_kitchen_ticket.h"

#include "conventions/date_text.h"
#include "documents/document_texts.h"

#include <algorithm>

QByteArray escPosKitchenTicket(const KotInput& ticket, const EscPosReceiptSettings& settings)
{
    const int columns = settings.columns;
    EscPosWriter writer(settings.dotWidth, settings.codePage);
    writer.initialise().align(EscPosAlignment::centre).bold(true).doubleSize(true).line(QStringLiteral("KOT"));
    writer.doubleSize(false).bold(false);
    writer.line(conventions::formatDate(ticket.time, QStringLiteral("MMM d, y hh:mm:ss a"))).feed(1);
    writer.bold(true).doubleSize(true);
    // Double-size characters take two columns each, so 48 columns hold 24 of them.
    for (const QString& line : escpos_layout::wrapped(QStringLiteral("Table: ") + ticket.table, columns / 2))
        writer.line(line);
    writer.doubleSize(false).bold(false).feed(1).align(EscPosAlignment::left);

    qsizetype quantityWidth = ticket.headings.value(1).size();
    for (const auto& entry : ticket.entries)
        quantityWidth = std::max(quantityWidth, documents::kotCell(entry, "qty").size());
    // 48 columns and a quantity width of 3 leave 44 for the name: 44 + 1 blank + 3 = 48. The floor
    // of 8 also keeps the width above zero, where wrapped would never finish.
    const int nameWidth = std::max(8, int(columns - quantityWidth - 1));
    const auto row = [&](const QString& name, const QString& quantity) {
        const QStringList names = escpos_layout::wrapped(name, nameWidth);
        for (qsizetype index = 0; index < names.size(); ++index)
            writer.line(names[index].leftJustified(nameWidth + 1)
                        + (index == 0 ? quantity.rightJustified(quantityWidth) : QString()));
    };
    writer.bold(true);
    row(ticket.headings.value(0), ticket.headings.value(1));
    writer.bold(false).line(QString(columns, QLatin1Char('-')));
    for (const auto& entry : ticket.entries)
        row(documents::kotCell(entry, "name"), documents::kotCell(entry, "qty"));
    writer.feed(3);
    if (settings.cut)
        writer.cut();
    return writer.bytes();
}
