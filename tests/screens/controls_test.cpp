// The shared form controls, driven as a user drives them: by clicks, keys and the words they show.
#include "app/theme.h"
#include "controls/custom_button.h"
#include "controls/custom_continue_button.h"
#include "controls/custom_date_picker.h"
#include "controls/custom_drop_down_field.h"
#include "controls/custom_text_field.h"
#include "controls/custom_text_field2.h"
#include "controls/form.h"
#include "controls/progress_indicator.h"
#include "controls/round_plus_button.h"
#include "controls/text_controller.h"
#include "support/ui/find_widget.h"
#include "support/ui/test_window.h"

#include <QCalendarWidget>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedLayout>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using Message = std::optional<QString>;

// A form with a layout, the way a screen builds one.
struct FormFixture {
    // Declared before the layout because members are built in this order and the layout's
    // initialiser takes the form's address.
    Form form;
    QVBoxLayout* layout = new QVBoxLayout(&form);

    // The layout reparents the field to the form, so the form deletes it and tests never do. The
    // pointer comes back with its own type, which lets a test keep it and call members such as
    // errorText() or setValue().
    template <class Field>
    Field* add(Field* field)
    {
        layout->addWidget(field);
        return field;
    }
    // Looks up by accessible name inside this form, so the tests depend on the names the controls
    // give their inner line edits rather than on their structure.
    QLineEdit* box(const QString& name) { return findByAccessibleName<QLineEdit>(name, &form); }
};

TEST(FormTest, SavesEveryFieldThenValidatesEachAndShowsMessagesUnderTheirControls)
{
    FormFixture f;
    QStringList saved;
    auto* name
        = f.add(new CustomTextField({.label = "Name", .onSaved = [&](const QString& t) { saved << "name=" + t; }}));
    auto* phone = f.add(new CustomTextField({
        .label = "Phone Number",
        .onSaved = [&](const QString& t) { saved << "phone=" + t; },
        .validator
        = [](const QString& t) -> Message { return t.size() < 10 ? Message("Minimum 10-digit") : std::nullopt; },
    }));
    QTest::keyClicks(f.box("Name"), "Asha Stores");
    QTest::keyClicks(f.box("Phone Number"), "98765");

    // Saving does not wait for validity: the phone number still has five digits here, yet its
    // onSaved runs. The list also pins the order, which is the order the fields were added.
    f.form.save();
    EXPECT_EQ(saved, QStringList({"name=Asha Stores", "phone=98765"}));
    EXPECT_FALSE(f.form.validate());
    EXPECT_EQ(phone->errorText(), "Minimum 10-digit");
    // A field without a validator has nothing to refuse it, so it stays free of messages even
    // though the form as a whole fails.
    EXPECT_EQ(name->errorText(), "");

    // Typing continues after the text already there, giving 9876543210. That is ten characters, so
    // the validator's size() < 10 no longer holds.
    QTest::keyClicks(f.box("Phone Number"), "43210");
    EXPECT_TRUE(f.form.validate());
    EXPECT_EQ(phone->errorText(), "") << "a message goes once the field is valid";
}

TEST(FormTest, LeavesOutHiddenFieldsAndFieldsOfANestedForm)
{
    FormFixture f;
    const auto refuse = [](const QString&) -> Message { return QString("no"); };
    auto* hidden = f.add(new CustomTextField({.label = "GST Rate (%)", .validator = refuse}));
    // The form itself is never shown in this test, so isVisible() is false for all its fields.
    // What has to count is the explicit hide(): a form that skipped whatever is not visible would
    // also skip this field after show() and pass the last check.
    hidden->hide();
    // The inner form is itself a child of the outer one, so a plain search through all descendants
    // would reach its refusing field and make the outer form fail.
    auto* inner = f.add(new Form);
    (new QVBoxLayout(inner))->addWidget(new CustomTextField({.label = "Inner", .validator = refuse}));
    EXPECT_TRUE(f.form.validate());

    // With the label field back in play its validator refuses, which proves that the earlier
    // success came from hiding it and not from a validator that never ran.
    hidden->show();
    EXPECT_FALSE(f.form.validate());
}

