/*
 * Draws the A4 invoice as a PDF. generatePdf packs its arguments into an InvoiceInput and hands
 * the work to makeDocument; invoicePdf then turns the bill into text rows and totals and places
 * them from top to bottom on a DocumentFlow, which renderPdf makes into bytes. The helpers share
 * nothing but that flow, so the order of the calls is the order on the page. The cells of headings
 * and lineRow use the same column positions, which keeps values under their headings.
 */
#include "documents/invoice_pdf.h"

#include "documents/document_fonts.h"
#include "documents/document_texts.h"

namespace {

using namespace documents;

const QColor grey(0x80, 0x80, 0x80);

// The column of each cell from the left edge: name, quantity, rate, GST and amount.
constexpr double nameX = 0, quantityX = 220, rateX = 270, gstX = 350, amountX = 420;

// Draws the complete heading block with both rules, so it can serve the start of the table as well
// as the page heading callback.
void headings(DocumentFlow& flow)
{
    const QFont font = defaultFont(12);
    flow.rule(grey, 16);
    flow.row({{.x = nameX, .width = 200, .text = QStringLiteral("Name"), .font = font},
              {.x = quantityX, .width = 30, .text = QStringLiteral("Qty"), .font = font},
              {.x = rateX, .width = 70, .text = QStringLiteral("Rate/Unit"), .font = font},
              {.x = gstX, .width = 50, .text = QStringLiteral("GST/Unit"), .font = font},
              {.x = amountX, .width = 50, .text = QStringLiteral("Amount"), .font = font}});
    flow.rule(grey, 16);
}

void lineRow(DocumentFlow& flow, const InvoiceLineRow& line)
{
    const QFont font = defaultFont(10);
    // A product without GST shows "NA" in the 12-point font, in a cell 10 points wider than that
    // of a figure.
    flow.row({{.x = nameX, .width = 200, .text = line.name, .font = font},
              {.x = quantityX, .width = 20, .text = line.quantity, .font = font, .alignment = Qt::AlignHCenter},
              {.x = rateX, .width = 70, .text = line.ratePerUnit, .font = font},
              line.gstPerUnit ? Cell{.x = gstX, .width = 50, .text = *line.gstPerUnit, .font = font}
                              : Cell{.x = gstX, .width = 60, .text = QStringLiteral("NA"), .font = defaultFont(12)},
              {.x = amountX, .width = 50, .text = line.amount, .font = font}});
}

void totalRow(DocumentFlow& flow, const QString& label, const std::optional<QString>& value)
{
    const QFont labelFont = documentFont(10, true);
    const double labelWidth = textWidth(label, labelFont);
    // The value takes the last 50 points of the line and the label ends where it begins. On a
    // content width of 480, a label 80 wide runs from 350 to 430.
    const double valueX = flow.contentWidth() - 50;
    flow.row({{.x = valueX - labelWidth, .width = labelWidth, .text = label, .font = labelFont},
              {.x = valueX,
               .width = 50,
               .text = value.value_or(QStringLiteral("0.0")),
               .font = value ? documentFont(10) : defaultFont(12)}});
}

// The seller at the left, the buyer's details (those given) at the right.
void parties(DocumentFlow& flow, const InvoiceInput& invoice)
{
    const QFont font = documentFont(12);
    const QFont bold = documentFont(12, true);
    std::vector<StackedLine> seller{{QStringLiteral("From: "), font}, {invoice.sellerName, bold, 10}};
    for (const QString& line : invoiceAddressLines(invoice.seller.address))
        seller.push_back({line, font});
    seller.push_back({QStringLiteral("Email: ") + invoice.seller.email.value_or(QStringLiteral("null")), font});
    seller.push_back(
        {QStringLiteral("Phone: ")
             + (invoice.seller.phoneNumber ? QString::number(*invoice.seller.phoneNumber) : QStringLiteral("null")),
         font});

    const OrderInput& bill = invoice.bill;
    // An empty text counts as not given, so it leaves no blank line in the buyer's block.
    const auto given = [](const std::optional<QString>& field) { return field && !field->isEmpty(); };
    std::vector<StackedLine> buyer;
    // The heading appears when at least one of the four fields is given; otherwise the buyer's
    // column stays empty.
    if (given(bill.reciverName) || given(bill.businessName) || given(bill.businessAddress) || given(bill.gst))
        buyer.push_back({QStringLiteral("Billed to:") + QString(24, QLatin1Char(' ')), font});
    double space = 10;
    // The table holds pointers into `bill`, so no text is copied. Its order is the printed order,
    // and the flag picks the bold font.
    const std::pair<const std::optional<QString>*, bool> fields[]
        = {{&bill.reciverName, true}, {&bill.businessName, true}, {&bill.businessAddress, false}, {&bill.gst, false}};
    for (const auto& [field, isBold] : fields)
        if (given(*field)) {
            buyer.push_back({**field, isBold ? bold : font, space});
            // The first field given takes the space of 10 and the others none. With just a
            // business name and a GST number, the name gets it.
            space = 0;
        }

    const double half = flow.contentWidth() / 2;
    double buyerWidth = 0;
    // The column is as wide as its widest line, capped 10 points short of half the page so it
    // cannot touch the seller's. On a content width of 480 the cap is 230, and a block 150 wide
    // starts at 330.
    for (const StackedLine& line : buyer)
        buyerWidth = std::max(buyerWidth, textWidth(line.text, line.font));
    buyerWidth = std::min(buyerWidth, half - 10);
    flow.columns({{.x = 0, .width = half, .lines = seller},
                  {.x = flow.contentWidth() - buyerWidth, .width = buyerWidth, .lines = buyer}});
}

} // namespace

