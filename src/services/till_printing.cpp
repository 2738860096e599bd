/*
 * Prints receipts and kitchen tickets in the background and opens the cash drawer. The document
 * bytes are made on a worker thread, then _deliver sends them and settles the result: success
 * clears the queue entry, failure tells the user and keeps the job in the print queue for
 * printAgain. The coroutines can outlive this object, so after an await they check a QPointer
 * before touching its members.
 */
#include "services/till_printing.h"

#include "common/global_services.h"
#include "common/logging.h"
#include "documents/document_texts.h"
#include "documents/escpos_kitchen_ticket.h"
#include "documents/escpos_receipt.h"
#include "platform/printer_settings_store.h"
#include "platform/printer_transport.h"
#include "services/user_service.h"
#include "stores/kot_cubit.h"
#include "stores/print_queue.h"

#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

namespace {

void tell(NoticeKind kind, const QString& message)
{
    // The notice service is looked up with find, so without one the message is dropped and
    // printing goes on.
    if (GlobalServices* notices = locator.find<GlobalServices>())
        kind == NoticeKind::error ? notices->errorSnackBar(message) : notices->successSnackBar(message);
}

PrinterSettings printerOf(PrinterRole role)
{
    return locator.get<PrinterSettingsStore>().load(role);
}

} // namespace

TillPrinting::TillPrinting(PrintQueue& queue, KotCubit& kitchen) : m_queue(queue), m_kitchen(kitchen)
{}

bool TillPrinting::hasPrinter(PrinterRole role) const
{
    return printerOf(role).connection.isSet();
}

void TillPrinting::afterSale(InvoiceShareRequest sale)
{
    const PrinterSettings printer = printerOf(PrinterRole::receipt);
    // A sale without a bill never counts as cash, so it leaves the drawer shut.
    const bool cash = sale.bill && sale.bill->modeOfPayment == QStringLiteral("Cash");
    const bool drawer = cash && printer.openDrawerOnCash;
    // The receipt and the drawer are separate wishes: with printing after save off, a cash sale
    // can still open the drawer alone. The task is not awaited, as a QCoro task starts at once and
    // goes on by itself.
    if (printer.connection.isSet() && (printer.printAfterSave || drawer))
        _printSale(std::move(sale), std::nullopt, printer.printAfterSave, drawer, false);
}

void TillPrinting::printReceipt(const User& seller, InvoiceShareRequest sale)
{
    // Here the user asked for the print, so a missing printer is reported, whereas afterSale
    // passes over it silently.
    if (!hasPrinter(PrinterRole::receipt)) {
        tell(NoticeKind::error, QStringLiteral("No receipt printer is set: choose one under Printers"));
        return;
    }
    if (sale.invoiceNumber.isEmpty()) {
        tell(NoticeKind::error, QStringLiteral("The invoice number is not known yet: try again in a moment"));
        return;
    }
    // A receipt printed on request never opens the drawer, and it confirms success with a notice.
    _printSale(std::move(sale), seller, true, false, true);
}

QCoro::Task<> TillPrinting::_printSale(InvoiceShareRequest sale, std::optional<User> seller, bool receipt,
                                       bool drawer, bool sayPrinted)
{
    QPointer<TillPrinting> self(this); // lives above the screens, not under the task guard: checked after each await
    const PrinterSettings printer = printerOf(PrinterRole::receipt);
    const EscPosReceiptSettings settings = escPosSettingsOf(printer);
    const QByteArray pulse
        = drawer ? EscPosWriter(settings.dotWidth, settings.codePage).drawerPulse().bytes() : QByteArray();
    if (!receipt) {
        // A drawer pulse alone bypasses _deliver, so a failed opening is reported but not queued:
        // it would make no sense to open the drawer later.
        const QFuture<PrintOutcome> opening = sendRawJobInBackground(printer.connection, pulse);
        const PrintOutcome opened = co_await opening;
        // No check of `self` is needed here, because tell uses nothing of this object.
        if (!opened.printed)
            tell(NoticeKind::error, QStringLiteral("Cash drawer not opened: %1").arg(opened.reason));
        co_return;
    }
    // The time is taken before the first await, so a slow lookup of the seller does not shift the
    // time on the receipt.
    ReceiptInput input{.time = QDateTime::currentDateTime(),
                       .gstTotal = sale.taxGst,
                       .invoiceNumber = sale.invoiceNumber,
                       .bill = sale.bill ? documents::detachedCopy(*sale.bill) : OrderInput(),
                       .subTotal = sale.subTotal,
                       .grandTotal = sale.grandTotal};
    if (seller) {
        input.seller = *seller;
    } else {
        const User read = co_await _seller();
        if (!self)
            co_return;
        input.seller = read;
    }
    // The worker gets its own copies of the input and settings and touches neither this object nor
    // the coroutine's frame.
    const QFuture<QByteArray> making = QtConcurrent::run([input, settings] { return escPosReceipt(input, settings); });
    const QByteArray bytes = co_await making;
    if (!self)
        co_return;
    PrintJob job{.printer = PrinterRole::receipt,
                 .title = QStringLiteral("Receipt %1").arg(input.invoiceNumber),
                 .bytes = bytes}; // named: a braced argument of an awaited call is destroyed twice by GCC 12
    // The pulse is passed apart from the job, so a receipt that fails is queued without it and
    // printing it again does not open the drawer.
    const bool printed = co_await _deliver(std::move(job), pulse);
    // Failure needs no word here, since _deliver has already reported it.
    if (self && printed && sayPrinted)
        tell(NoticeKind::success, QStringLiteral("Receipt printed"));
}

