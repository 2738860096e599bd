// The time to make each printed document (lay out, draw, finish the PDF) and its size: a receipt of 20
// and of 500 lines on both rolls, an A4 invoice of 30 and of 300 lines, a kitchen ticket of 20 lines;
// then the bytes for a receipt printer: the receipt of 20 and of 500 lines, the kitchen ticket, and one
// line the code page cannot show, drawn as a raster (aims: 2 ms, 20 ms and 5 ms).
// The median of several runs, after one warm-up. Run offscreen:
//   QT_QPA_PLATFORM=offscreen build/bench/document_bench
#include "documents/document_fonts.h"
#include "documents/escpos_kitchen_ticket.h"
#include "documents/escpos_receipt.h"
#include "documents/invoice_pdf.h"
#include "documents/pdf_kot_ui.h"
#include "documents/pdf_ui.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

OrderInput billOf(int lines)
{
    OrderInput bill;
    bill.orderItems = std::make_shared<std::vector<OrderItemInput>>();
    for (int index = 0; index < lines; ++index) {
        auto product = std::make_shared<Product>();
        product->name = QStringLiteral("Paneer Butter Masala %1").arg(index);
        product->sellingPrice = product->purchasePrice = 118.0;
        product->GSTRate = QStringLiteral("18");
        product->baseSellingPrice = QStringLiteral("100.00");
        product->saleIGST = QStringLiteral("18.00");
        bill.orderItems->push_back({1 + index % 4, product});
    }
    return bill;
}

User seller()
{
    User user;
    user.businessName = QStringLiteral("Sharma Store");
    user.email = QStringLiteral("owner@shop.in");
    user.phoneNumber = 9876543210;
    user.gstIN = QStringLiteral("27ABCDE1234F1Z5");
    user.address = QStringLiteral("14 Tilak Road, Shivaji Nagar, Pune 411005, India").toStdString();
    return user;
}

void measure(const char* name, const std::function<QByteArray()>& make)
{
    qsizetype bytes = make().size();
    std::vector<double> runs;
    for (int run = 0; run < 7; ++run) {
        QElapsedTimer timer;
        timer.start();
        bytes = make().size();
        runs.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(runs.begin(), runs.end());
    std::printf("%-34s %8.2f ms  %8.1f KB\n", name, runs[runs.size() / 2], bytes / 1024.0);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    documents::registerDocumentFonts();
    const QDateTime now = QDateTime::currentDateTime();
    for (const auto& [name, lines, width] : {std::tuple("receipt 80 mm, 20 lines", 20, RollWidth::mm80),
                                             std::tuple("receipt 80 mm, 500 lines", 500, RollWidth::mm80),
                                             std::tuple("receipt 57 mm, 20 lines", 20, RollWidth::mm57),
                                             std::tuple("receipt 57 mm, 500 lines", 500, RollWidth::mm57)}) {
        const ReceiptInput receipt{now, "36.00", "05012024134512", billOf(lines), "250.00", "286.0", seller(), width};
        measure(name, [&] { return receiptPdf(receipt); });
    }
    for (const auto& [name, lines] : {std::pair("A4 invoice, 30 lines", 30), std::pair("A4 invoice, 300 lines", 300)}) {
        const InvoiceInput invoice{"Sharma Store", "2024-01-05 13:45:12.345", "36.00",  "05012024134512",
                                   billOf(lines),  OrderType::sale,           "250.00", seller()};
        measure(name, [&] { return invoicePdf(invoice); });
    }
    std::vector<nlohmann::ordered_json> entries;
    for (int index = 0; index < 20; ++index)
        entries.push_back({{"name", "Paneer Tikka " + std::to_string(index)}, {"qty", 2}});
    const KotInput ticket{now, {"Item", "Qty"}, entries, "7", RollWidth::mm80};
    measure("kitchen ticket, 20 lines", [&] { return kotPdf(ticket); });

    const EscPosReceiptSettings printer{.dotWidth = 576, .columns = 48, .upiId = QStringLiteral("sharma@okbank")};
    for (const auto& [name, lines] : {std::pair("ESC/POS receipt, 20 lines", 20), std::pair("ESC/POS receipt, 500 lines", 500)}) {
        const ReceiptInput receipt{now, "36.00", "05012024134512", billOf(lines), "250.00", "286.0", seller()};
        measure(name, [&] { return escPosReceipt(receipt, printer); });
    }
    measure("ESC/POS kitchen ticket, 20 lines", [&] { return escPosKitchenTicket(ticket, printer); });
    measure("ESC/POS raster line (₹, Hindi)", [] {
        return EscPosWriter(576, EscPosCodePage::cp437).line(QStringLiteral("चाय ₹ 20.00")).bytes();
    });
    return 0;
}
