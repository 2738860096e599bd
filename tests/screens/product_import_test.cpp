// "Import products" on the product list: a table file chosen, its rows previewed with every error in
// words, the valid ones sent in requests of at most 5,000, and one notice of what the web service did.
#include "documents/document_output.h"
#include "models/product_import.h"
#include "pages/search_product_list_screen.h"
#include "platform/table_file.h"
#include "support/core/recording_file_share.h"
#include "support/core/workbook_reader.h"
#include "support/ui/find_widget.h"
#include "support/ui/scripted_screen_test.h"

#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

const QByteArray importPath = "/api/v1/inventory/import";

class ProductImportTest : public ScriptedScreenTest {
protected:
    void SetUp() override
    {
        // Scripted before the screen is opened, because the list asks for its first page then. The
        // empty list keeps products already there out of the tests.
        server.answer("/api/v1/inventory/me?page=1&limit=20", {.body = R"({"inventories":[]})"});
        window.navigator.pushAsOnly("/search-product-list-screen", std::any(ProductListPageArgs{}));
    }

    // Writes `csv` to products.csv in the test's folder and returns its path. The QFile is
    // destroyed on return, which flushes and closes it before anything reads it.
    QString fileOf(const QByteArray& csv)
    {
        const QString path = folder.filePath("products.csv");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(csv);
        return path;
    }
    // The entry `text` of "More actions".
    void chooseFromMenu(const QString& text)
    {
        auto* more = findByAccessibleName<QToolButton>("More actions", window.navigator.top());
        ASSERT_NE(more, nullptr);
        // Returning trigger()'s void result ends the helper at the first match, so FAIL is reached
        // only when no entry has this text.
        for (QAction* action : more->menu()->actions())
            if (action->text() == text)
                return action->trigger();
        FAIL() << text.toStdString() << " is not on the menu";
    }
    // "More actions", "Import products", then the file.
    void importFile(const QString& path)
    {
        chooseFromMenu("Import products");
        QFileDialog* dialog = nullptr;
        // The predicate stores the dialog it found, so the pointer used below is the one that
        // ended the wait.
        ASSERT_TRUE(TestWindow::waitUntil([&] { return (dialog = findWindow<QFileDialog>("tableFileDialog")) != nullptr; }));
        dialog->selectFile(path);
        static_cast<QDialog*>(dialog)->accept(); // QFileDialog hides its accept()
    }
    // Waits for the preview, which opens only after the check's answer; null when it does not
    // appear in time.
    QDialog* preview()
    {
        QDialog* dialog = nullptr;
        TestWindow::waitUntil([&] { return (dialog = findWindow<QDialog>("importProductsDialog")) != nullptr; });
        return dialog;
    }

    QTemporaryDir folder;
};

} // namespace

// The web service's answers to a check ("dryRun") and to the import itself.
std::function<ScriptedHttpServer::Answer(const ScriptedHttpServer::Received&)> checkThenImport(QByteArray check, QByteArray imported)
{
    // Both replies are captured by value because the server calls this function long after
    // checkThenImport has returned.
    return [check, imported](const ScriptedHttpServer::Received& request) {
        // A request without "dryRun" reads as false and so gets the import's reply.
        const bool dryRun = nlohmann::json::parse(request.body.toStdString()).value("dryRun", false);
        return ScriptedHttpServer::Answer{.body = dryRun ? check : imported};
    };
}

