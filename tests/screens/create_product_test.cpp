// The product editor: its fields and validation messages, the GST switch and arithmetic,
// the picture and barcode sources, and "Save" closing the screen once the product is stored.
#include "common/locator.h"
#include "controls/form_field.h"
#include "controls/picture_area.h"
#include "pages/create_product.h"
#include "pages/splash_screen.h"
#include "services/api_v1/http_client.h"
#include "support/core/platform_recorders.h"
#include "support/ui/find_widget.h"
#include "support/ui/scripted_screen_test.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// A text the form keeps, as a member of the form.
using FormText = std::optional<QString> ProductFormInput::*;

// Each test starts with an empty editor lying above a "/" screen. The helpers look the editor and
// its widgets up anew on every call, so they always act on the editor that is on top at that
// moment, also after a test has pushed another one. They need an open editor: once it closes,
// editor() is null and form() would dereference it.
class CreateProductTest : public ScriptedScreenTest {
protected:
    void SetUp() override
    {
        // The default reply lets a test save without scripting anything. A test that needs another
        // outcome calls answer() again for the same path, which replaces this one.
        server.answer("/api/v1/inventory/new", {.status = 201, .body = R"({"message":"Product created"})"});
        // The screen beneath stays put: a closed editor must leave exactly it, however fast the test runs.
        SplashScreen::setDelay(std::chrono::hours(1));
        window.navigator.pushAsOnly("/");
        window.navigator.push("/create-product");
        // A fatal failure here keeps the test body from running, so the tests may use form()
        // straight away.
        ASSERT_TRUE(editor());
    }

    // Null as soon as another kind of screen is on top, which is how the tests wait for the editor
    // to close.
    CreateProduct* editor() const { return window.top<CreateProduct>(); }
    const ProductFormInput& form() const { return editor()->form(); }
    QLineEdit* box(const QString& name) const { return findByAccessibleName<QLineEdit>(name, editor()); }

    // Replaces the box's text the way a user does, one key at a time.
    void type(const QString& name, const QString& text)
    {
        QLineEdit* field = box(name);
        // An ASSERT in a helper leaves only the helper; the calling test goes on with its next
        // line.
        ASSERT_TRUE(field) << name.toStdString();
        field->setFocus();
        // The old text goes by keystroke too, because QLineEdit::setText() does not emit
        // textEdited as typing does. With an empty text argument the method just clears the box.
        if (!field->text().isEmpty()) {
            field->selectAll();
            QTest::keyClick(field, Qt::Key_Backspace);
        }
        QTest::keyClicks(field, text);
    }

    QString messageUnder(const QString& name) const
    {
        // The message belongs to the FormField, not to the line edit, so the box must be a direct
        // child of its FormField. A widget put between the two would make the cast yield null.
        return qobject_cast<FormField*>(box(name)->parentWidget())->errorText();
    }

    void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }
    void save() { click(findByAccessibleName<QPushButton>("Save", editor())); }
    void switchGst() { click(findByAccessibleName<QAbstractButton>("GST Details", editor())); }
    // isVisibleTo() asks whether the box would show if the editor did, so the answer depends on
    // the GST section and not on the state of the window.
    bool gstSectionShown() const { return box("GST Rate (%)")->isVisibleTo(editor()); }

    // A choice of the open picture source sheet.
    QToolButton* sheetChoice(const QString& name) const
    {
        // The sheet is searched for under the navigator, since it is not part of the editor.
        // Hidden buttons are passed over, so a closed sheet gives null even while its widgets
        // still exist.
        for (auto* button : window.navigator.findChildren<QToolButton*>())
            if (button->accessibleName() == name && button->isVisible())
                return button;
        return nullptr;
    }
};