TEST(CustomTextFieldTest, ShowsValueBeforeInitialValueAndHonoursItsFlags)
{
    FormFixture f;
    // Both texts are given on purpose: value wins, and initialValue is used when there is no
    // value, as the next field shows.
    f.add(new CustomTextField({.label = "Both", .value = "from value", .initialValue = "from initial"}));
    f.add(new CustomTextField({.label = "Initial", .initialValue = "from initial"}));
    f.add(new CustomTextField({.label = "Email", .value = "a@b.in", .readOnly = true}));
    f.add(new CustomTextField({.label = "Password", .obscureText = true}));
    f.add(new CustomTextField({.label = "Off", .isDisabled = true}));

    EXPECT_EQ(f.box("Both")->text(), "from value");
    EXPECT_EQ(f.box("Initial")->text(), "from initial");
    // A read-only box still receives key events, so the keys are really sent and the unchanged
    // text shows that they were ignored.
    QTest::keyClicks(f.box("Email"), "xyz");
    EXPECT_EQ(f.box("Email")->text(), "a@b.in");
    EXPECT_EQ(f.box("Password")->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(f.box("Off")->isEnabled());
}

TEST(CustomTextFieldTest, FormattersShapeTypedAndPastedTextBeforeOnChangedSeesIt)
{
    // A case fills either typed or pasted and leaves the other empty, so a failure points at one
    // way of entering text. The formatters run in list order, each on the result of the one
    // before.
    struct Case {
        const char* what;
        std::vector<InputFormatter> formatters;
        QString typed;
        // Order matters for the digits case: "98 765-43210 12" holds twelve digits, and cutting to
        // ten afterwards keeps 9876543210. Cutting first would leave "98 765-432", which is just
        // eight digits.
        QString pasted;
        QString kept;
    } cases[] = {
        {"typing stops at the length", {formatters::maxLength(10)}, "123456789012", "", "1234567890"},
        {"a paste is cut to the length", {formatters::maxLength(10)}, "", "123456789012", "1234567890"},
        {"digits only, then the length",
         {formatters::digitsOnly(), formatters::maxLength(10)},
         "",
         "98 765-43210 12",
         "9876543210"},
        {"a denied pattern is dropped", {formatters::deny(QRegularExpression("[.,]"))}, "1,000.5", "", "10005"},
    };
    for (const Case& c : cases) {
        // A fresh form and a fresh list for each case, so neither text nor recorded changes carry
        // over.
        FormFixture f;
        QStringList changes;
        f.add(new CustomTextField({.label = "Amount",
                                   .inputFormatters = c.formatters,
                                   .onChanged = [&](const QString& t) { changes << t; }}));
        QLineEdit* box = f.box("Amount");
        QTest::keyClicks(box, c.typed);
        // Pasting goes through the application's clipboard and the platform's paste shortcut, the
        // path a user takes, so the whole string reaches the formatters at once instead of key by
        // key.
        if (!c.pasted.isEmpty()) {
            QApplication::clipboard()->setText(c.pasted);
            QTest::keySequence(box, QKeySequence::Paste);
        }
        EXPECT_EQ(box->text(), c.kept) << c.what;
        // Must be an ASSERT, since last() on an empty list is invalid. It leaves the test at once,
        // so later cases do not run after this failure.
        ASSERT_FALSE(changes.isEmpty()) << c.what;
        EXPECT_EQ(changes.last(), c.kept) << c.what;
        // Two equal neighbours would mean onChanged fired without a change. In the first case
        // twelve keys are sent but the last two alter nothing, so reporting them would record
        // 1234567890 three times in a row.
        EXPECT_EQ(std::adjacent_find(changes.begin(), changes.end()), changes.end())
            << c.what << ": a refused key is no change";
    }
}

TEST(CustomTextField2Test, KeepsItsTextInTheScreensController)
{
    FormFixture f;
    // The text lives in this object and the field is handed its address, so both sides have to
    // stay in step: typing must reach the controller, and setText() must reach the box.
    TextController price("120");
    QString changed;
    f.add(new CustomTextField2(
        &price, {.label = "Selling Price", .inputType = KeyboardKind::number, .onChanged = [&](const QString& t) {
                     changed = t;
                 }}));
    QLineEdit* box = f.box("Selling Price");
    EXPECT_EQ(box->text(), "120");
    EXPECT_TRUE(box->inputMethodHints() & Qt::ImhFormattedNumbersOnly);

    // The key lands after the existing "120", so the box starts with its cursor at the end. The
    // controller and onChanged must both see the combined text, not just the new character.
    QTest::keyClicks(box, "5");
    EXPECT_EQ(price.text(), "1205");
    EXPECT_EQ(changed, "1205");
    price.setText("99");
    EXPECT_EQ(box->text(), "99");
}

// The colour of the box's fill, read beside its left edge where no text is drawn.
QColor boxFill(QLineEdit* box)
{
    // The box may never have been shown, and style is normally applied on first show. Without this
    // the grab could read colours from before styling. Half the height keeps the sample away from
    // the top and bottom edges and the corners.
    box->ensurePolished();
    return box->grab().toImage().pixelColor(4, box->height() / 2);
}

TEST(CustomTextFieldTest, AReadOnlyBoxLooksReadOnlyAndOtherBoxesStayWhite)
{
    FormFixture f;
    f.add(new CustomTextField({.label = "Base Selling Price", .value = "84.75", .readOnly = true}));
    f.add(new CustomTextField({.label = "Selling Price", .value = "100"}));
    f.add(new CustomDatePicker({.label = "Expiry Date"})); // not typed into, yet a control to act on
    f.form.resize(400, 400);
    const struct {
        const char* box;
        QColor fill;
    } cases[] = {{"Base Selling Price", theme::readOnlyBox}, {"Selling Price", Qt::white}, {"Expiry Date", Qt::white}};
    // Colours are compared through rgb(), which reduces both sides to eight bits per channel.
    // Comparing QColor objects directly would also compare how each colour is stored.
    for (const auto& c : cases)
        EXPECT_EQ(boxFill(f.box(c.box)).rgb(), c.fill.rgb()) << c.box;

    f.box("Base Selling Price")->setFocus(); // focus does not make it look editable
    EXPECT_EQ(boxFill(f.box("Base Selling Price")).rgb(), theme::readOnlyBox.rgb());
    EXPECT_TRUE(f.box("Base Selling Price")->isReadOnly());
}

TEST(RoundPlusButtonTest, IsARoundAccentButtonWithAWhitePlus)
{
    QWidget page; // read from the page: the corners show what lies under the button
    page.resize(100, 100);
    // The page is the parent and deletes the button, hence a reference to a heap object and no
    // delete.
    auto& button = *new RoundPlusButton(QStringLiteral("+"), &page);
    button.move(10, 10);
    EXPECT_EQ(button.size(), QSize(56, 56));
    EXPECT_EQ(button.accessibleName(), "+");
    EXPECT_EQ(button.iconSize(), QSize(40, 40));
    // Cropping to the button's geometry makes the coordinates below relative to the button, so
    // (28, 28) is the centre of its 56 by 56 square.
    const QImage shown = page.grab().toImage().copy(button.geometry());
    EXPECT_EQ(shown.pixelColor(28, 28).rgb(), QColor(Qt::white).rgb()) << "the plus in the middle";
    // (12, 12) lies 16 pixels from the centre both ways, about 22.6 in a straight line: inside the
    // disc's radius of 28 but clear of the plus's arms. (1, 1) is about 38 away and so outside the
    // disc.
    EXPECT_EQ(shown.pixelColor(12, 12).rgb(), theme::accent.rgb()) << "the accent disc around it";
    EXPECT_NE(shown.pixelColor(1, 1).rgb(), theme::accent.rgb()) << "round: the square's corner is not filled";
}

TEST(RoundPlusButtonTest, FloatsAtThePagesCornerAboveEverythingElseOnIt)
{
    QWidget page;
    page.resize(400, 300);
    auto* stack = new QStackedLayout(&page); // switching pages raises the one shown
    auto* waiting = new QWidget;
    auto* list = new QWidget;
    stack->addWidget(waiting);
    stack->addWidget(list);
    // Created without a parent; floatOver() has to make it a child of the page, otherwise
    // childAt() could never return it.
    auto* plus = new RoundPlusButton(QStringLiteral("+"));
    plus->floatOver(&page, 10, 20);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    // childAt() gives the topmost child at a point, so this tests the stacking order at the
    // button's centre and not merely that the button exists.
    const auto onTop = [&] { return page.childAt(plus->geometry().center()) == plus; };

    // The two numbers given to floatOver() are the gaps to the right and bottom edges: 400 - 10 -
    // 56 puts the left side at 334, and 300 - 20 - 56 puts the top at 224.
    EXPECT_EQ(plus->geometry(), QRect(400 - 10 - 56, 300 - 20 - 56, 56, 56));
    EXPECT_TRUE(onTop());
    stack->setCurrentWidget(list);
    EXPECT_TRUE(onTop()) << "after a page of the stack was raised";
    list->raise();
    EXPECT_TRUE(onTop()) << "after a child was raised";
    // This child covers the whole page and is newer than the button, so it would lie above it. The
    // check polls because the button may return to the top only once events have been processed,
    // unlike the immediate checks before it.
    auto* later = new QWidget(&page);
    later->setGeometry(page.rect());
    later->show();
    EXPECT_TRUE(TestWindow::waitUntil(onTop)) << "after a child was added";

    // The gaps to the edges stay 10 and 20 while the page grows, so the button moves to (534, 424)
    // and keeps its size.
    page.resize(600, 500);
    EXPECT_EQ(plus->geometry(), QRect(600 - 10 - 56, 500 - 20 - 56, 56, 56));
    EXPECT_TRUE(onTop());
}

TEST(CustomDropDownFieldTest, RequiresASelectionUnlessItsOwnValidatorDecides)
{
    FormFixture f;
    QString chosen;
    // Without a validator the field applies its own rule that something must be chosen, and its
    // message is fixed text that does not depend on the hint.
    auto* plain = f.add(new CustomDropDownField({.hintText = "Mode of Payment",
                                                 .items = {"Cash", "Bank Transfer"},
                                                 .onChanged = [&](const QString& t) { chosen = t; }}));
    // This hint differs from the first one by a single letter's case. The lookups below therefore
    // rely on accessible names being matched case-sensitively.
    auto* own = f.add(new CustomDropDownField({
        .hintText = "Mode of payment",
        .items = {"Cash", "Credit"},
        .validator = [](const QString& t) -> Message {
            return t.isEmpty() ? Message("Please select a mode of payment") : std::nullopt;
        },
    }));
    EXPECT_FALSE(f.form.validate());
    EXPECT_EQ(plain->errorText(), "Please select a Business Type");
    EXPECT_EQ(own->errorText(), "Please select a mode of payment");

    // Nothing is selected yet, so one Down key moves to the first item, Cash, without opening the
    // list. That counts as a user's choice and reaches onChanged.
    QTest::keyClick(findByAccessibleName<QComboBox>("Mode of Payment", &f.form), Qt::Key_Down);
    QTest::keyClick(findByAccessibleName<QComboBox>("Mode of payment", &f.form), Qt::Key_Down);
    EXPECT_EQ(chosen, "Cash");
    EXPECT_TRUE(f.form.validate());
}

TEST(CustomDropDownFieldTest, ShowsValueUntilTheUserChooses)
{
    CustomDropDownField field({.hintText = "Mode of Payment", .items = {"Cash", "Bank Transfer"}, .value = "UPI"});
    auto* box = findByAccessibleName<QComboBox>("Mode of Payment", &field);
    EXPECT_EQ(field.selection(), "UPI") << "a stored value outside the items is shown";
    // entries is the two items plus one when the value is not among them. Matching is exact, so
    // "cash" needs an extra entry while "Cash" does not. An empty value and no value both add
    // nothing and leave the selection empty, which the default rule refuses.
    struct Case {
        std::optional<QString> value;
        QString selection;
        int entries;
        std::optional<QString> message;
    };
    const std::vector<Case> cases = {
        {"Bank Transfer", "Bank Transfer", 2, std::nullopt},
        {"Cheque", "Cheque", 3, std::nullopt},
        {"cash", "cash", 3, std::nullopt},
        {"Cash", "Cash", 2, std::nullopt},
        {"", "", 2, "Please select a Business Type"},
        {"UPI", "UPI", 3, std::nullopt},
        {std::nullopt, "", 2, "Please select a Business Type"},
    };
    // One field serves all cases in order, so an extra entry left behind by an earlier value would
    // show up in the count: "Cash" after "cash" must go from three entries back to two.
    for (const Case& c : cases) {
        field.setValue(c.value);
        EXPECT_EQ(field.selection(), c.selection) << c.value.value_or("(none)").toStdString();
        EXPECT_EQ(box->count(), c.entries) << "the items and at most the stored value";
        EXPECT_EQ(field.validate(), !c.message) << c.value.value_or("(none)").toStdString();
        EXPECT_EQ(field.errorText(), c.message.value_or(QString())) << c.value.value_or("(none)").toStdString();
    }

    // Setting UPI first makes Home a real change to the first entry, Cash. This part comes last
    // because a user's choice makes the field ignore later values, which would spoil the cases
    // above.
    field.setValue("UPI");
    QTest::keyClick(box, Qt::Key_Home);
    field.setValue("Bank Transfer");
    EXPECT_EQ(field.selection(), "Cash") << "the user's choice outlives a new value";
}

// Opens the picker by clicking its box and returns the dialog's calendar.
QCalendarWidget* openPicker(FormFixture& f, const QString& name)
{
    // The dialog is looked up after the click returns, so the picker must open without blocking.
    // An exec() inside the click would hold the test here until someone closed the dialog.
    QTest::mouseClick(f.box(name), Qt::LeftButton);
    auto* dialog = findWindow<QDialog>("datePickerDialog");
    return dialog ? dialog->findChild<QCalendarWidget*>("datePickerCalendar") : nullptr;
}

// Needs an open picker. The search stays inside the dialog, so a button of the same name on the
// form cannot be hit. Tests close one picker through this before opening the next, since dialogs
// are found by object name.
void press(const QString& buttonName)
{
    QTest::mouseClick(findByAccessibleName<QPushButton>(buttonName, findWindow<QDialog>("datePickerDialog")),
                      Qt::LeftButton);
}

TEST(CustomDatePickerTest, OffersTheLastYearByDefaultAndStartsOnValueInsideTheRange)
{
    FormFixture f;
    const QDate today = QDate::currentDate();
    f.add(new CustomDatePicker({.label = "Start date", .hintText = "dd/mm/yyyy"}));
    // The value is 30 days before firstDate, so the picker cannot start on it and has to move up
    // to the range's lower end.
    f.add(new CustomDatePicker(
        {.label = "Expiry Date", .value = today.addDays(-30), .firstDate = today, .lastDate = today.addDays(1095)}));

    QCalendarWidget* calendar = openPicker(f, "Start date");
    ASSERT_NE(calendar, nullptr);
    // 31,536,000 seconds are 365 days of 86,400 seconds. The expected date is worked out in
    // seconds too, because around a clock change that can land on another day than addDays(-365).
    EXPECT_EQ(calendar->minimumDate(), QDateTime::currentDateTime().addSecs(-31'536'000).date());
    EXPECT_EQ(calendar->maximumDate(), today);
    EXPECT_EQ(calendar->selectedDate(), today);
    press("Cancel");

    calendar = openPicker(f, "Expiry Date");
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->maximumDate(), today.addDays(1095));
    EXPECT_EQ(calendar->selectedDate(), today) << "a past value starts the picker on its first date";
    press("Cancel");
}

