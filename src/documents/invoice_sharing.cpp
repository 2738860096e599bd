/*
 * Turns the checkout's share request into a PDF in the making or into a chat message opened by
 * link. Both paths take the seller's details and the bill from the caller, and both accept a
 * request without a bill. The PDF path hands back a future at once or nothing when a needed text
 * is missing, while the message path finishes before it returns and folds its failures into false.
 */
#include "documents/invoice_sharing.h"

#include "common/locator.h"
#include "common/logging.h"
#include "common/service_settings.h"
#include "conventions/date_text.h"
#include "documents/invoice_message.h"
#include "documents/invoice_pdf.h"
#include "documents/pdf_ui.h"
#include "platform/url_opener.h"

std::optional<QFuture<documents::DocumentResult>> makeInvoiceDocument(InvoiceDocument choice, const User& seller,
                                                                      const InvoiceShareRequest& request,
                                                                      const QDateTime& now)
{
    const OrderInput bill = request.bill ? *request.bill : OrderInput();
    if (choice == InvoiceDocument::a4) {
        if (!seller.businessName || seller.businessName->isEmpty()) {
            qCInfo(lcDocs) << "no A4 invoice without the seller's business name";
            return std::nullopt;
        }
        return generatePdf(*seller.businessName,
                           conventions::dateTimeKey(std::chrono::system_clock::time_point(
                               std::chrono::milliseconds(now.toMSecsSinceEpoch()))),
                           request.taxGst, request.invoiceNumber, bill, request.orderType, request.subTotal, seller);
    }
    if (request.invoiceNumber.isEmpty()) {
        qCInfo(lcDocs) << "no receipt before the invoice number is known";
        return std::nullopt;
    }
    // The two receipt generators share one signature, so a function pointer picks the roll and the
    // arguments are written once; mm58 uses the 57 mm layout.
    const auto generate = choice == InvoiceDocument::mm58 ? &PdfUI::generate57mmPdf : &PdfUI::generate80mmPdf;
    return generate(now, request.taxGst, request.invoiceNumber, bill, request.subTotal, request.grandTotal, seller);
}

bool launchInvoiceMessage(const QString& number, const User& seller, const InvoiceShareRequest& request)
{
    std::vector<OrderItemInput> lines;
    if (request.bill && request.bill->orderItems)
        lines = *request.bill->orderItems;
    QUrl link;
    // Building the message, building the link and looking up the opener all sit inside the try, so
    // a std::exception from any of them ends as false, like a refused link.
    try {
        const std::optional<QString> mode = request.bill ? request.bill->modeOfPayment : std::nullopt;
        const QString message
            = documents::invoiceMessage(seller, mode, request.subTotal, request.taxGst, lines, QDate::currentDate());
        link = documents::chatLink(settings::chatBaseUrl(), number, message);
        // launch runs only after canLaunch agrees; a no from either falls through to the warning.
        if (locator.get<UrlOpener>().canLaunch(link) && locator.get<UrlOpener>().launch(link))
            return true;
        qCWarning(lcDocs) << "Could not launch" << link.toString(QUrl::FullyEncoded).left(80);
    } catch (const std::exception& failure) {
        qCWarning(lcDocs) << "invoice message not sent:" << failure.what();
    }
    return false;
}