TEST_F(CreateProductTest, EachEditStoresItsTextInTheForm)
{
    // Each row ties the accessible name of a box to the form member that must receive its text.
    const struct {
        const char* field;
        const char* text;
        FormText stored;
    } edits[] = {
        {"Name", "Tata Salt 1kg", &ProductFormInput::name},
        {"Batch number", "B-17", &ProductFormInput::batchNumber},
        {"Selling Price", "28", &ProductFormInput::sellingPrice},
        {"Purchase Price", "24", &ProductFormInput::purchasePrice},
        {"Quantity", "40", &ProductFormInput::quantity},
        {"Barcode", "8901058000290", &ProductFormInput::barCode},
    };
    // All boxes are filled before the first comparison, so an edit that disturbed the value of
    // another field would be noticed.
    for (const auto& edit : edits)
        type(edit.field, edit.text);
    for (const auto& edit : edits)
        EXPECT_EQ(form().*edit.stored, edit.text) << edit.field;
    EXPECT_FALSE(form().condition);
    EXPECT_FALSE(gstSectionShown());

    // A new product without GST sends no GST keys and an empty id and expiry date.
    const auto map = form().toMap();
    std::vector<std::string> keys;
    for (auto it = map.begin(); it != map.end(); ++it)
        keys.push_back(it.key());
    // Comparing vectors checks the order of the keys as well as their presence. The batch number
    // typed above is kept in the form but has no key here.
    EXPECT_EQ(
        keys,
        (std::vector<std::string>{"name", "purchasePrice", "sellingPrice", "barCode", "quantity", "id", "expiryDate"}));
    EXPECT_EQ(map["id"], "");
    EXPECT_EQ(map["expiryDate"], "");
}

TEST_F(CreateProductTest, SaveShowsTheFirstBrokenRuleOfEachFieldAndSendsNothing)
{
    const QString separators = "(. ,) characters are not allowed";
    const QString wholeNumber = "Enter a whole number (digits only)";
    struct Case {
        QString field, text, message;
    };
    // The order of the rules decides the message: "12.50" is not digits only either, yet the
    // separator rule answers first. 100000 is the first quantity over the limit, and the 23-digit
    // one does not fit a 64-bit integer but must still be reported as too large, not as something
    // other than a number.
    const std::vector<Case> cases = {
        {"Selling Price", "12.50", separators},
        {"Selling Price", "1,000", separators},
        {"Selling Price", "", "Please enter selling price"},
        {"Selling Price", "12a", wholeNumber},
        {"Purchase Price", "59.5", separators},
        {"Purchase Price", "5,9", separators},
        {"Purchase Price", "fifty", wholeNumber},
        {"Quantity", "1.5", separators},
        {"Quantity", "1,000", separators},
        {"Quantity", "100000", "Maximum value is 99999"},
        {"Quantity", "99999999999999999999999", "Maximum value is 99999"},
        {"Quantity", "ten", wholeNumber},
    };
    for (const auto& c : cases) {
        // Every round starts from values that pass, so only the field of the case can stop the
        // save and nothing is left over from the round before.
        type("Selling Price", "100");
        type("Purchase Price", "");
        type("Quantity", "");
        type(c.field, c.text);
        save();
        EXPECT_EQ(messageUnder(c.field), c.message) << c.field.toStdString() << " " << c.text.toStdString();
        EXPECT_EQ(editor()->routeName(), "/create-product") << c.text.toStdString();
    }
    // Checked once at the end: none of the refused saves may have reached the server.
    EXPECT_TRUE(server.received().isEmpty());
}

TEST_F(CreateProductTest, AcceptedValuesShowNoMessage)
{
    type("Selling Price", "100");
    // An empty quantity is allowed, 0 and 99999 are accepted, and so is a negative number.
    // validate() is called directly, so nothing is saved here.
    for (const char* quantity : {"", "0", "99999", "-3"}) {
        type("Quantity", quantity);
        EXPECT_TRUE(qobject_cast<FormField*>(box("Quantity")->parentWidget())->validate()) << quantity;
    }
    type("Purchase Price", "");
    EXPECT_TRUE(qobject_cast<FormField*>(box("Purchase Price")->parentWidget())->validate());
}

TEST_F(CreateProductTest, ClearingTheSellingPriceKeepsTheLastOneButStillBlocksSaving)
{
    type("Selling Price", "118");
    type("Selling Price", "");
    // The form keeps the last price that was not empty, while the validation reads the box. The
    // form's value therefore does not tell whether the box is filled.
    EXPECT_EQ(form().sellingPrice, "118");
    save();
    EXPECT_EQ(messageUnder("Selling Price"), "Please enter selling price");
    EXPECT_TRUE(editor());
}

