/*
 * Drives a signed-in shop through one sale to a buyer in another state, then checks that sale in
 * four places: the returns screen, the saved JSON file, the server's own reply and the exported
 * workbook. The fixture posts the sale straight to the API, while the return is opened and saved
 * by clicks. The saved file becomes the reference once it equals the server's reply, so later
 * checks on the summary and workbook compare against it. The sale has to reach the server before
 * the page is opened.
 */
#include "controls/home_card.h"
#include "controls/report_table_model.h"
#include "documents/document_output.h"
#include "models/gst_json.h"
#include "pages/gst_returns_page.h"
#include "pages/home_page.h"
#include "pages/reports_page.h"
#include "services/api_v1/api_v1_service.h"
#include "support/core/await_task.h"
#include "support/core/documents_folder.h"
#include "support/core/recording_file_share.h"
#include "support/core/shop_server.h"
#include "support/core/workbook_reader.h"
#include "support/ui/find_widget.h"
#include "support/ui/test_window.h"

#include <QFile>
#include <QPushButton>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using api::json;

namespace {

const char* const buyerGstin = "24AAFCM8832N1Z0"; // a registered buyer in Gujarat, the shop being in Maharashtra

class GstReturnsEndToEnd : public ::testing::Test {
protected:
    // The cookie manager is set up before signing in, so the session is there for the requests
    // that follow. The home page comes last, once the shop is signed in and the documents folder
    // is in place.
    void SetUp() override
    {
        ApiV1Service().initCookiesManager();
        server.signIn();
        documents::setDocumentsFolder(documents.path()); // another test may have pointed it elsewhere
        window.navigator.pushAsOnly("/home");
    }

    // The first product of the shop's list with an HSN code and a GST rate, as the server gives it.
    json taxedProduct() const
    {
        // The search covers the first page of twenty products; a taxed product further down the
        // list would not be found.
        const api::Reply reply = awaitTask(ApiV1Service().getRequest(QStringLiteral("/inventory/me?page=1&limit=20")));
        // A missing key yields a null json here, which fails the string test like a stored null
        // does, so neither throws. The rate is compared as text, because the server gives it as a
        // string.
        for (const json& product : reply.body.at("inventories"))
            if (product.value("hsnCode", json()).is_string() && product.value("GSTRate", json()).is_string()
                && product["GSTRate"] != "0")
                return product;
        // An empty return is a null json, which the test checks for before it sells anything.
        return {};
    }

    // Sells `quantity` of `product` to the registered buyer in another state.
    void sellInterState(const json& product, int quantity) const
    {
        // Tax fields may be null on a product and are then sent as "0". The key itself has to be
        // present, since reading an absent key from a const json is undefined.
        auto text = [&](const char* key) { return product[key].is_null() ? json("0") : product[key]; };
        // The first two digits of the buyer's GSTIN and the place of supply are both 24, while the
        // shop's own GSTIN starts with 27. That difference makes the sale inter-state, and the
        // GSTIN puts it under B2B. The invoice number is what the checks later search for.
        const json order{{"orderItems",
                          json::array({{{"price", product["sellingPrice"]},
                                        {"quantity", quantity},
                                        {"product", product["_id"]},
                                        {"saleCGST", text("saleCGST")},
                                        {"saleSGST", text("saleSGST")},
                                        {"baseSellingPrice", text("baseSellingPrice")},
                                        {"saleIGST", text("saleIGST")}}})},
                         {"modeOfPayment", "Cash"},
                         {"party", nullptr},
                         {"invoiceNum", "E2E-GST-1"},
                         {"gst", buyerGstin},
                         {"placeOfSupply", "24"}};
        // A failed ASSERT returns from this helper alone; the calling test carries on with its
        // next statement.
        ASSERT_LE(awaitTask(ApiV1Service().postRequest("/salesOrder/new", order)).status(), 300);
    }

    // Members are destroyed in reverse order, so the window goes first and the server outlives it.
    ShopServer server{DemoShop{}};
    TemporaryDocumentsFolder documents;
    InstalledFileShare shared;
    TestWindow window;
};

// Adds up one amount field over the rows as Money; no rows give the default Money, which the
// checks below treat as zero.
Money sumOf(const json& rows, const char* key)
{
    Money sum;
    for (const json& row : rows)
        sum += models::requireGstAmount(row, key);
    return sum;
}

} // namespace

