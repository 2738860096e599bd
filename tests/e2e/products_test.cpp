/*
 * Drives products from the state holder and the list screen through to a ShopServer and reads back
 * what was stored. Helpers build a form, submit it through a ProductCubit and fetch the stock with
 * a direct request, so a result can be compared with the server and not just with the screen. The
 * browsing tests seed products, open the list and act through a ProductGridDriver. Replies arrive
 * asynchronously, so most checks on the grid first wait for the state they need. The last test
 * takes a table through plan, check, import and export.
 */
#include "common/locator.h"
#include "platform/network_image_cache.h"
#include "models/product_import.h"
#include "platform/table_file.h"
#include "services/api_v1/api_v1_service.h"
#include "services/product_import_service.h"
#include "services/product_service.h"
#include "state/product_cubit.h"
#include "support/core/await_task.h"
#include "support/core/shop_server.h"
#include "support/ui/pin_dialog_driver.h"
#include "support/ui/product_grid_driver.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Uses one price for both selling and buying, and leaves the id, GST fields and picture unset, so
// submitting the result creates a plain product.
ProductFormInput formOf(const QString& name, const QString& price, const QString& quantity)
{
    ProductFormInput form;
    form.name = name;
    form.sellingPrice = price;
    form.purchasePrice = price;
    form.quantity = quantity;
    return form;
}

// Runs a create or update through the state holder and returns the state it ended in.
ProductState submit(ProductFormInput form)
{
    ProductCubit cubit;
    awaitTask(cubit.createProduct(std::move(form)));
    return cubit.state();
}

// The limit of 100 is well above the 45 products the paging test seeds, so one reply holds them
// all.
ProductList allProducts()
{
    return readInventories(awaitTask(ApiV1Service().getRequest("/inventory/me", {{"limit", "100"}})).body);
}

// Asks the server anew on each call, so the answer shows what is stored and not what a screen
// displays. The name must match exactly; null means there is no such product.
ProductRef findProduct(const QString& name)
{
    for (const ProductRef& p : allProducts())
        if (p->name == name)
            return p;
    return nullptr;
}

class Products : public ::testing::Test {
protected:
    void SetUp() override { server.signIn(); }

    // The ASSERT leaves only this helper when a create is refused; the calling test is marked
    // failed but runs on.
    void seed(const QString& name, const QString& price, const QString& quantity)
    {
        ASSERT_TRUE(std::holds_alternative<ProductCreated>(submit(formOf(name, price, quantity))))
            << name.toStdString();
    }

    SearchProductListScreen* openList(ProductListPageArgs args)
    {
        window.navigator.pushAsOnly("/search-product-list-screen", std::any(std::move(args)));
        auto* screen = window.top<SearchProductListScreen>();
        EXPECT_NE(screen, nullptr);
        return screen;
    }

    ShopServer server;
    TestWindow window;
};

} // namespace

