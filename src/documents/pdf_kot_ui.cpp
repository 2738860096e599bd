/*
 * Lays out a kitchen ticket from top to bottom in one flow and renders it: title, time, table,
 * headings, then the entries in two columns. The public methods differ only in roll width and pass
 * a complete KotInput to generateKot. Its lambda holds its own copy of the ticket, so the work
 * does not depend on the caller's arguments staying alive.
 */
#include "documents/pdf_kot_ui.h"

#include "conventions/date_text.h"
#include "documents/document_fonts.h"
#include "documents/document_texts.h"
#include "documents/pdf_ui.h"

namespace {

using namespace documents;

// The roll's 5 mm margin and 10 more points around the content.
constexpr double ticketMargin = 14.17 + 10;

QFuture<DocumentResult> generateKot(KotInput ticket)
{
    return makeDocument(QStringLiteral("KOT.pdf"), [ticket] { return kotPdf(ticket); });
}

} // namespace

QByteArray kotPdf(const KotInput& ticket)
{
    DocumentFlow flow(rollWidthPoints(ticket.width), ticketMargin);
    const double width = flow.contentWidth();
    flow.centred(QStringLiteral("KOT"), documentFont(11));
    flow.centred(conventions::formatDate(ticket.time, QStringLiteral("MMM d, y hh:mm:ss a")), documentFont(9));
    flow.space(10);
    flow.centred(QStringLiteral("Table: ") + ticket.table, documentFont(9));
    flow.space(10);

    const QFont font = documentFont(8);
    // value() gives an empty text for a missing heading, so a short list leaves a blank cell.
    flow.row({{.x = 0, .width = width / 2, .text = ticket.headings.value(0), .font = font},
              {.x = width / 2,
               .width = width / 2,
               .text = ticket.headings.value(1),
               .font = font,
               .alignment = Qt::AlignRight}});
    // Both columns are measured over the whole ticket before a row is drawn, so that all rows
    // share the same positions.
    QStringList names, quantities;
    double nameWidth = 0, quantityWidth = 0;
    for (const auto& entry : ticket.entries) {
        names << kotCell(entry, "name");
        quantities << kotCell(entry, "qty");
        nameWidth = std::max(nameWidth, textWidth(names.back(), font));
        quantityWidth = std::max(quantityWidth, textWidth(quantities.back(), font));
    }
    // Quantities are limited first, to half the width, and names get what is left after the 30
    // point gap. With 178 points and quantities 10 wide, names may take 138.
    quantityWidth = std::min(quantityWidth, width / 2);
    nameWidth = std::min(nameWidth, width - 30 - quantityWidth);
    // Centres the pair of columns: names 60 wide and quantities 10 wide in 178 points start at 39.
    const double left = (width - nameWidth - 30 - quantityWidth) / 2;
    for (qsizetype index = 0; index < names.size(); ++index)
        flow.row({{.x = left, .width = nameWidth, .text = names[index], .font = font},
                  {.x = left + nameWidth + 30, .width = quantityWidth, .text = quantities[index], .font = font}});
    return renderPdf(flow);
}

QFuture<DocumentResult> PdfKotUI::generate80mmKot(const QDateTime& time, const QStringList& headings,
                                                  const std::vector<nlohmann::ordered_json>& entries,
                                                  const QString& table)
{
    return generateKot({time, headings, entries, table, RollWidth::mm80});
}

QFuture<DocumentResult> PdfKotUI::generate57mmKot(const QDateTime& time, const QStringList& headings,
                                                  const std::vector<nlohmann::ordered_json>& entries,
                                                  const QString& table)
{
    return generateKot({time, headings, entries, table, RollWidth::mm57});
}