TEST(CustomDatePickerTest, HandsAConfirmedDateToOnChangedAndShowsOnlyTheValuePassedIn)
{
    FormFixture f;
    std::vector<QDate> changes;
    auto* picker = f.add(new CustomDatePicker({.label = "End date",
                                               .value = QDate(2023, 12, 9),
                                               .firstDate = QDate(2023, 1, 1),
                                               .lastDate = QDate(2024, 12, 31),
                                               .onChanged = [&](const QDate& d) { changes.push_back(d); }}));
    // Day first and no leading zeros: this is 9 December 2023.
    EXPECT_EQ(f.box("End date")->text(), "9/12/2023");
    QTest::keyClicks(f.box("End date"), "1");
    EXPECT_EQ(f.box("End date")->text(), "9/12/2023") << "the box takes no typing";

    // Selecting a date in the calendar is not yet a choice; with Cancel it must be dropped and
    // onChanged must stay silent.
    openPicker(f, "End date")->setSelectedDate(QDate(2024, 3, 5));
    press("Cancel");
    EXPECT_TRUE(changes.empty());

    openPicker(f, "End date")->setSelectedDate(QDate(2024, 3, 5));
    press("OK");
    EXPECT_EQ(changes, std::vector<QDate>{QDate(2024, 3, 5)});
    // Confirming reports the date but does not store it. The box keeps the old value until the
    // owner passes the new one back through setValue(), so a screen that ignores onChanged would
    // see no change.
    EXPECT_EQ(f.box("End date")->text(), "9/12/2023");
    picker->setValue(changes.back());
    EXPECT_EQ(f.box("End date")->text(), "5/3/2024");
}