TEST_F(Products, CreateWithAndWithoutGstAndAPictureThenEditAndReadBack)
{
    QTemporaryDir dir;
    const QString picture = dir.filePath("tea.png");
    // The 40 by 30 size is what the downloaded picture is compared with further down.
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(image.save(picture));

    ProductFormInput plain = formOf("Salt", "20", "12");
    plain.barCode = "8901";
    ProductFormInput gst = formOf("Masala Tea", "100", "5");
    gst.condition = true;
    gst.GSTRate = "18";
    // The price of 100 includes 18% GST: 100 / 1.18 gives a base of 84.75 and a tax of 15.25. Half
    // of that, 7.625, rounds to 7.63 for each of CGST and SGST.
    gst.baseSellingPrice = "84.75";
    gst.saleIGST = "15.25";
    gst.saleCGST = gst.saleSGST = "7.63";
    gst.basePurchasePrice = "84.75";
    gst.purchaseIGST = "15.25";
    gst.purchaseCGST = gst.purchaseSGST = "7.63";
    gst.expiryDate = QDate(2025, 3, 31);
    gst.pickedImage = picture;
    EXPECT_TRUE(std::holds_alternative<ProductCreated>(submit(plain)));
    EXPECT_TRUE(std::holds_alternative<ProductCreated>(submit(gst)));

    const ProductRef salt = findProduct("Salt");
    ASSERT_TRUE(salt);
    EXPECT_FALSE(salt->hasGst());
    EXPECT_EQ(salt->barCode, "8901");
    EXPECT_EQ(salt->quantity, 12);
    EXPECT_FALSE(salt->image.has_value());
    const ProductRef tea = findProduct("Masala Tea");
    ASSERT_TRUE(tea);
    EXPECT_EQ(tea->GSTRate, "18");
    EXPECT_EQ(tea->baseSellingPrice, "84.75");
    EXPECT_EQ(tea->saleCGST, "7.63");
    EXPECT_DOUBLE_EQ(tea->sellingPrice, 100.0);
    EXPECT_EQ(tea->expiryDate, QDate(2025, 3, 31));
    ASSERT_TRUE(tea->image.has_value());
    // The picture comes back through the shared picture cache, without blocking.
    const QUrl address(*tea->image);
    // A null image means the picture has not arrived yet. This first lookup is expected to miss,
    // and the wait repeats it until the download is in the cache.
    EXPECT_TRUE(locator.get<NetworkImageCache>().image(address).isNull());
    ASSERT_TRUE(TestWindow::waitUntil([&] { return !locator.get<NetworkImageCache>().image(address).isNull(); }));
    EXPECT_EQ(locator.get<NetworkImageCache>().image(address).size(), QSize(40, 30));

    // Edit: the editor reads the product back, changes it and sends it with its id.
    const api::Reply read = awaitTask(ProductService().getProduct(*tea->id));
    // The form holds text, so the stored price of 100 comes back as "100.0" and not as the "100"
    // typed at first. Keeping the id is what makes the submit an update and not a second product.
    ProductFormInput edited = ProductFormInput::fromMap(read.body["inventory"]);
    EXPECT_EQ(edited.id, tea->id);
    EXPECT_EQ(edited.sellingPrice, "100.0");
    edited.name = "Masala Tea Large";
    edited.quantity = "9";
    EXPECT_TRUE(std::holds_alternative<ProductCreated>(submit(edited)));
    const ProductRef changed = findProduct("Masala Tea Large");
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->id, tea->id);
    EXPECT_EQ(changed->quantity, 9);
    // The form is sent without setting condition again after fromMap, and the rate then reads back
    // as the text "null", not as an empty string.
    EXPECT_EQ(changed->GSTRate, "null") << "an edit without the GST flag drops the GST details";
    EXPECT_EQ(changed->image, tea->image) << "the stored picture stays";
}

TEST_F(Products, RefusedCreateAndDeleteBecomeErrorStatesWithOneNotice)
{
    ProductCubit cubit;
    // An empty name is what gets this create refused.
    awaitTask(cubit.createProduct(formOf("", "10", "1")));
    ASSERT_TRUE(std::holds_alternative<ProductsError>(cubit.state()));
    EXPECT_FALSE(std::get<ProductsError>(cubit.state()).message.isEmpty());
    EXPECT_EQ(window.notices().size(), 1u);

    seed("Soap", "35", "3");
    const ProductRef soap = findProduct("Soap");
    std::vector<int> kinds;
    // Records each new state as its position in the ProductState variant: 1 is the deletion, 2 the
    // rendered list and 4 the failure. Reordering the variant's alternatives changes the numbers
    // expected below.
    cubit.listen([&](const ProductState& state) { kinds.push_back(int(state.index())); });
    awaitTask(cubit.deleteProduct(soap, 1));
    EXPECT_EQ(kinds, (std::vector<int>{1, 2})) << "deleted, then the page is read again";
    EXPECT_TRUE(std::get<ProductsListRender>(cubit.state()).products.empty());

    kinds.clear();
    // The product is already gone from the server, so deleting it through the old reference fails.
    awaitTask(cubit.deleteProduct(soap, 1));
    EXPECT_EQ(kinds, (std::vector<int>{4, 1, 2})) << "the failure, then the page all the same";
    // One notice came from the refused create and one from this delete; the successful delete in
    // between showed none.
    EXPECT_EQ(window.notices().size(), 2u);
}

