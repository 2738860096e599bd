// The product editor against kestrova-server: new products with and without GST, with a picture,
// and changes to a stored product.
#include "common/locator.h"
#include "controls/picture_area.h"
#include "models/gst_calculation.h"
#include "pages/create_product.h"
#include "platform/network_image_cache.h"
#include "services/api_v1/api_v1_service.h"
#include "services/product_service.h"
#include "support/core/await_task.h"
#include "support/core/platform_recorders.h"
#include "support/core/shop_products.h"
#include "support/core/shop_server.h"
#include "support/core/test_pictures.h"
#include "support/ui/find_widget.h"
#include "support/ui/test_window.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// The helpers look up their widgets afresh in the editor on top of the navigator, so they keep
// working when a test closes one editor and opens another. They need an editor to be open when
// called.
class ProductEditorE2E : public ::testing::Test {
protected:
    // Signing in comes first, so requests from the screens already have a session. The root page
    // stays beneath the editor, and a closed editor therefore leaves a top page that is not a
    // CreateProduct, which is what save() waits for.
    void SetUp() override
    {
        server.signIn();
        window.navigator.pushAsOnly("/");
    }

    // Without an id the editor starts a new product; with a stored product's id it edits that one.
    // The stored values arrive after this returns, so tests wait until a box shows a known value
    // before they read or type.
    CreateProduct* open(std::any id = {})
    {
        window.navigator.push("/create-product", std::move(id));
        return window.top<CreateProduct>();
    }

    QLineEdit* box(const QString& name) const
    {
        return findByAccessibleName<QLineEdit>(name, window.top<CreateProduct>());
    }

    // The helpers that use ASSERT macros return void because GoogleTest requires it. A failed
    // ASSERT leaves the helper, not the test that called it.
    void type(const QString& name, const QString& text)
    {
        QLineEdit* field = box(name);
        ASSERT_TRUE(field) << name.toStdString();
        // Selecting the old text and pressing Backspace makes this a replacement, not an append.
        // It also lets an empty text clear the box: keyClicks then types nothing and the Backspace
        // has done the work.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }

    void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }
    QAbstractButton* gstSwitch() const
    {
        return findByAccessibleName<QAbstractButton>("GST Details", window.top<CreateProduct>());
    }

    // Meant for saves that succeed, since it waits for the editor to go away. Tests of a refused
    // save click the button themselves and wait for the reason label instead.
    void save()
    {
        click(findByAccessibleName<QPushButton>("Save", window.top<CreateProduct>()));
        ASSERT_TRUE(TestWindow::waitUntil([&] { return !window.top<CreateProduct>(); }))
            << "Save closes the screen once stored";
    }

    // Picks a JPEG through the picture area as the user does, with the picker answering `path`.
    void pickPicture(const QString& path)
    {
        // The recorder must stand in for the picker before the click below, so that its answer is
        // ready when the album is chosen.
        installRecorder<RecordingImagePicker, ImagePicker>().answer = {.path = path};
        click(findByAccessibleName<PictureArea>("Add Image", window.top<CreateProduct>()));
        // The search covers the whole navigator, not just the editor, so the visibility test is
        // needed to skip a hidden button of the same name.
        for (auto* choice : window.navigator.findChildren<QToolButton*>())
            if (choice->accessibleName() == "Album" && choice->isVisible()) {
                choice->click();
                // The path reaches the form some time after the click. Waiting for it here means a
                // save() that follows sends the new picture.
                ASSERT_TRUE(
                    TestWindow::waitUntil([&] { return window.top<CreateProduct>()->form().pickedImage == path; }));
                return;
            }
        FAIL() << "no picture source sheet";
    }

    // The stored picture at `address`, through the shared picture cache.
    static QImage storedPicture(const QString& address)
    {
        const QUrl url(address);
        // The cache gives a null image until the picture has arrived, so it is asked repeatedly.
        // If the wait runs out the null image is returned, and the caller's size comparison fails.
        TestWindow::waitUntil([&] { return !locator.get<NetworkImageCache>().image(url).isNull(); });
        return locator.get<NetworkImageCache>().image(url);
    }