TEST_F(ProductImportTest, ThePreviewNamesEveryBadRowAndEveryUpdateAndImportSendsTheRestWithOneNotice)
{
    // The reply counts the products sent, starting at 1, not the file's rows. Three are sent, so 2
    // is Toor Dal from file row 4 and 3 is Vada from file row 6; the preview has to translate them
    // back.
    server.answer(importPath,
                  checkThenImport(R"({"added":1,"updated":1,"updates":[3],"skipped":[{"row":2,"message":"barcode taken"}]})",
                                  R"({"added":1,"updated":1,"skipped":[]})"));
    // The titles are row 1. Semicolons separate the columns, and the quotes keep the one inside
    // Toor Dal's name. Rusk has no numeric price and row 5 no name, so these two fail before
    // anything is sent.
    importFile(fileOf("Name;Selling price;Barcode\n"
                      "Masala Tea;120;8901\n"
                      "Rusk;abc;\n"
                      "\"Toor Dal; 1 kg\";150;8902\n"
                      ";30;\n"
                      "Vada;15;8903\n"));
    QDialog* dialog = preview();
    ASSERT_NE(dialog, nullptr);
    const auto check = nlohmann::json::parse(server.bodiesSentTo(importPath).value(0).toStdString());
    EXPECT_EQ(check["dryRun"], true);
    // Five rows less the two with errors of their own.
    ASSERT_EQ(check["products"].size(), 3u);
    EXPECT_EQ(check["products"][1], (nlohmann::json{{"name", "Toor Dal; 1 kg"}, {"sellingPrice", 150}, {"barCode", "8902"}}));
    // Of the three products checked, one is refused, leaving 2; that one and the file's two bad
    // rows make 3.
    EXPECT_NE(findByAccessibleName<QLabel>("2 products to import, 3 rows with errors", dialog), nullptr)
        << "the row the web service would refuse is counted";
    EXPECT_NE(findByAccessibleName<QLabel>("1 of them update products already there", dialog), nullptr);
    auto* problems = dialog->findChild<QListWidget*>("importProblems");
    ASSERT_NE(problems, nullptr);
    // The web service's refusal is placed among the file's own errors by row number, not added at
    // the end.
    ASSERT_EQ(problems->count(), 3);
    EXPECT_EQ(problems->item(0)->text(), "row 3: selling price 'abc' is not a number");
    EXPECT_EQ(problems->item(1)->text(), "row 4: barcode taken");
    EXPECT_EQ(problems->item(2)->text(), "row 5: the name is empty");
    auto* updates = dialog->findChild<QListWidget*>("importUpdates");
    ASSERT_NE(updates, nullptr);
    ASSERT_EQ(updates->count(), 1);
    EXPECT_EQ(updates->item(0)->text(), "row 6: Vada");
    auto* table = dialog->findChild<QTableWidget*>("importPreview");
    ASSERT_NE(table, nullptr);
    QStringList actions;
    for (int row = 0; row < table->rowCount(); ++row)
        actions << table->item(row, 1)->text();
    // One entry for every row of the file, bad ones included, in file order.
    EXPECT_EQ(actions, QStringList({"Add", "Skip", "Skip", "Skip", "Update"}));

    QTest::mouseClick(findByAccessibleName<QPushButton>("Import", dialog), Qt::LeftButton);
    // The first body was the check, so the second is the import itself.
    ASSERT_TRUE(TestWindow::waitUntil([&] { return server.bodiesSentTo(importPath).size() == 2; }));
    const auto sent = nlohmann::json::parse(server.bodiesSentTo(importPath).value(1).toStdString());
    EXPECT_FALSE(sent.contains("dryRun"));
    // Toor Dal, refused in the check, is left out of the import.
    ASSERT_EQ(sent["products"].size(), 2u);
    EXPECT_EQ(sent["products"][1]["name"], "Vada");
    ASSERT_TRUE(TestWindow::waitUntil([&] { return !window.noticeTexts().empty(); }));
    // The import's reply lists nothing as skipped; the 3 comes from the preview, so that 1 + 1 + 3
    // accounts for all five rows.
    EXPECT_EQ(window.noticeTexts(), std::vector<QString>({"1 products added, 1 updated, 3 skipped"}))
        << "two rows the file refused, one the web service would";
}

TEST_F(ProductImportTest, MoreThanFiveThousandRowsGoInTwoRequestsAndCancelStoresNothing)
{
    int checks = 0;
    // Answers both kinds of request by the number of products in them, so the total in the notice
    // shows that the requests' counts were added up. Checks are counted separately.
    server.answer(importPath, [&checks](const ScriptedHttpServer::Received& request) {
        const auto body = nlohmann::json::parse(request.body.toStdString());
        checks += body.value("dryRun", false) ? 1 : 0;
        return ScriptedHttpServer::Answer{
            .body = QByteArray::fromStdString(nlohmann::json{{"added", body["products"].size()}, {"updated", 0}}.dump())};
    });
    QByteArray csv = "Name,Selling price\n";
    // Prices run from 10 to 99, so every row is valid and all 5,001 are sent.
    for (int row = 1; row <= 5001; ++row)
        csv += "Item " + QByteArray::number(row) + "," + QByteArray::number(row % 90 + 10) + "\n";
    const QString path = fileOf(csv);

    importFile(path);
    ASSERT_NE(preview(), nullptr);
    QTest::mouseClick(findByAccessibleName<QPushButton>("Cancel", preview()), Qt::LeftButton);
    ASSERT_TRUE(TestWindow::waitUntil([&] { return findWindow<QDialog>("importProductsDialog") == nullptr; }));
    // 5,001 rows make one request of 5,000 and one of a single row, and cancelling adds none.
    EXPECT_EQ(server.bodiesSentTo(importPath).size(), 2) << "the check's two requests only";
    EXPECT_EQ(checks, 2);

    // The second run checks the file afresh instead of reusing the cancelled check.
    importFile(path);
    QTest::mouseClick(findByAccessibleName<QPushButton>("Import", preview()), Qt::LeftButton);
    ASSERT_TRUE(TestWindow::waitUntil([&] { return !window.noticeTexts().empty(); }));
    EXPECT_EQ(window.noticeTexts().back(), "5001 products added, 0 updated, 0 skipped");
    const QList<QByteArray> bodies = server.bodiesSentTo(importPath);
    // Two requests from the cancelled run, two from the new check and two from the import, so the
    // import's bodies are at positions 4 and 5.
    ASSERT_EQ(bodies.size(), 6);
    EXPECT_EQ(checks, 4);
    EXPECT_EQ(nlohmann::json::parse(bodies[4].toStdString())["products"].size(), 5000u);
    EXPECT_EQ(nlohmann::json::parse(bodies[5].toStdString())["products"][0]["name"], "Item 5001");
}