TEST_F(CreateProductTest, GstSwitchShowsTheSectionAndTheRateDerivesBothSides)
{
    switchGst();
    EXPECT_TRUE(gstSectionShown());
    EXPECT_TRUE(form().condition);

    // The prices include the tax. At 18 percent, 118 / 1.18 gives a base of 100.00 and 18.00 of
    // IGST, which splits into 9.00 CGST and 9.00 SGST; 59 / 1.18 gives 50.00, 9.00 and twice 4.50.
    type("Selling Price", "118");
    type("Purchase Price", "59");
    type("GST Rate (%)", "18");
    // Derived figures are stored as text with two decimals, whereas the rate stays as it was
    // typed.
    const std::pair<FormText, const char*> derived[] = {
        {&ProductFormInput::GSTRate, "18"},        {&ProductFormInput::baseSellingPrice, "100.00"},
        {&ProductFormInput::saleIGST, "18.00"},    {&ProductFormInput::saleCGST, "9.00"},
        {&ProductFormInput::saleSGST, "9.00"},     {&ProductFormInput::basePurchasePrice, "50.00"},
        {&ProductFormInput::purchaseIGST, "9.00"}, {&ProductFormInput::purchaseCGST, "4.50"},
        {&ProductFormInput::purchaseSGST, "4.50"},
    };
    for (const auto& [stored, text] : derived)
        EXPECT_EQ(form().*stored, text) << text;
    EXPECT_EQ(box("Base Selling Price")->text(), "100.00");
    EXPECT_EQ(box("Base Purchase Price")->text(), "50.00");
    EXPECT_TRUE(box("Base Selling Price")->isReadOnly());

    type("Selling Price", "100"); // every price edit recalculates
    // 100 / 1.18 is 84.746, leaving 15.254 of tax. Half of that is 7.627 and rounds to 7.63, so
    // the two rounded halves need not add up to the rounded IGST of 15.25.
    EXPECT_EQ(box("Base Selling Price")->text(), "84.75");
    EXPECT_EQ(form().saleIGST, "15.25");
    EXPECT_EQ(form().saleCGST, "7.63");

    const auto map = form().toMap();
    // The seven keys of a form without GST, "condition" and the nine figures checked above make
    // 17.
    EXPECT_EQ(map.size(), 17u);
    EXPECT_EQ(map["condition"], true);

    // Off again: the section hides, the figures still belong to the form.
    switchGst();
    EXPECT_FALSE(gstSectionShown());
    // "condition" stays true after switching off, so it tells that the switch has been on, not
    // where it stands now.
    EXPECT_TRUE(form().condition);
    EXPECT_EQ(form().toMap().size(), 17u);
}

TEST_F(CreateProductTest, PricesTypedBeforeTheSwitchComputeNothingUntilTheRateIsTyped)
{
    type("Selling Price", "118");
    switchGst();
    // Without a rate there is nothing to divide by, so the figure stays unset and is not stored as
    // zero. The price typed earlier is still used once the rate arrives.
    EXPECT_FALSE(form().baseSellingPrice);
    EXPECT_EQ(box("Base Selling Price")->text(), "");
    type("GST Rate (%)", "18");
    EXPECT_EQ(box("Base Selling Price")->text(), "100.00");
}

TEST_F(CreateProductTest, ADecimalRateDerivesTheFiguresAndIsSaved)
{
    switchGst();
    type("Selling Price", "100");
    type("Purchase Price", "59");
    type("GST Rate (%)", "1.5");
    // 100 / 1.015 is 98.522 and 59 / 1.015 is 58.128; the tax on the first is 1.478, shown as
    // 1.48.
    EXPECT_EQ(box("Base Selling Price")->text(), "98.52");
    EXPECT_EQ(box("Base Purchase Price")->text(), "58.13");
    EXPECT_EQ(form().saleIGST, "1.48");
    type("GST Rate (%)", "0.25");
    // 100 / 1.0025 is 99.751, which leaves 0.249 of tax; half of it is 0.1247 and rounds to 0.12.
    EXPECT_EQ(box("Base Selling Price")->text(), "99.75");
    EXPECT_EQ(form().saleCGST, "0.12");
    save();
    ASSERT_TRUE(TestWindow::waitUntil([&] { return !server.received().isEmpty(); }));
    // In the multipart body a value follows its name after an empty line, so this finds the rate
    // exactly as typed, not rounded to a whole number.
    EXPECT_TRUE(server.received().first().body.contains("name=\"GSTRate\"\r\n\r\n0.25\r\n"));
}