// The test runner behaves as a German desktop; the picker still speaks English (United States).
TEST(CustomDatePickerTest, ShowsEnglishMonthAndDayNamesWhateverTheMachineSpeaks)
{
    FormFixture f;
    f.add(new CustomDatePicker({.label = "End date",
                                .value = QDate(2023, 12, 9),
                                .firstDate = QDate(2023, 1, 1),
                                .lastDate = QDate(2024, 12, 31)}));
    QCalendarWidget* calendar = openPicker(f, "End date");
    ASSERT_NE(calendar, nullptr);
    // This is the object name Qt gives the month button inside its own calendar widget; the text
    // on it comes from the calendar's locale.
    auto* month = calendar->findChild<QToolButton*>("qt_calendar_monthbutton");
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(month->text(), "December");
    EXPECT_EQ(calendar->locale().name(), "en_US");
    // The week's first day follows the locale as well: Sunday for the United States, where a
    // German calendar would begin on Monday.
    EXPECT_EQ(calendar->firstDayOfWeek(), Qt::Sunday);
    press("Cancel");
}

TEST(CustomDatePickerTest, SaveAndValidateSeeTheValueNotTheText)
{
    FormFixture f;
    std::vector<std::optional<QDate>> saved;
    f.add(new CustomDatePicker({
        .label = "Start date",
        .onSaved = [&](const std::optional<QDate>& d) { saved.push_back(d); },
        .validator = [](const std::optional<QDate>& d) -> Message {
            return d ? std::nullopt : Message("Please select start date");
        },
    }));
    f.form.save();
    EXPECT_FALSE(f.form.validate());
    // One entry that holds no date, which is different from an empty list: onSaved runs even when
    // nothing was picked, so handlers must cope with an empty optional.
    EXPECT_EQ(saved, std::vector<std::optional<QDate>>{std::nullopt});
}

