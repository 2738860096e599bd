/*
 * Prints kitchen tickets at once, but opens the invoice's share menu only after the seller has
 * been fetched. A failed fetch is logged and turned into an empty optional, so no exception from
 * it reaches shareInvoice, which then opens nothing.
 */
#include "controls/desktop_till_documents.h"

#include "app/owned_task.h"
#include "common/logging.h"
#include "controls/share_invoice_menu.h"
#include "documents/pdf_kot_ui.h"
#include "services/user_service.h"

#include <QWidget>

namespace {

// The signed-in seller when "/me" answers below 300; nothing on any failure (the request's own
// notice has shown already).
QCoro::Task<std::optional<User>> fetchSeller()
{
    try {
        const api::Reply reply = co_await UserService().me();
        if (reply.status() < 300)
            co_return User::fromMap(reply.body.at("user"));
        qCInfo(lcDocs) << "no share menu: /me answered" << reply.status();
    } catch (const std::exception& failure) {
        qCWarning(lcDocs) << "no share menu:" << failure.what();
    }
    co_return std::nullopt;
}

} // namespace

void DesktopTillDocuments::printKot(const KotPrintRequest& request)
{
    // Widths other than mm57 take the 80 mm layout.
    const auto generate = request.width == RollWidth::mm57 ? &PdfKotUI::generate57mmKot : &PdfKotUI::generate80mmKot;
    generate(request.time, request.headings, request.entries, request.tableNo);
}

void DesktopTillDocuments::shareInvoice(QWidget* screen, const InvoiceShareRequest& request)
{
    // The request is captured by copy, because the caller's reference may no longer be valid when
    // the reply arrives.
    tasks::runFor(screen, fetchSeller(), [screen, request](const std::optional<User>& seller) {
        if (seller)
            openShareModal(screen, *seller, request);
    });
}