TEST_F(CreateProductTest, GstRateRulesApplyOnlyWhileTheSectionIsShown)
{
    type("Selling Price", "100");
    switchGst();
    // A comma is not taken as a decimal mark. A rate of -100 would make the divisor 1 + rate / 100
    // zero, so the lower bound itself is excluded.
    const std::vector<std::pair<QString, QString>> cases = {
        {"", "Enter Rate"},
        {"5%", "Enter a rate in digits, such as 18 or 0.25"},
        {"1,5", "Enter a rate in digits, such as 18 or 0.25"},
        {"-100", "Enter a rate above -100"},
    };
    for (const auto& [rate, message] : cases) {
        type("GST Rate (%)", rate);
        save();
        EXPECT_EQ(messageUnder("GST Rate (%)"), message) << rate.toStdString();
        ASSERT_TRUE(editor());
    }
    switchGst(); // hidden: the empty rate no longer blocks
    type("GST Rate (%)", "");
    save();
    // The editor closes only when the reply has come, so the test has to wait for it.
    EXPECT_TRUE(TestWindow::waitUntil([&] { return !editor(); }));
}

TEST_F(CreateProductTest, SaveFillsAMissingPurchasePriceSendsTheFormAndClosesOnceStored)
{
    switchGst();
    type("Name", "Amul Butter");
    type("Selling Price", "118");
    type("Purchase Price", "59");
    type("GST Rate (%)", "18");
    // The figures for 59 were 50.00 and 9.00. Saving turns the empty price into 0 and must work
    // them out again as 0.00, while the selling side keeps its base of 100.00.
    type("Purchase Price", ""); // the purchase figures of 59 must not travel with a price of 0
    save();
    // No events have been processed since the click was handled, so an editor already gone here
    // would have closed without waiting for the reply.
    EXPECT_TRUE(editor()) << "open until the reply";
    ASSERT_TRUE(TestWindow::waitUntil([&] { return !editor(); }));
    EXPECT_EQ(window.routes(), QStringList({"/"}));
    ASSERT_TRUE(TestWindow::waitUntil([&] { return !server.received().isEmpty(); }));
    const QByteArray body = server.received().first().body;
    EXPECT_EQ(server.received().first().method, "POST");
    // The line break at the end of each part makes the match exact: a purchase price of "0.00"
    // would not pass for "0".
    for (const char* part : {"name=\"name\"\r\n\r\nAmul Butter\r\n", "name=\"purchasePrice\"\r\n\r\n0\r\n",
                             "name=\"sellingPrice\"\r\n\r\n118\r\n", "name=\"basePurchasePrice\"\r\n\r\n0.00\r\n",
                             "name=\"purchaseIGST\"\r\n\r\n0.00\r\n", "name=\"baseSellingPrice\"\r\n\r\n100.00\r\n",
                             "name=\"condition\"\r\n\r\ntrue\r\n"})
        EXPECT_TRUE(body.contains(part)) << part << "\n" << body.toStdString();
}