TEST_F(ProductImportTest, AFileWithoutTheNeededColumnsSaysSoAndSendsNothing)
{
    // Near titles such as "Title" and "Price" are not accepted. The notice takes the place of the
    // preview, so no dialog opens.
    importFile(fileOf("Title,Price\nTea,20\n"));
    ASSERT_TRUE(TestWindow::waitUntil([&] { return !window.noticeTexts().empty(); }));
    EXPECT_EQ(window.noticeTexts().back(), "The file cannot be imported: The first row must name the columns, "
                                           "\"Name\" and \"Selling price\" among them");
    EXPECT_EQ(findWindow<QDialog>("importProductsDialog"), nullptr);
}

TEST_F(ProductImportTest, ExportWritesEveryProductInTheColumnsImportReadsBack)
{
    // Set before the export so that the workbook lands in the temporary folder; `share` then
    // records its path where the test can read it.
    documents::setDocumentsFolder(folder.path());
    InstalledFileShare share;
    nlohmann::json page = nlohmann::json::array();
    // Exactly 100 products fill a page of the size asked for, so the export must go on to page 2.
    // That request also names the last product seen, hence after=p100.
    for (int index = 1; index <= 100; ++index)
        page.push_back({{"_id", "p" + std::to_string(index)}, {"name", "Item " + std::to_string(index)},
                        {"sellingPrice", 10 + index}, {"purchasePrice", 5}, {"quantity", index}, {"GSTRate", "null"},
                        {"createdAt", "2024-01-05T10:00:00.000Z"}});
    // The last page holds one product with every exported column filled, and a comma in its name.
    const nlohmann::json last = nlohmann::json::array(
        {{{"_id", "t"}, {"name", "Masala Tea, 250 g"}, {"sellingPrice", 120}, {"purchasePrice", 100.0},
          {"quantity", 25}, {"GSTRate", "18"}, {"barCode", "8901234567890"}, {"expiryDate", "2026-03-14"},
          {"hsnCode", "0902"}, {"uqc", "PAC"}, {"createdAt", "2024-01-05T10:00:00.000Z"}}});
    server.answer("/api/v1/inventory/me?page=1&limit=100",
                  {.body = QByteArray::fromStdString(nlohmann::json{{"inventories", page}}.dump())});
    server.answer("/api/v1/inventory/me?page=2&limit=100&after=p100",
                  {.body = QByteArray::fromStdString(nlohmann::json{{"inventories", last}}.dump())});

    chooseFromMenu("Export products");
    ASSERT_TRUE(TestWindow::waitUntil([&] { return !share->paths.isEmpty(); }));
    EXPECT_TRUE(share->paths[0].endsWith("/Products.xlsx"));
    const WorkbookContents book = readWorkbook(share->paths[0]);
    // One row of titles, 100 products from the first page and 1 from the second.
    ASSERT_EQ(book.rows.size(), 102u) << "the titles and every page";
    EXPECT_EQ(book.rows[0], product_columns::titles);
    // Values follow the order of the titles, not that of the reply, so the expiry date comes last,
    // and the price 100.0 is written as 100.
    EXPECT_EQ(book.rows[101], QStringList({"Masala Tea, 250 g", "120", "100", "25", "18", "8901234567890", "0902",
                                           "PAC", "2026-03-14"}))
        << book.rows[101].join('|').toStdString();

    // Reads the exported workbook the way an import would. All 101 products must be valid,
    // including the hundred whose GSTRate came as the text "null".
    const ImportPlan again = planImport(readTableFile(share->paths[0]));
    ASSERT_FALSE(again.problem);
    EXPECT_EQ(again.validCount(), 101);
    // ordered_json also compares the order of the keys. Prices and quantity come back as numbers
    // while the rate and the codes stay text, which keeps the leading zero of "0902".
    EXPECT_EQ(again.rows.back().product,
              (nlohmann::ordered_json{{"name", "Masala Tea, 250 g"}, {"sellingPrice", 120}, {"purchasePrice", 100},
                                      {"quantity", 25}, {"GSTRate", "18"}, {"barCode", "8901234567890"},
                                      {"hsnCode", "0902"}, {"uqc", "PAC"}, {"expiryDate", "2026-03-14"}}));
}