// How many pixels of the button's picture are close to `color`.
int pixelsNear(const QImage& image, const QColor& color)
{
    // The three channel differences are added up and must stay below 40, which lets smoothed glyph
    // edges count. Against white, (245, 245, 245) differs by 30 and counts, while (240, 240, 240)
    // differs by 45 and does not.
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The comparison binds more loosely than the additions, so the whole sum is compared
            // with 40 and the result adds 0 or 1.
            count += qAbs(c.red() - color.red()) + qAbs(c.green() - color.green()) + qAbs(c.blue() - color.blue()) < 40;
        }
    return count;
}

TEST(CustomButtonTest, WhileLoadingShowsOnlyTheIndicatorAndStillReportsPresses)
{
    int presses = 0;
    CustomButton button(
        {.title = "Save", .padding = {10, 10, 10, 10}, .isLoading = true, .onPressed = [&] { ++presses; }});
    // Needed for the visibility checks: isVisible() is false for a child whose parent has not been
    // shown.
    button.show();
    auto* indicator = button.findChild<ProgressIndicator*>();
    ASSERT_NE(indicator, nullptr);
    EXPECT_TRUE(indicator->isVisible());
    EXPECT_EQ(button.text(), "");
    // The title leaves the face of the button while loading but stays as its accessible name, so
    // the button can still be found by its word.
    EXPECT_EQ(button.accessibleName(), "Save");
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(presses, 1);

    // The indicator is hidden, not deleted, so the pointer found earlier remains usable, and the
    // title returns from what the button kept.
    button.setLoading(false);
    EXPECT_FALSE(indicator->isVisible());
    EXPECT_EQ(button.text(), "Save");
}