TEST_F(CreateProductTest, ASaveThatIsNotStoredKeepsTheEditorOpenWithTheReasonAndEverythingTyped)
{
    struct Case {
        const char* what;
        ScriptedHttpServer::Answer answer;
        QString reason;
    };
    // A message from the server must be shown word for word. An empty reason means the server gave
    // none, and then the test only demands that the editor shows some text of its own.
    const std::vector<Case> cases = {
        {"refused",
         {.status = 400, .body = R"({"message":"GSTRate is required with the GST details"})"},
         "GSTRate is required with the GST details"},
        {"server failure without a message", {.status = 500}, ""},
        {"no reply", {.silent = true}, ""},
    };
    using namespace std::chrono_literals;
    locator.get<api::HttpClient>().setTimeouts(5000ms, 500ms); // "no reply" ends in a time-out
    // A failed ASSERT returns from the test at once; the guard still runs then, so the short
    // time-out does not outlive this test.
    const auto restoreTimeouts = qScopeGuard([] { locator.get<api::HttpClient>().setTimeouts(5000ms, 50000ms); });
    for (const Case& c : cases) {
        server.answer("/api/v1/inventory/new", c.answer);
        // The first round uses the editor opened by SetUp. Each round ends with that editor
        // closed, so the later ones open a new one.
        if (!editor())
            window.navigator.push("/create-product");
        // With the section hidden again the missing rate does not stop the save, so the request
        // really goes out and the refusal comes from the server.
        switchGst();
        switchGst(); // on and off: the form carries "condition" without a rate
        type("Name", "Amul Butter");
        type("Selling Price", "118");
        type("Quantity", "12");
        // Requests pile up over the rounds, so each round counts from here. Exactly one more means
        // that a failed save is not repeated on its own.
        const auto sent = server.received().size();
        save();
        // The label must exist before the reply arrives; it is its visibility that tells of the
        // failure.
        auto* reason = editor()->findChild<QLabel*>("saveRefusal");
        ASSERT_TRUE(reason) << c.what;
        ASSERT_TRUE(TestWindow::waitUntil([&] { return reason->isVisible(); })) << c.what;
        if (!c.reason.isEmpty()) {
            EXPECT_EQ(reason->text(), c.reason) << c.what;
        }
        EXPECT_FALSE(reason->text().isEmpty()) << c.what;
        EXPECT_EQ(editor()->routeName(), "/create-product") << c.what;
        EXPECT_EQ(box("Name")->text(), "Amul Butter") << c.what;
        EXPECT_EQ(box("Selling Price")->text(), "118") << c.what;
        EXPECT_EQ(box("Quantity")->text(), "12") << c.what;
        EXPECT_EQ(form().name, "Amul Butter") << c.what;
        EXPECT_EQ(server.received().size(), sent + 1) << c.what;

        // The same form goes again and, once stored, the editor closes.
        server.answer("/api/v1/inventory/new", {.status = 201, .body = R"({"message":"Product created"})"});
        // A failed save must free the button again, or this second press would be ignored like one
        // made while a save is running.
        save();
        ASSERT_TRUE(TestWindow::waitUntil([&] { return !editor(); })) << c.what;
        EXPECT_EQ(window.routes(), QStringList({"/"})) << c.what;
        EXPECT_TRUE(server.received().last().body.contains("name=\"name\"\r\n\r\nAmul Butter\r\n")) << c.what;
    }
}

TEST_F(CreateProductTest, ASecondSavePressDuringTheSaveSendsNothingMore)
{
    // The delay keeps the first save unanswered while the second press arrives.
    server.answer("/api/v1/inventory/new", {.status = 201, .body = R"({"message":"Product created"})", .delayMs = 300});
    type("Selling Price", "10");
    save();
    save();
    ASSERT_TRUE(TestWindow::waitUntil([&] { return !editor(); }));
    EXPECT_EQ(server.received().size(), 1);
}

TEST_F(CreateProductTest, ExpiryDateComesFromThePickerWithinTheNextThreeYears)
{
    EXPECT_EQ(box("Expiry Date")->placeholderText(), "Select expiry date");
    click(box("Expiry Date"));
    auto* dialog = findWindow<QDialog>("datePickerDialog");
    ASSERT_TRUE(dialog);
    auto* calendar = dialog->findChild<QCalendarWidget*>("datePickerCalendar");
    EXPECT_EQ(calendar->minimumDate(), QDate::currentDate());
    // 1095 is 3 * 365 days, so when a leap day falls in between, the last date is one day short of
    // the same date three years on.
    EXPECT_EQ(calendar->maximumDate(), QDate::currentDate().addDays(1095));
    const QDate chosen = QDate::currentDate().addDays(30);
    calendar->setSelectedDate(chosen);
    click(findByAccessibleName<QPushButton>("OK", dialog));
    EXPECT_EQ(form().expiryDate, chosen);
    // Day and month have no leading zeros: 5 March 2030 reads "5/3/2030".
    EXPECT_EQ(box("Expiry Date")->text(),
              QStringLiteral("%1/%2/%3").arg(chosen.day()).arg(chosen.month()).arg(chosen.year()));
}

