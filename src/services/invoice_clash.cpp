/*
 * Works out what a refused new order means for its invoice number, and supplies the replacement
 * number and the notice texts. The reply's "requestKey" is compared with the keys the order went
 * out under; on takenByAnother a caller can ask for a fresh number and report the change.
 */
#include "services/invoice_clash.h"

#include "common/locator.h"
#include "conventions/date_text.h"
#include "platform/network_time.h"
#include "services/api_v1/reply.h"

#include <algorithm>

InvoiceClash invoiceClashOf(const std::exception& failure, const std::vector<QByteArray>& ownKeys)
{
    const auto* request = dynamic_cast<const api::RequestFailure*>(&failure);
    if (!request || !request->reply() || request->reply()->status() != 409)
        return InvoiceClash::none;
    const api::json& body = request->reply()->body;
    if (!body.is_object())
        return InvoiceClash::none;
    const auto holder = body.find("requestKey");
    // A 409 without "requestKey" is no number clash, while a null one is: the holder was stored
    // without a key, so it cannot match any of ownKeys.
    if (holder == body.end())
        return InvoiceClash::none;
    if (!holder->is_string())
        return InvoiceClash::takenByAnother;
    const QByteArray key = QByteArray::fromStdString(holder->get<std::string>());
    return std::find(ownKeys.begin(), ownKeys.end(), key) != ownKeys.end() ? InvoiceClash::storedAsFirstSent
                                                                           : InvoiceClash::takenByAnother;
}

QString nextInvoiceNumber(const QDateTime& now, const QString& taken)
{
    const QString number = conventions::invoiceNumber(now);
    // If the number for 10:15:30 is the taken one, the number for 10:15:31 is returned, without a
    // second comparison.
    return number == taken ? conventions::invoiceNumber(now.addSecs(1)) : number;
}

QCoro::Task<QString> freshInvoiceNumber(QString taken)
{
    const QDateTime now = co_await locator.get<NetworkTime>().now();
    co_return nextInvoiceNumber(now, taken);
}

QString storedAsFirstSentNotice(OrderType kind)
{
    return QStringLiteral("This %1 was stored as first sent; later changes were not saved").arg(orderTypeName(kind));
}

QString renumberedNotice(OrderType kind, const QString& taken, const QString& fresh)
{
    // The multi-argument arg() fills all markers in one pass, so a "%2" inside a number stays as
    // it is.
    return QStringLiteral("Invoice number %1 was taken by another till; this %2 is now number %3")
        .arg(taken, orderTypeName(kind), fresh);
}