TEST(CustomButtonTest, DrawsEachKindInItsColours)
{
    const QColor green = QColor::fromRgba(0xFF4CAF50);
    struct Case {
        const char* what;
        // The button passes to the page of its own loop turn through the layout and is deleted
        // with that page, so it must not be touched in a later turn.
        QPushButton* button;
        QColor edge;
        QColor fill;
        QColor text;
    } cases[] = {
        {"normal", new CustomButton({.title = "Save", .padding = {10, 10, 10, 10}}), theme::accent, theme::accent,
         Qt::white},
        {"outlined", new CustomButton({.title = "Share", .padding = {10, 10, 10, 10}, .type = ButtonType::outlined}),
         theme::accent, Qt::white, theme::accent},
        {"continue", new CustomContinueButton(), green, green, Qt::white},
    };
    for (const Case& c : cases) {
        QWidget page;
        // Gives the page a plain white ground, so whatever a button leaves unpainted shows as
        // white and not as the desktop's theme colour.
        page.setAutoFillBackground(true);
        page.setPalette(QPalette(Qt::white));
        (new QVBoxLayout(&page))->addWidget(c.button);
        page.resize(400, 120);
        page.show();
        // Grabbing the page over the button's area, rather than the button alone, includes what
        // lies beneath it. Coordinates in the picture start at the button's top left corner.
        const QImage picture = page.grab(c.button->geometry()).toImage();
        const int middle = picture.width() / 2;
        EXPECT_GE(c.button->width(), 300) << c.what;
        EXPECT_GE(c.button->height(), 60) << c.what;
        // The top row is read at mid-width, away from the corners. Eight pixels down is past the
        // border but still above the title, so it shows the fill.
        EXPECT_EQ(picture.pixelColor(middle, 0).rgb(), c.edge.rgb()) << c.what << ": edge";
        EXPECT_EQ(picture.pixelColor(middle, 8).rgb(), c.fill.rgb()) << c.what << ": fill";
        // The crop drops 20 pixels at the sides and 15 at top and bottom. Otherwise the outlined
        // button's edge, which has the same accent colour as its title, would be counted as text.
        EXPECT_GT(pixelsNear(picture.copy(picture.rect().adjusted(20, 15, -20, -15)), c.text), 30)
            << c.what << ": title";
    }
}