TEST_F(Products, BrowsePagesThroughFortyFiveProductsSearchesAndDeletesWithTheLockOffAndOn)
{
    // Numbers are padded to two digits, which matters for the search below: "m 3" finds Item 30 to
    // Item 39 but not Item 03.
    for (int i = 1; i <= 45; ++i)
        seed(QStringLiteral("Item %1").arg(i, 2, 10, QChar('0')), QString::number(10 + i), "4");
    auto* screen = openList({});
    ProductGridDriver grid(screen);
    ASSERT_TRUE(TestWindow::waitUntil([&] { return screen->shownProducts().size() == 20; }));
    EXPECT_EQ(grid.names().front(), "Item 01");

    // Each scroll to the end asks for one more page of 20: the rows go from 20 to 40, then to 45,
    // and the fourth page is empty.
    for (const std::size_t expected : {40u, 45u, 45u}) {
        const int page = screen->page();
        grid.scrollToEnd();
        // The page number is checked along with the rows because the last step leaves the count at
        // 45; the rows alone would pass before the request was made.
        ASSERT_TRUE(TestWindow::waitUntil(
            [&] { return screen->page() == page + 1 && screen->grid()->model()->rowCount() == int(expected); }));
    }
    EXPECT_EQ(screen->page(), 4) << "an empty page is asked for and adds nothing";
    EXPECT_EQ(grid.names().back(), "Item 45");

    grid.typeSearch("m 3");
    ASSERT_TRUE(TestWindow::waitUntil([&] {
        return grid.names()
            == QStringList({"Item 30", "Item 31", "Item 32", "Item 33", "Item 34", "Item 35", "Item 36", "Item 37",
                            "Item 38", "Item 39"});
    }));

    ASSERT_TRUE(grid.chooseFromMenu("Item 31", "Delete"));
    // The card's removal and the server's deletion are waited for separately, since one may be
    // seen before the other.
    ASSERT_TRUE(TestWindow::waitUntil([&] { return grid.rowOf("Item 31") < 0; }));
    ASSERT_TRUE(TestWindow::waitUntil([&] { return !findProduct("Item 31"); }));

    // Sets the PIN by a direct request, so the lock is on from here and the next deletions ask for
    // it.
    awaitTask(ApiV1Service().postRequest("/getpin", api::json{{"pin", 123456}}));
    const std::size_t noticesBefore = window.notices().size();
    ASSERT_TRUE(grid.chooseFromMenu("Item 33", "Delete"));
    ASSERT_TRUE(enterPinInDialog("111111"));
    ASSERT_TRUE(TestWindow::waitUntil([] { return !findWindow<QDialog>("pinDialog"); }));
    ASSERT_TRUE(waitUntilRepliesRead()); // the refusal has reached the list
    // The card is also there before the refusal is handled, so this check means something only
    // after the wait above.
    EXPECT_GE(grid.rowOf("Item 33"), 0) << "a wrong PIN leaves the card";
    EXPECT_TRUE(findProduct("Item 33"));
    EXPECT_EQ(window.notices().size(), noticesBefore) << "and shows no notice";

    ASSERT_TRUE(grid.chooseFromMenu("Item 33", "Delete"));
    ASSERT_TRUE(enterPinInDialog("123456"));
    ASSERT_TRUE(TestWindow::waitUntil([&] { return grid.rowOf("Item 33") < 0; })) << "the right PIN deletes";
    ASSERT_TRUE(TestWindow::waitUntil([&] { return !findProduct("Item 33"); }));
}

TEST_F(Products, EditOpensTheEditorWithTheProductsIdBehindThePin)
{
    seed("Ghee", "550", "2");
    auto* screen = openList({});
    ProductGridDriver grid(screen);
    ASSERT_TRUE(TestWindow::waitUntil([&] { return grid.rowOf("Ghee") == 0; }));
    ASSERT_TRUE(grid.chooseFromMenu("Ghee", "Edit"));
    // Two routes mean the editor lies on top of the list. Popping it must bring back the same list
    // object, which is used again with the lock on.
    ASSERT_TRUE(TestWindow::waitUntil([&] { return window.routes().size() == 2; }));
    EXPECT_EQ(window.routes().back(), "/create-product");
    window.navigator.pop();
    EXPECT_EQ(window.top<SearchProductListScreen>(), screen);

    awaitTask(ApiV1Service().postRequest("/getpin", api::json{{"pin", 123456}}));
    ASSERT_TRUE(grid.chooseFromMenu("Ghee", "Edit"));
    ASSERT_TRUE(closePinDialog());
    ASSERT_TRUE(waitUntilRepliesRead()); // the closing has reached the list
    EXPECT_EQ(window.routes().size(), 1u) << "a closed PIN dialog ends the action";
}