    // Asks the server on each call, so a test compares with what is stored and not with what a
    // screen still holds.
    ProductList products() const { return readInventories(awaitTask(ProductService().getProducts(1)).body); }

    // Another till sells `quantity` of `product` for cash.
    void sellElsewhere(const ProductRef& product, int quantity)
    {
        // Static, so that the number goes on counting across calls and tests and no two orders in
        // one run share an invoice number. It is padded to four digits: the first order ends in
        // 0001, the twelfth in 0012.
        static int invoice = 0;
        const api::json order{
            {"orderItems",
             api::json::array({{{"price", product->sellingPrice},
                                {"quantity", quantity},
                                {"product", product->id->toStdString()}}})},
            {"modeOfPayment", "Cash"},
            {"party", nullptr},
            {"invoiceNum", QStringLiteral("1503202610%1").arg(++invoice, 4, 10, QLatin1Char('0')).toStdString()}};
        // The order goes straight to the service and not through the window, so an editor that is
        // already open keeps showing the old stock.
        ASSERT_LE(awaitTask(ApiV1Service().postRequest("/salesOrder/new", order)).status(), 300);
    }

    // The stored product once `done` holds for it.
    ProductRef waitForProduct(const std::function<bool(const Product&)>& done) const
    {
        // Stays null if the wait runs out, which is why callers assert the result before using it.
        // If several products match, the last in the list is returned, so the condition should fit
        // a single product.
        ProductRef found;
        TestWindow::waitUntil([&] {
            // The list is fetched again on each pass; a condition on a changed value therefore
            // becomes true once the server has the change.
            for (const ProductRef& product : products())
                if (done(*product))
                    found = product;
            return found != nullptr;
        });
        return found;
    }

    // A JPEG as the picker leaves it.
    QString jpeg(const QString& name, QSize size)
    {
        // Tests give their pictures different sizes, because the size is how they later tell which
        // picture was stored. If the file cannot be written the path is empty.
        return saveAsJpeg(busyPicture(size), 20, pictures.path(), name).value_or(QString());
    }

    // Members are destroyed in reverse order, so the window and its screens go while the server
    // still exists. The picture folder goes first, together with the files in it.
    ShopServer server;
    TestWindow window;
    QTemporaryDir pictures;
};

TEST_F(ProductEditorE2E, NewProductWithoutGstIsStoredWithAZeroPurchasePriceAndReopensWithTheSwitchOff)
{
    open();
    type("Name", "Parle-G 100g");
    type("Selling Price", "10");
    type("Quantity", "250");
    type("Barcode", "8901719101038");
    save();

    const ProductRef stored = waitForProduct([](const Product& p) { return p.name == "Parle-G 100g"; });
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->sellingPrice, 10.0);
    // No purchase price was typed; it is stored as a number, zero, while the GST figures below
    // come back as the text "null".
    EXPECT_EQ(stored->purchasePrice, 0.0);
    EXPECT_EQ(stored->quantity, 250);
    EXPECT_EQ(stored->barCode, "8901719101038");
    EXPECT_EQ(stored->GSTRate, "null");
    EXPECT_EQ(stored->baseSellingPrice, "null");
    EXPECT_FALSE(stored->image);

    open(*stored->id);
    // Once the name is there the product has been loaded, and the other boxes can be read without
    // waiting.
    ASSERT_TRUE(TestWindow::waitUntil([&] { return box("Name")->text() == "Parle-G 100g"; }));
    EXPECT_EQ(box("Selling Price")->text(), "10") << "a whole price is edited as typed, not as 10.0";
    EXPECT_EQ(box("Purchase Price")->text(), "0");
    EXPECT_EQ(box("Quantity")->text(), "250");
    EXPECT_FALSE(gstSwitch()->isChecked());
    // Turning the switch on brings up the base prices. They must read 0 and not the stored text
    // "null".
    click(gstSwitch());
    EXPECT_EQ(box("Base Selling Price")->text(), "0");
    EXPECT_EQ(box("Base Purchase Price")->text(), "0");
}