TEST(AccessibilityTest, EveryControlIsFoundByTheWordsTheUserSees)
{
    FormFixture f;
    TextController search;
    // Given both a label and a hint, the label becomes the accessible name; the fields below with
    // just a hint are found by that. A screen that adds a label thus changes the name its tests
    // must use.
    f.add(new CustomTextField({.label = "Email ID", .hintText = "name@shop.in"}));
    f.add(new CustomTextField({.hintText = "Enter subtotal"}));
    f.add(new CustomTextField2(&search, {.hintText = "Search"}));
    f.add(new CustomDropDownField({.hintText = "Mode of Payment", .items = {"Cash"}}));
    f.add(new CustomDatePicker({.label = "Expiry Date", .hintText = "Select expiry date"}));
    f.add(new CustomButton({.title = "Login", .padding = {10, 10, 10, 10}}));
    f.add(new CustomContinueButton());

    EXPECT_NE(findByAccessibleName<QLineEdit>("Email ID", &f.form), nullptr);
    EXPECT_NE(findByAccessibleName<QLineEdit>("Enter subtotal", &f.form), nullptr);
    EXPECT_NE(findByAccessibleName<QLineEdit>("Search", &f.form), nullptr);
    EXPECT_NE(findByAccessibleName<QComboBox>("Mode of Payment", &f.form), nullptr);
    EXPECT_NE(findByAccessibleName<QLineEdit>("Expiry Date", &f.form), nullptr);
    EXPECT_NE(findByAccessibleName<QPushButton>("Login", &f.form), nullptr);
    EXPECT_NE(findByAccessibleName<QPushButton>("Continue", &f.form), nullptr);
}

TEST(CustomTextFieldTest, ReturnMovesToTheNextField)
{
    FormFixture f;
    f.add(new CustomTextField({.label = "Email ID"}));
    f.add(new CustomTextField({.label = "Password"}));
    f.form.show();
    f.form.activateWindow();
    // Activation is granted by the window system some time after the request, and hasFocus() is
    // true only within the active window, so the keys must wait for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.form));
    f.box("Email ID")->setFocus();
    // The next field is the one added after this one, so the order of the add() calls decides
    // where Return leads.
    QTest::keyClick(f.box("Email ID"), Qt::Key_Return);
    EXPECT_TRUE(f.box("Password")->hasFocus());
}

} // namespace