TEST_F(CreateProductTest, ThePictureAreaOffersCameraAndAlbumAndShowsThePick)
{
    // The recorder takes the place of the real picker and must be installed before the first
    // click. It notes each request and returns whatever its answer member holds at that time;
    // untouched, that counts as a cancelled pick.
    auto& picker = installRecorder<RecordingImagePicker, ImagePicker>();
    auto* area = findByAccessibleName<PictureArea>("Add Image", editor());
    ASSERT_TRUE(area);
    EXPECT_EQ(area->shown(), PictureArea::Shown::placeholder);

    // Dismissed: nothing is asked.
    click(area);
    ASSERT_TRUE(sheetChoice("Camera"));
    ASSERT_TRUE(sheetChoice("Album"));
    QTest::keyClick(window.navigator.findChild<QWidget*>("pictureSourceSheet"), Qt::Key_Escape);
    EXPECT_FALSE(sheetChoice("Camera"));
    // The sheet answers through a posted event. Without delivering it, the check below would pass
    // even if the picker were about to be asked.
    deliverPostedEvents(); // the sheet's answer
    EXPECT_TRUE(picker.asked.empty());

    // Cancelled in the picker: nothing changes.
    click(area);
    sheetChoice("Camera")->click();
    ASSERT_TRUE(TestWindow::waitUntil([&] { return picker.asked.size() == 1; }));
    EXPECT_EQ(picker.asked[0], std::make_pair(ImageSource::camera, 20));
    EXPECT_FALSE(form().pickedImage);

    // A problem is told, a picture is taken.
    picker.answer = {.problem = "No camera was found on this computer."};
    click(area);
    sheetChoice("Camera")->click();
    ASSERT_TRUE(TestWindow::waitUntil([&] { return !window.notices().empty(); }));
    EXPECT_EQ(window.noticeTexts().back(), "No camera was found on this computer.");

    // The path names a Qt resource, so the picture loads without a file on disk.
    picker.answer = {.path = ":/assets/images/image.jpg"};
    click(area);
    sheetChoice("Album")->click();
    ASSERT_TRUE(TestWindow::waitUntil([&] { return form().pickedImage.has_value(); }));
    EXPECT_EQ(picker.asked.back(), std::make_pair(ImageSource::gallery, 20));
    EXPECT_EQ(form().pickedImage, ":/assets/images/image.jpg");
    EXPECT_EQ(area->shown(), PictureArea::Shown::picked);
    EXPECT_TRUE(area->fillsArea());
}

TEST_F(CreateProductTest, AScannedCodeFillsTheBarcodeWithAPulseAndAnEmptyOneChangesNothing)
{
    auto& scanner = installRecorder<RecordingBarcodeScanner, BarcodeScanner>();
    auto& haptics = installRecorder<RecordingHapticFeedback, HapticFeedback>();
    // The typed text is what an empty scan must leave alone.
    type("Barcode", "typed");
    auto* scan = findByAccessibleName<QToolButton>("Scan barcode", editor());
    ASSERT_TRUE(scan);

    click(scan);
    EXPECT_EQ(scanner.scans, 1);
    EXPECT_EQ(form().barCode, "typed");
    EXPECT_EQ(haptics.pulses, 0);

    // Only a scan that yields a code replaces the text and gives a pulse, which brings the count
    // from 0 to 1.
    scanner.answer = "8901030865237";
    click(scan);
    EXPECT_EQ(form().barCode, "8901030865237");
    EXPECT_EQ(box("Barcode")->text(), "8901030865237");
    EXPECT_EQ(haptics.pulses, 1);
}

TEST_F(CreateProductTest, HsnAndUnitSitUnderTheGstBlockAreCheckedAndSentLast)
{
    auto* unit = findByAccessibleName<QComboBox>("Unit", editor());
    ASSERT_TRUE(unit);
    ASSERT_TRUE(box("HSN/SAC"));
    EXPECT_TRUE(unit->isVisible()) << "with the GST switch off too";
    EXPECT_EQ(unit->count(), 20) << "an empty choice and the 19 unit codes";
    EXPECT_EQ(unit->itemText(0), "");
    EXPECT_EQ(unit->itemText(1), "NOS");
    // -1 means that nothing has been chosen yet, which differs from choosing the empty entry at
    // index 0.
    EXPECT_EQ(unit->currentIndex(), -1);

    type("Name", "Masala Tea");
    type("Selling Price", "120");
    // Three digits are too few, nine are too many, and the last one contains a space.
    for (const char* wrong : {"090", "090212345", "09 2"}) {
        type("HSN/SAC", wrong);
        save();
        EXPECT_EQ(messageUnder("HSN/SAC"), "An HSN/SAC code has 4 to 8 digits") << wrong;
    }
    EXPECT_TRUE(server.received().isEmpty());

    // The leading zero has to survive, so the code is handled as text and not as a number.
    type("HSN/SAC", "0902");
    unit->setCurrentIndex(unit->findText("PAC"));
    // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex(), so
    // the test emits it itself.
    Q_EMIT unit->activated(unit->currentIndex());
    EXPECT_EQ(form().hsnCode, "0902");
    EXPECT_EQ(form().uqc, "PAC");
    save();
    ASSERT_TRUE(TestWindow::waitUntil([&] { return !server.received().isEmpty(); }));
    const QByteArray body = server.received().first().body;
    EXPECT_TRUE(body.contains("name=\"hsnCode\"\r\n\r\n0902\r\n")) << body.toStdString();
    EXPECT_TRUE(body.contains("name=\"uqc\"\r\n\r\nPAC\r\n")) << body.toStdString();
}