QByteArray invoicePdf(const InvoiceInput& invoice)
{
    // Rows and totals are worked out before the flow exists, so a figure that does not read as a
    // number throws before anything is drawn. A bill without items gives a table with headings
    // alone.
    std::vector<InvoiceLineRow> lines;
    if (invoice.bill.orderItems)
        for (const OrderItemInput& line : *invoice.bill.orderItems)
            lines.push_back(invoiceLineRow(line, invoice.kind));
    const InvoiceTotals totals = invoiceTotals(invoice.subTotal, invoice.gstTotal);

    DocumentFlow flow(595.28, 56.69, 841.89);
    const QFont font = documentFont(12);
    const double half = flow.contentWidth() / 2;
    // The first ten characters of the date text are printed and the rest is dropped; a shorter
    // text is printed whole.
    flow.row({{.x = 0, .width = half, .text = QStringLiteral("Invoice : ") + invoice.invoiceNumber, .font = font},
              {.x = half,
               .width = half,
               .text = QStringLiteral("Date: ") + invoice.dateText.left(10),
               .font = font,
               .alignment = Qt::AlignRight}});
    flow.rule(Qt::black, 10);
    flow.space(10);
    parties(flow, invoice);
    flow.space(20);
    headings(flow);
    // Set after the first headings, which are drawn directly, and so meant for pages begun while
    // the rows run. The callback holds `flow` by reference and must not outlive it.
    flow.setPageHeading([&flow] { headings(flow); });
    for (const InvoiceLineRow& line : lines)
        lineRow(flow, line);
    // Cleared before the totals, so a page they begin does not repeat the column headings.
    flow.setPageHeading({});
    flow.space(20);
    totalRow(flow, QStringLiteral("Sub Total:       "), totals.subTotal);
    totalRow(flow, QStringLiteral("GST Total:       "), totals.gstTotal);
    totalRow(flow, QStringLiteral("Net Total:       "), totals.netTotal);
    flow.space(10);
    flow.rule(Qt::black, 10);
    flow.space(20);
    flow.centred(QStringLiteral("Thank you for your business"), font);
    return renderPdf(flow);
}

QFuture<DocumentResult> generatePdf(const QString& sellerName, const QString& dateText, const QString& gstTotal,
                                    const QString& invoiceNumber, const OrderInput& bill, OrderType kind,
                                    const QString& subTotal, const User& seller)
{
    // The values go in by position, and the first four are all QString, so a changed member order
    // in InvoiceInput would still compile and swap texts. The bill is detached because its lines
    // and products would otherwise be shared with the caller.
    InvoiceInput invoice{sellerName, dateText, gstTotal, invoiceNumber, detachedCopy(bill), kind, subTotal, seller};
    // The task captures its own copy of `invoice`, so it does not depend on the arguments once
    // this function has returned.
    return makeDocument(QStringLiteral("Invoice.pdf"), [invoice] { return invoicePdf(invoice); });
}