TEST_F(ProductEditorE2E, ARefusedSaveKeepsTheEditorOpenWithTheReasonAndTheSameFormIsStoredOnceCorrected)
{
    CreateProduct* editor = open();
    type("Selling Price", "35"); // no name: the shop refuses it
    type("Quantity", "8");
    click(findByAccessibleName<QPushButton>("Save", editor));
    // The label exists from the start and is merely hidden, so the test waits for it to become
    // visible rather than to appear in the tree.
    auto* reason = editor->findChild<QLabel*>("saveRefusal");
    ASSERT_TRUE(TestWindow::waitUntil([&] { return reason->isVisible(); }));
    EXPECT_EQ(window.top<CreateProduct>(), editor);
    ASSERT_EQ(window.notices().size(), 1u) << "the HTTP client's one notice";
    EXPECT_EQ(reason->text(), window.notices().front().second);
    EXPECT_EQ(box("Selling Price")->text(), "35");
    EXPECT_EQ(box("Quantity")->text(), "8");
    EXPECT_TRUE(products().empty());

    // Just the missing name is added. The price 35 and quantity 8 stored below come from the first
    // attempt, which shows that the refusal did not reset the form.
    type("Name", "Haldiram Bhujia 200g");
    save();
    const ProductRef stored = waitForProduct([](const Product& p) { return p.name == "Haldiram Bhujia 200g"; });
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->sellingPrice, 35.0);
    EXPECT_EQ(stored->quantity, 8);
    // One product in total: the refused attempt left nothing behind.
    EXPECT_EQ(products().size(), 1u);
}

TEST_F(ProductEditorE2E, NewProductWithGstAndAPictureStoresTheFiguresAndThePicture)
{
    const QString picture = jpeg("amul-butter", {320, 240});
    open();
    pickPicture(picture);
    type("Name", "Amul Butter 500g");
    type("Selling Price", "118");
    type("Purchase Price", "59");
    // The rate is entered after both prices, so the figures must be worked out again for prices
    // that are already there.
    click(gstSwitch());
    type("GST Rate (%)", "18");
    type("Quantity", "12");
    save();

    const ProductRef stored = waitForProduct([](const Product& p) { return p.name == "Amul Butter 500g"; });
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->GSTRate, "18");
    // Prices include the tax: 118 / 1.18 = 100.00, which leaves 18.00 of IGST, or 9.00 each of
    // CGST and SGST. The purchase side works alike: 59 / 1.18 = 50.00, leaving 9.00, split into
    // 4.50 and 4.50.
    EXPECT_EQ(stored->baseSellingPrice, "100.00");
    EXPECT_EQ(stored->saleIGST, "18.00");
    EXPECT_EQ(stored->saleCGST, "9.00");
    EXPECT_EQ(stored->saleSGST, "9.00");
    EXPECT_EQ(stored->basePurchasePrice, "50.00");
    EXPECT_EQ(stored->purchaseIGST, "9.00");
    EXPECT_EQ(stored->purchaseCGST, "4.50");
    EXPECT_EQ(stored->purchaseSGST, "4.50");
    ASSERT_TRUE(stored->image);
    EXPECT_EQ(storedPicture(*stored->image).size(), QSize(320, 240));
}