QCoro::Task<User> TillPrinting::_seller()
{
    // The first successful answer serves all later receipts of this object. A failure is not
    // stored, so the next receipt asks again.
    if (m_seller)
        co_return *m_seller;
    QPointer<TillPrinting> self(this); // lives above the screens, not under the task guard: checked after the await
    try {
        const api::Reply reply = co_await UserService().me();
        const User seller = User::fromMap(reply.body.at("user"));
        if (self)
            m_seller = seller;
        co_return seller;
    } catch (const std::exception& failure) {
        qCWarning(lcDocs) << "the receipt prints without the shop's details:" << failure.what();
    }
    // After a failure the receipt gets an empty user, since missing shop details should not stop
    // the print.
    co_return User();
}

QCoro::Task<bool> TillPrinting::printKitchenTicket(KotPrintRequest request, QString orderId)
{
    const KotInput ticket{request.time, request.headings, request.entries, request.tableNo, request.width};
    QPointer<TillPrinting> self(this); // lives above the screens, not under the task guard: checked after each await
    const EscPosReceiptSettings settings = escPosSettingsOf(printerOf(PrinterRole::kitchen));
    const QFuture<QByteArray> making
        = QtConcurrent::run([ticket, settings] { return escPosKitchenTicket(ticket, settings); });
    const QByteArray bytes = co_await making;
    // Nothing has been sent or queued at this point, so the ticket counts as not printed.
    if (!self)
        co_return false;
    const QString title = ticket.table.isEmpty() ? QStringLiteral("Kitchen ticket")
                                                 : QStringLiteral("Kitchen ticket, table %1").arg(ticket.table);
    // The order id and entries travel with the job because _deliver needs them on success, even
    // when that comes only after a reprint from the queue.
    PrintJob job{.printer = PrinterRole::kitchen,
                 .title = title,
                 .bytes = bytes,
                 .orderId = orderId,
                 .kitchenEntries = ticket.entries}; // named: see _printSale
    const bool printed = co_await _deliver(std::move(job), QByteArray());
    co_return printed;
}

QCoro::Task<bool> TillPrinting::printAgain(qint64 id)
{
    std::optional<PrintJob> job = m_queue.job(id);
    // An id already being sent is turned away, so a second press during a slow print does not
    // produce a second copy.
    if (!job || m_sendingAgain.contains(id))
        co_return false;
    QPointer<TillPrinting> self(this); // lives above the screens, not under the task guard: checked after the await
    m_sendingAgain.insert(id);
    // The role is read now because the job is moved away in the next step.
    const PrinterRole printer = job->printer;
    const bool printed = co_await _deliver(std::move(*job), QByteArray());
    if (!self)
        co_return printed;
    m_sendingAgain.remove(id);
    if (printed)
        tell(NoticeKind::success, QStringLiteral("%1 printed").arg(printedThingOf(printer)));
    co_return printed;
}

QCoro::Task<bool> TillPrinting::_deliver(PrintJob job, QByteArray after)
{
    QPointer<TillPrinting> self(this); // lives above the screens, not under the task guard: checked after the await
    const PrinterConnection connection = printerOf(job.printer).connection;
    // `after` joins the bytes only for this sending and never becomes part of the job.
    const QFuture<PrintOutcome> sending = sendRawJobInBackground(connection, job.bytes + after);
    const PrintOutcome outcome = co_await sending;
    // The result is still passed on, but the queue and kitchen are left alone because the
    // references to them belong to the destroyed object.
    if (!self)
        co_return outcome.printed;
    if (outcome.printed) {
        // Id 0 marks a job that has not been queued; any other id came from the queue, and its
        // entry must go now that it is printed.
        if (job.id != 0)
            m_queue.remove(job.id);
        if (job.printer == PrinterRole::kitchen) {
            // Entries are marked only after the printer took the ticket, so a failed ticket leaves
            // them unmarked.
            m_kitchen.markPrinted(job.kitchenEntries);
            m_queue.removeKitchenTicketsBefore(job.orderId, job.id);
        }
        co_return true;
    }
    qCWarning(lcDocs) << job.title << "not printed on" << connection.describe() << ":" << outcome.reason;
    tell(NoticeKind::error, QStringLiteral("%1 not printed: %2").arg(printedThingOf(job.printer), outcome.reason));
    // A job from the queue only gets its new reason, since adding it again would list it twice. A
    // new job is stamped with the reason and time before it is stored.
    if (job.id != 0) {
        m_queue.setReason(job.id, outcome.reason);
    } else {
        job.reason = outcome.reason;
        job.queuedAt = QDateTime::currentDateTime();
        m_queue.add(std::move(job));
    }
    co_return false;
}