TEST_F(Products, SelectionForASaleReturnsOneEntryPerPickedUnitWithTheStockItWouldLeave)
{
    seed("Biscuit", "10", "5");
    seed("Sugar", "45", "0");
    seed("Rice", "60", "10");
    const ProductRef riceOnBill = findProduct("Rice");
    // Rice has 10 in stock and the bill already takes 7, so the product carried by the bill shows
    // the 3 left over.
    riceOnBill->quantity = 3;
    ProductListPageArgs args{.selectionMode = true,
                             .orderType = OrderType::sale,
                             .orderItems = {OrderItemInput{.quantity = 7, .product = riceOnBill}}};
    // The selection screen is pushed on top of home so that it can close and hand its picks to the
    // task returned by push().
    window.navigator.pushAsOnly("/home");
    auto result = window.navigator.push("/search-product-list-screen", std::any(args));
    auto* screen = window.top<SearchProductListScreen>();
    ASSERT_NE(screen, nullptr);
    ProductGridDriver grid(screen);
    ASSERT_TRUE(TestWindow::waitUntil([&] { return screen->shownProducts().size() == 3; }));
    EXPECT_EQ(grid.product("Rice")->quantity, 3) << "the bill's stock figure wins over the stored 10";

    auto* proceed = findByAccessibleName<QPushButton>("Continue", screen);
    ASSERT_NE(proceed, nullptr);
    // Nothing has been picked yet, and the 7 Rice already on the bill do not count as a selection.
    QTest::mouseClick(proceed, Qt::LeftButton);
    EXPECT_EQ(window.noticeTexts().back(), "Please select products before continuing");

    // A stock of 0 cannot be sold, so the tap gives a notice and leaves the figure alone.
    grid.tap("Sugar");
    EXPECT_EQ(window.noticeTexts().back(), "Item not available");
    EXPECT_EQ(grid.product("Sugar")->quantity, 0);

    const ProductRef biscuit = grid.product("Biscuit");
    // One action on the Biscuit card, with the number of units picked and the stock figure
    // expected after it.
    struct Step {
        bool (ProductGridDriver::*action)(const QString&) const;
        int count;
        qint64 stock;
    };
    // The first tap picks one unit and leaves the figure at 5; each plus then lowers it by one and
    // each minus raises it. Three units therefore show 3, and two show 4. The final tap, on a card
    // already picked, changes nothing.
    const Step steps[] = {{&ProductGridDriver::tap, 1, 5},
                          {&ProductGridDriver::plus, 2, 4},
                          {&ProductGridDriver::plus, 3, 3},
                          {&ProductGridDriver::minus, 2, 4},
                          {&ProductGridDriver::tap, 2, 4}};
    for (const Step& step : steps) {
        ASSERT_TRUE((grid.*step.action)("Biscuit"));
        EXPECT_EQ(screen->countNoOfQuatityInArray(*biscuit), step.count);
        EXPECT_EQ(biscuit->quantity, step.stock);
    }

    QTest::mouseClick(proceed, Qt::LeftButton);
    const std::any value = awaitTask(std::move(result));
    const auto* picked = std::any_cast<ProductList>(&value);
    ASSERT_NE(picked, nullptr);
    // Only the two Biscuit units picked here come back, not the Rice that was on the bill.
    ASSERT_EQ(picked->size(), 2u);
    // Both entries point to the same product object as the grid's card, so they share its quantity
    // of 4.
    EXPECT_EQ((*picked)[0], biscuit);
    EXPECT_EQ((*picked)[1], biscuit);
    EXPECT_EQ((*picked)[0]->quantity, 4);
}