TEST_F(GstReturnsEndToEnd, AnInterStateSaleToARegisteredBuyerIsB2bWithIgstInTheScreenTheFileAndTheWorkbook)
{
    const json product = taxedProduct();
    ASSERT_FALSE(product.is_null()) << "the demo shop has no product with an HSN code and a rate";
    sellInterState(product, 3);
    // Taken once, so that the file name and the period asked of the server name the same month.
    const QDate today = QDate::currentDate();

    ASSERT_TRUE(
        TestWindow::waitUntil([&] { return findByAccessibleName<HomeCard>("Reports", window.top<HomePage>()); }));
    QTest::mouseClick(findByAccessibleName<HomeCard>("Reports", window.top<HomePage>()), Qt::LeftButton);
    ASSERT_TRUE(TestWindow::waitUntil([&] { return window.top<ReportsPage>() != nullptr; }));
    QTest::mouseClick(findByAccessibleName<QPushButton>("GST Returns", window.top<ReportsPage>()), Qt::LeftButton);
    ASSERT_TRUE(TestWindow::waitUntil([&] { return window.top<GstReturnsPage>() != nullptr; }));
    GstReturnsPage* page = window.top<GstReturnsPage>();
    QTest::mouseClick(findByAccessibleName<QPushButton>("View", page), Qt::LeftButton);
    // Seven rows mark the summary as loaded; the cell checks further down depend on this wait.
    ASSERT_TRUE(TestWindow::waitUntil([&] { return page->summary().rowCount() == 7; }, 30000));
    // A sale made before midnight on the last day of a month would be missing from the new month's
    // return, so the test is skipped rather than failed.
    if (QDate::currentDate().month() != today.month())
        GTEST_SKIP() << "the month turned while the sale was made";

    QTest::mouseClick(findByAccessibleName<QPushButton>("Save GSTR-1", page), Qt::LeftButton);
    // The name joins the shop's GSTIN and the month: in March 2026 it is
    // GSTR1_27AAHCK7788M1ZJ_032026.json. The file is opened right after the click with no wait, so
    // saving has to be finished by the time the click returns.
    const QString fileName = QStringLiteral("GSTR1_%1_%2.json").arg("27AAHCK7788M1ZJ", today.toString("MMyyyy"));
    QFile saved(documents.filePath(fileName));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << fileName.toStdString();
    const json file = json::parse(saved.readAll().toStdString());

    // The file is the server's return as it stands, without the till's review, keys in their order.
    json direct
        = awaitTask(ApiV1Service().getRequest(QStringLiteral("/gst/gstr1?period=") + today.toString("MMyyyy"))).body;
    direct.erase("review");
    EXPECT_EQ(file, direct);

    // Points into `file`, which stays unchanged until the end of the test, so the pointer remains
    // valid for the workbook check.
    const json* sold = nullptr;
    for (const json& buyer : file.at("b2b"))
        if (buyer.at("ctin") == buyerGstin)
            for (const json& invoice : buyer.at("inv"))
                if (invoice.at("inum") == "E2E-GST-1")
                    sold = &invoice;
    ASSERT_NE(sold, nullptr) << "the sale is not under B2B";
    EXPECT_EQ(sold->at("pos"), "24");
    const json& detail = sold->at("itms").at(0).at("itm_det");
    // Tax between states is charged as IGST, so that amount is above zero and the CGST amount is
    // zero.
    EXPECT_GT(models::requireGstAmount(detail, "iamt"), Money());
    EXPECT_EQ(models::requireGstAmount(detail, "camt"), Money());

    // The summary's B2B row is the sum of the file's B2B invoices, to the paisa.
    json b2bDetails = json::array();
    // The summary row covers the whole month, so the items of other B2B invoices are gathered too,
    // not just those of this sale.
    for (const json& buyer : file.at("b2b"))
        for (const json& invoice : buyer.at("inv"))
            for (const json& item : invoice.at("itms"))
                b2bDetails.push_back(item.at("itm_det"));
    const ReportSheet& summary = page->summary().sheet();
    EXPECT_EQ(summary.cell(0, 0), "B2B");
    EXPECT_EQ(summary.cell(0, 2), sumOf(b2bDetails, "txval").twoDecimalsText());
    EXPECT_EQ(summary.cell(0, 3), sumOf(b2bDetails, "iamt").twoDecimalsText());

    // The HSN row of the product's code and rate counts the quantity sold to the buyer.
    bool hsnRowFound = false;
    // Both code and rate must match, as one HSN code can appear at several rates. Other sales may
    // share the row, hence at least 3 and not exactly 3.
    for (const json& row : file.at("hsn").at("hsn_b2b"))
        if (row.at("hsn_sc") == product["hsnCode"]
            && models::gstNumberText(row, "rt") == QString::fromStdString(product["GSTRate"].get<std::string>())) {
            hsnRowFound = true;
            EXPECT_GE(row.at("qty").get<int>(), 3);
        }
    EXPECT_TRUE(hsnRowFound);

    QTest::mouseClick(findByAccessibleName<QPushButton>("Save as workbook", page), Qt::LeftButton);
    // The workbook is ready once the recording share has received a path, so the wait is on that
    // list and not on the page.
    ASSERT_TRUE(TestWindow::waitUntil([&] { return !shared->paths.isEmpty(); }, 60000));
    const WorkbookContents workbook = readWorkbook(shared->paths.last());
    ASSERT_EQ(workbook.sheetNames.value(1), "B2B");
    // The workbook has one row for each item of the invoice, so the count must equal the number of
    // items in the file. A row too short to have a second column reads as empty and is not
    // counted.
    int b2bRows = 0;
    for (const QStringList& row : workbook.sheetRows[1])
        b2bRows += row.value(1) == "E2E-GST-1" ? 1 : 0;
    EXPECT_EQ(b2bRows, int(sold->at("itms").size()));
    // Row 0 holds the headings, so row 1 of the first sheet is the B2B row, and its text must
    // match the screen's exactly.
    EXPECT_EQ(workbook.sheetRows[0].at(1).value(2), summary.cell(0, 2));
}