TEST_F(ProductEditorE2E, EditingLoadsTheProductShowsItsPictureAndSavesChangesToTheSameRecord)
{
    ProductFormInput form;
    form.name = "Amul Taaza 1L";
    form.sellingPrice = "68";
    form.purchasePrice = "60";
    form.quantity = "12";
    form.condition = true;
    form.GSTRate = "5";
    // This form is filled by hand and not by the editor, so the GST figures have to be calculated
    // before it is sent.
    calculate(form);
    form.pickedImage = jpeg("taaza", {200, 100});
    ASSERT_LE(awaitTask(ProductService().createProduct(form)).status(), 300);
    // The server started empty, so the first product is the one just created. It is kept to
    // compare ids after the edit.
    const ProductRef original = products().front();

    CreateProduct* editor = open(*original->id);
    ASSERT_TRUE(TestWindow::waitUntil([&] { return box("Name")->text() == "Amul Taaza 1L"; }));
    EXPECT_EQ(box("Selling Price")->text(), "68");
    EXPECT_EQ(box("Purchase Price")->text(), "60");
    EXPECT_TRUE(gstSwitch()->isChecked());
    EXPECT_EQ(box("GST Rate (%)")->text(), "5");
    // 68 / 1.05 = 64.762 and 60 / 1.05 = 57.143, both rounded to two decimals.
    EXPECT_EQ(box("Base Selling Price")->text(), "64.76");
    EXPECT_EQ(box("Base Purchase Price")->text(), "57.14");
    auto* area = findByAccessibleName<PictureArea>("Add Image", editor);
    EXPECT_EQ(area->shown(), PictureArea::Shown::stored);
    // The area knows at once that it has a stored picture, but the image itself still has to load
    // before its size can be checked.
    ASSERT_TRUE(TestWindow::waitUntil([&] { return area->fillsArea(); }));
    EXPECT_EQ(area->picture().size(), QSize(200, 100));

    // A new picture: the stored one stays in view, the new one goes up with the save.
    pickPicture(jpeg("taaza-new", {100, 300}));
    EXPECT_EQ(area->shown(), PictureArea::Shown::stored);
    type("Name", "Amul Taaza 1L Pouch");
    type("Selling Price", "70");
    save();

    const ProductRef changed = waitForProduct([](const Product& p) { return p.name == "Amul Taaza 1L Pouch"; });
    ASSERT_TRUE(changed);
    // The same id and a single product show that the save updated the record and did not add a
    // second one.
    EXPECT_EQ(changed->id, original->id);
    EXPECT_EQ(products().size(), 1u);
    EXPECT_EQ(changed->sellingPrice, 70.0);
    // 70 / 1.05 = 66.667, leaving 3.333 of tax. Half of that is 1.667, so CGST reads 1.67 although
    // twice 1.67 is one hundredth more than the 3.33 of IGST.
    EXPECT_EQ(changed->baseSellingPrice, "66.67");
    EXPECT_EQ(changed->saleIGST, "3.33");
    EXPECT_EQ(changed->saleCGST, "1.67");
    EXPECT_EQ(changed->quantity, 12);
    ASSERT_TRUE(changed->image);
    EXPECT_EQ(storedPicture(*changed->image).size(), QSize(100, 300));
}

TEST_F(ProductEditorE2E, TheHsnCodeAndUnitAreStoredShownAgainChangedAndClearedWhileAnOldProductKeepsNone)
{
    ProductFormInput old;
    old.name = "Rusk 200g";
    old.sellingPrice = "30";
    ASSERT_LE(awaitTask(ProductService().createProduct(old)).status(), 300);

    open();
    type("Name", "Masala Tea 250g");
    type("Selling Price", "120");
    type("HSN/SAC", "0902");
    auto* unit = findByAccessibleName<QComboBox>("Unit", window.top<CreateProduct>());
    unit->setCurrentIndex(unit->findText("PAC"));
    // Qt emits activated for a choice made by the user, not for setCurrentIndex, so the test emits
    // it to stand for that choice.
    Q_EMIT unit->activated(unit->currentIndex());
    save();
    const ProductRef tea = waitForProduct([](const Product& p) { return p.name == "Masala Tea 250g"; });
    ASSERT_TRUE(tea);
    EXPECT_EQ(tea->hsnCode, "0902");
    EXPECT_EQ(tea->uqc, "PAC");

    open(*tea->id);
    ASSERT_TRUE(TestWindow::waitUntil([&] { return box("Name")->text() == "Masala Tea 250g"; }));
    EXPECT_EQ(box("HSN/SAC")->text(), "0902");
    // This is a new editor with its own combo box; the earlier pointer belonged to the one that
    // closed.
    unit = findByAccessibleName<QComboBox>("Unit", window.top<CreateProduct>());
    EXPECT_EQ(unit->currentText(), "PAC");
    type("HSN/SAC", "09024090");
    unit->setCurrentIndex(unit->findText("KGS"));
    Q_EMIT unit->activated(unit->currentIndex());
    save();
    // The name has not changed and would match the record even before the edit, so the wait is on
    // the new unit.
    const ProductRef changed = waitForProduct([](const Product& p) { return p.uqc == "KGS"; });
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->id, tea->id);
    EXPECT_EQ(changed->hsnCode, "09024090");

    // Emptied in the editor, they are cleared.
    open(*tea->id);
    ASSERT_TRUE(TestWindow::waitUntil([&] { return box("HSN/SAC")->text() == "09024090"; }));
    type("HSN/SAC", "");
    unit = findByAccessibleName<QComboBox>("Unit", window.top<CreateProduct>());
    unit->setCurrentIndex(unit->findText(""));
    Q_EMIT unit->activated(unit->currentIndex());
    save();
    // Matched by id and by the absent code, since the product's name is the same before and after
    // clearing.
    const ProductRef cleared = waitForProduct([&](const Product& p) { return p.id == tea->id && !p.hsnCode; });
    ASSERT_TRUE(cleared);
    EXPECT_FALSE(cleared->uqc);

    const ProductRef rusk = waitForProduct([](const Product& p) { return p.name == "Rusk 200g"; });
    ASSERT_TRUE(rusk);
    EXPECT_FALSE(rusk->hsnCode || rusk->uqc);
    open(*rusk->id);
    ASSERT_TRUE(TestWindow::waitUntil([&] { return box("Name")->text() == "Rusk 200g"; }));
    EXPECT_EQ(box("HSN/SAC")->text(), "");
    // An index of -1 means that nothing is selected, so a product without a unit is not shown with
    // the first one in the list.
    EXPECT_EQ(findByAccessibleName<QComboBox>("Unit", window.top<CreateProduct>())->currentIndex(), -1);
    type("Selling Price", "32");
    save();
    // The price 32 marks the finished edit, as the product was created at 30.
    const ProductRef dearer = waitForProduct([](const Product& p) { return p.sellingPrice == 32.0; });
    ASSERT_TRUE(dearer);
    EXPECT_FALSE(dearer->hsnCode || dearer->uqc) << "an edit that does not touch them leaves them absent";
}