TEST_F(Products, SelectionForAPurchaseStopsAtTheQuantityLimits)
{
    seed("Flour", "40", "98999");
    seed("Oil", "150", "1");
    auto* screen = openList({.selectionMode = true, .orderType = OrderType::purchase});
    ProductGridDriver grid(screen);
    ASSERT_TRUE(TestWindow::waitUntil([&] { return screen->shownProducts().size() == 2; }));

    const ProductRef flour = grid.product("Flour");
    // In a purchase the figure rises instead of falling. The first tap leaves 98999, one plus
    // makes it 99000, and the next plus is refused with the count still at 2.
    grid.tap("Flour");
    EXPECT_EQ(flour->quantity, 98999);
    grid.plus("Flour");
    EXPECT_EQ(flour->quantity, 99000);
    grid.plus("Flour");
    EXPECT_EQ(window.noticeTexts().back(), "Total quantity can't exceed 99999");
    EXPECT_EQ(flour->quantity, 99000);
    EXPECT_EQ(screen->countNoOfQuatityInArray(*flour), 2);

    const ProductRef oil = grid.product("Oil");
    grid.tap("Oil");
    // Oil starts at 1 with one unit picked, so count and quantity climb together and both stand at
    // 999 after 998 presses. A plus that returns false ends the test instead of looping on.
    while (screen->countNoOfQuatityInArray(*oil) < 999)
        ASSERT_TRUE(grid.plus("Oil"));
    EXPECT_EQ(oil->quantity, 999);
    grid.plus("Oil");
    EXPECT_EQ(window.noticeTexts().back(), "Total quantity can't exceed 999");
    EXPECT_EQ(screen->countNoOfQuatityInArray(*oil), 999);
}

TEST_F(Products, TheSampleTableImportsOnceAndAnExportOfItImportsAgainAddingNothing)
{
    const ImportPlan sample = planImport(readTableFile(":/assets/samples/products.csv"));
    ASSERT_FALSE(sample.problem);
    // The check reports which rows would add and which would update. The shop is still empty, so
    // no row may be marked as an update.
    const ImportPlan checked = awaitTask(checkImport(sample, {}));
    EXPECT_EQ(checked.validCount(), int(sample.rows.size()));
    EXPECT_TRUE(std::none_of(checked.rows.begin(), checked.rows.end(), [](const ImportRow& row) { return row.updates; }));
    EXPECT_TRUE(allProducts().empty()) << "a check stores nothing";
    const ImportReply first = awaitTask(importProducts(sample, {}));
    EXPECT_EQ(first.added, int(sample.rows.size()));
    // The first refusal is read only when this check fails, that is when the list has one, so an
    // empty list is never accessed.
    EXPECT_TRUE(first.refusals.empty()) << first.refusals.front().toStdString();
    const ProductRef tea = findProduct("Masala Tea 250 g");
    ASSERT_NE(tea, nullptr);
    EXPECT_EQ(tea->barCode, "8901000000011");
    EXPECT_EQ(tea->GSTRate, "5");
    // The selling price of 120 includes 5% GST: 120 / 1.05 gives 114.29.
    EXPECT_EQ(tea->baseSellingPrice, "114.29") << "the editor's GST figures, worked out by the server";

    const ProductList all = awaitTask(ProductService().getAllProducts());
    // The title row comes first, giving the exported rows the same layout as a table read from a
    // file.
    std::vector<QStringList> exported{product_columns::titles};
    for (const ProductRef& product : all)
        exported.push_back(productColumnsOf(*product));
    const ImportPlan rechecked = awaitTask(checkImport(planImport(exported), {}));
    EXPECT_TRUE(std::all_of(rechecked.rows.begin(), rechecked.rows.end(), [](const ImportRow& row) { return row.updates; }))
        << "the preview says every row updates";
    const ImportReply again = awaitTask(importProducts(planImport(exported), {}));
    // Each exported row finds its stored product, so the second import updates as many rows as the
    // first one added and the stock does not grow.
    EXPECT_EQ(again.added, 0);
    EXPECT_EQ(again.updated, int(sample.rows.size()));
    EXPECT_EQ(allProducts().size(), sample.rows.size());
    const auto teaRow = std::find_if(exported.begin(), exported.end(),
                                     [](const QStringList& row) { return row.front() == "Masala Tea 250 g"; });
    ASSERT_NE(teaRow, exported.end());
    // The cells stay text throughout, which is how the code "0902" keeps its leading zero.
    EXPECT_EQ(*teaRow,
              QStringList({"Masala Tea 250 g", "120", "100", "40", "5", "8901000000011", "0902", "PAC", "2027-03-31"}))
        << "the HSN code and unit go out with the product";
    const ProductRef teaAgain = findProduct("Masala Tea 250 g");
    EXPECT_EQ(teaAgain->hsnCode, "0902");
    EXPECT_EQ(teaAgain->uqc, "PAC");
}