TEST_F(CreateProductTest, AStoredProductShowsItsCodesAndAnOldOneShowsNoneAndSendsNone)
{
    // The codes argument is pasted in as raw JSON after the last value, so it must be empty or
    // begin with a comma. The final braces close the product and the object around it.
    const auto inventory = [](const char* id, const char* name, const char* codes) {
        return QByteArray(R"({"inventory":{"_id":")") + id + R"(","name":")" + name
            + R"(","sellingPrice":120,"createdAt":"2024-01-05T10:00:00.000Z")" + codes + "}}";
    };
    server.answer("/api/v1/inventory/p1", {.body = inventory("p1", "Tea", R"(,"hsnCode":"0902","uqc":"PAC")")});
    server.answer("/api/v1/inventory/p2", {.body = inventory("p2", "Rusk", "")});
    server.answer("/api/v1/update/inventory/p2", {.body = R"({"message":"Product updated"})"});

    // This editor opens above the one from SetUp, and editor() and box() now refer to the new one.
    // The pop below uncovers the old one again.
    window.navigator.push("/create-product", QString("p1"));
    ASSERT_TRUE(TestWindow::waitUntil([&] { return box("Name")->text() == "Tea"; }));
    EXPECT_EQ(box("HSN/SAC")->text(), "0902");
    EXPECT_EQ(findByAccessibleName<QComboBox>("Unit", editor())->currentText(), "PAC");
    window.navigator.pop();

    window.navigator.push("/create-product", QString("p2"));
    ASSERT_TRUE(TestWindow::waitUntil([&] { return box("Name")->text() == "Rusk"; }));
    EXPECT_EQ(box("HSN/SAC")->text(), "");
    EXPECT_EQ(findByAccessibleName<QComboBox>("Unit", editor())->currentIndex(), -1);
    save();
    // Loading the products has already put requests on the server's list, so the test waits for
    // the update by its path before it reads the last body.
    ASSERT_TRUE(server.waitForRequest("/api/v1/update/inventory/p2"));
    const QByteArray body = server.received().last().body;
    EXPECT_FALSE(body.contains("hsnCode")) << "what is stored stays";
    EXPECT_FALSE(body.contains("uqc"));
}

using CreateProductRoute = ScriptedScreenTest;

// This uses the plain base fixture, so no editor is open beforehand and a refused push leaves just
// "/" on the route list.
TEST_F(CreateProductRoute, TakesNothingOrAnIdTextAndRefusesOtherArguments)
{
    window.navigator.pushAsOnly("/");
    window.navigator.push("/create-product", 42);
    EXPECT_EQ(window.routes(), QStringList({"/"}));
    window.navigator.push("/create-product", QString("6571f0c2"));
    ASSERT_TRUE(window.top<CreateProduct>());
    ASSERT_TRUE(TestWindow::waitUntil([&] { return !server.received().isEmpty(); }));
    // No answer was scripted for this id, so the load fails after the screen has opened.
    EXPECT_EQ(server.received().first().target, "/api/v1/inventory/6571f0c2");
    // Not found: the HTTP client's notice, and the form stays empty and usable.
    ASSERT_TRUE(TestWindow::waitUntil([&] { return !window.notices().empty(); }));
    EXPECT_FALSE(window.top<CreateProduct>()->form().id);
    EXPECT_FALSE(window.top<CreateProduct>()->form().name);
}

} // namespace