TEST_F(ProductEditorE2E, AnEditKeepsTheSalesMadeSinceItOpenedAndAClashKeepsWhatWasTyped)
{
    const ProductRef tea = addProductOnServer("Tea", "10", "8"); // 100 in stock
    open(*tea->id);
    ASSERT_TRUE(TestWindow::waitUntil([&] { return box("Name")->text() == "Tea"; }));
    EXPECT_EQ(box("Quantity")->text(), "100");
    sellElsewhere(tea, 3);
    sellElsewhere(tea, 4);
    type("Selling Price", "12");
    save();
    const ProductRef edited = productOnServer("Tea");
    // 100 - 3 - 4 = 93. The quantity box still read 100 when Save was clicked, so an untouched
    // quantity must not be written back over the stock.
    EXPECT_EQ(edited->quantity, 93) << "the two sales made while the editor was open stay counted";
    EXPECT_EQ(edited->sellingPrice, 12.0);

    CreateProduct* editor = open(*tea->id);
    ASSERT_TRUE(TestWindow::waitUntil([&] { return box("Quantity")->text() == "93"; }));
    sellElsewhere(edited, 3);
    // The editor loaded 93, but the sale above brought the stock to 90. This time the quantity was
    // typed, so it clashes with the sale and the save is refused.
    type("Quantity", "120"); // a stock count over a figure that has changed since
    type("Selling Price", "13");
    click(findByAccessibleName<QPushButton>("Save", editor));
    auto* reason = editor->findChild<QLabel*>("saveRefusal");
    ASSERT_TRUE(TestWindow::waitUntil([&] { return reason->isVisible(); }));
    EXPECT_EQ(window.noticeTexts(), std::vector<QString>{"This product changed since you opened it"});
    EXPECT_EQ(window.top<CreateProduct>(), editor) << "the editor stays open";
    EXPECT_EQ(box("Quantity")->text(), "120");
    EXPECT_EQ(box("Selling Price")->text(), "13");
    // The refusal covers the whole form: the stock is 93 - 3 = 90 and the price remains 12,
    // although the price alone had no clash.
    const ProductRef kept = productOnServer("Tea");
    EXPECT_EQ(kept->quantity, 90);
    EXPECT_EQ(kept->sellingPrice, 12.0);
}

} // namespace
