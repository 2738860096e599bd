// Focus you can see and names a screen reader can use: the focus cue of each kind of control measured
// against its unfocused look, the highlighted entry of an open drop-down, and what the accessibility
// tree says of drop-downs, credit entries, amount sheets, product cards, order cards and icons.
#include "controls/choice_dialog.h"
#include "controls/credit_entry_list.h"
#include "controls/custom_button.h"
#include "controls/custom_drop_down_field.h"
#include "controls/date_picker_dialog.h"
#include "controls/parties_list_view.h"
#include "controls/product_grid_view.h"
#include "controls/toggle_switch.h"
#include "pages/party_credit_page.h"
#include "pages/search_product_list_screen.h"
#include "support/ui/find_widget.h"
#include "support/ui/online_order_driver.h"
#include "support/ui/scripted_screen_test.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QVBoxLayout>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// WCAG 2.x relative luminance of an sRGB colour.
double relativeLuminance(QRgb colour)
{
    // Undoes the sRGB transfer curve for one channel. The two branches meet between 10 and 11: 10
    // / 255 = 0.039 takes the straight line, 11 / 255 = 0.043 the power curve.
    const auto linear = [](int value) {
        const double channel = value / 255.0;
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, so white gives 1 and black gives 0.
    return 0.2126 * linear(qRed(colour)) + 0.7152 * linear(qGreen(colour)) + 0.0722 * linear(qBlue(colour));
}

// The order of the arguments does not matter, because the lighter colour goes on top. Results run
// from 1 for equal colours to (1 + 0.05) / (0 + 0.05) = 21 for black and white.
double contrastRatio(QRgb one, QRgb other)
{
    const double first = relativeLuminance(one);
    const double second = relativeLuminance(other);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

// Lets queued work (the ring follows focus a moment later) run.
void settleEvents()
{
    // Makes one pass and does not wait for timers that are not yet due, so a look that changes
    // later still has to be polled for, as measureFocusCue does.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// What the keyboard lands on: a widget, or the current item of a list.
struct FocusTarget {
    // Null when the control was not found. measureFocusCue dereferences it without a check.
    QWidget* widget = nullptr;
    // Left invalid when the widget as a whole takes the focus.
    QModelIndex item;
};

// The target's box in its window's coordinates.
QRect boxInWindow(const FocusTarget& target)
{
    // Both branches map to the window, because grabOf takes its area in window coordinates.
    QWidget* window = target.widget->window();
    if (auto* view = qobject_cast<QAbstractItemView*>(target.widget); view && target.item.isValid()) {
        const QRect item = view->visualRect(target.item);
        // visualRect answers in the viewport's coordinates, so the mapping starts from the
        // viewport. Starting from the view would be off by its frame.
        return QRect(view->viewport()->mapTo(window, item.topLeft()), item.size());
    }
    return QRect(target.widget->mapTo(window, QPoint()), target.widget->size());
}

// Renders the widget itself, not the screen, so windows lying over it do not appear. RGB32 makes
// every pixel opaque, which lets colours be compared without regard to alpha.
QImage grabOf(QWidget* window, const QRect& area)
{
    return window->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
}

// The focus cue as WCAG 2.2 measures focus appearance. Around the control (its box widened by 8 px), the
// pixels whose colour with focus contrasts at least 3 : 1 with their colour without focus must cover at
// least the area of a 2 px thick line along the control's perimeter: 2 px × 2 × (width + height).
struct FocusCue {
    // Pixels around the control that reach 3 : 1 against their unfocused colour.
    int changed = 0;
    // The least `changed` that passes, from the size of the control's own box and not the widened
    // one.
    int needed = 0;
};

// Takes one picture without focus, gives the target the keyboard focus, then compares fresh
// pictures with the first until enough pixels differ or the time is up. The target has to be on
// show, since its window must become active before focus and its cue can appear.
FocusCue measureFocusCue(const FocusTarget& target)
{
    QWidget* window = target.widget->window();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    // The item becomes current before the first picture. Otherwise the look of a current item
    // would count as part of the focus cue.
    if (auto* view = qobject_cast<QAbstractItemView*>(target.widget); view && target.item.isValid())
        view->setCurrentIndex(target.item);
    // The target may have received the focus when its screen opened. Both pictures would then show
    // the cue, and no pixel would count as changed.
    if (QWidget* focused = QApplication::focusWidget())
        focused->clearFocus();
    settleEvents();
    const QRect box = boxInWindow(target);
    // The margin takes in a ring drawn outside the control. Cutting the area to the window drops
    // the part of the margin beyond its edge, where there is nothing to grab.
    const QRect area = box.adjusted(-8, -8, 8, 8) & window->rect();
    const QImage unfocused = grabOf(window, area);
    // The reason is Tab because a control may show its cue for keyboard focus only.
    target.widget->setFocus(Qt::TabFocusReason);
    // A box of 100 by 40 needs 2 × 2 × 140 = 560 changed pixels.
    FocusCue cue{.needed = 2 * 2 * (box.width() + box.height())};
    // The result of the wait is not used. On a timeout `cue` holds the count of the last picture,
    // and the caller's expectation then reports how far it fell short.
    TestWindow::waitUntil(
        [&] {
            // Covers the same area as the first picture, so equal coordinates mean the same spot
            // as long as the layout stays put.
            const QImage focused = grabOf(window, area);
            // Each poll counts from zero. Without this, a faint cue would add up over several
            // pictures and pass.
            cue.changed = 0;
            for (int y = 0; y < focused.height(); ++y)
                for (int x = 0; x < focused.width(); ++x)
                    cue.changed += contrastRatio(focused.pixel(x, y), unfocused.pixel(x, y)) >= 3.0;
            return cue.changed >= cue.needed;
        },
        3000);
    return cue;
}

// The colour most of the image has.
QRgb commonestColour(const QImage& image)
{
    // The caller must pass an image with at least one pixel, because an empty table has no largest
    // entry to take the key from.
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    return std::max_element(counts.cbegin(), counts.cend()).key();
}

// The highest contrast of any pixel of the image with `background`: its text, where it has text.
double textContrast(const QImage& image, QRgb background)
{
    // 1 is the lowest possible ratio, so an image that is all background yields 1. Taking the
    // maximum picks the solid core of the letters over their blended edges.
    double highest = 1.0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            highest = std::max(highest, contrastRatio(image.pixel(x, y), background));
    return highest;
}

// How an open drop-down shows its highlighted entry: its text against its background, and its background
// against that of an entry not highlighted.
struct HighlightedEntry {
    // Contrast of the highlighted entry's text with its own background.
    double text = 0;
    // Contrast between the backgrounds of the highlighted entry and the other one.
    double highlight = 0;
    QString colours; // for the failure message
};

// The two rows must differ, or the highlight would be compared with itself and give 1. The popup
// is closed again at the end, so the next box starts without one open.
HighlightedEntry highlightedEntryOf(QComboBox* box, int row, int otherRow)
{
    box->window()->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(box->window()));
    box->showPopup();
    QAbstractItemView* list = box->view();
    EXPECT_TRUE(TestWindow::waitUntil([&] { return list->isVisible(); }));
    // Moves the highlight in the popup's list only. The box's own current index is left alone, so
    // nothing is chosen by looking.
    list->setCurrentIndex(box->model()->index(row, 0));
    settleEvents();
    // Takes a row of the box's model and pictures just that entry. The row has to be scrolled into
    // view for its rectangle to lie inside the viewport.
    const auto entryImage = [&](int at) {
        return list->viewport()
            ->grab(list->visualRect(box->model()->index(at, 0)))
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    const QImage highlighted = entryImage(row);
    // The letters cover less of an entry than the space around them, so its commonest colour is
    // taken as the background.
    const QRgb background = commonestColour(highlighted);
    const QRgb otherBackground = commonestColour(entryImage(otherRow));
    const HighlightedEntry shown{.text = textContrast(highlighted, background),
                                 .highlight = contrastRatio(background, otherBackground),
                                 .colours = QColor(background).name() + QStringLiteral(" beside ")
                                     + QColor(otherBackground).name()};
    box->hidePopup();
    return shown;
}

// Every node of the accessibility tree under the application, as "role name".
QStringList accessibleNodes()
{
    QStringList nodes;
    // A std::function and not `auto`, because the lambda calls itself by name.
    const std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
        // Skips a missing or no longer valid node together with everything below it.
        if (!node || !node->isValid())
            return;
        // The format has to stay the same as in nodeText, since the test looks for its strings in
        // this list.
        nodes << QStringLiteral("%1 %2").arg(int(node->role())).arg(node->text(QAccessible::Name));
        for (int index = 0; index < node->childCount(); ++index)
            walk(node->child(index));
    };
    // The application is the root, with the top-level windows as its children. That is why dialogs
    // and the plain host window are found as well as the screens.
    walk(QAccessible::queryAccessibleInterface(qApp));
    return nodes;
}

// Builds the string accessibleNodes would hold for such a node: a button named Search becomes "43
// Search", 43 being the number of the button role.
QString nodeText(QAccessible::Role role, const QString& name)
{
    return QStringLiteral("%1 %2").arg(int(role)).arg(name);
}

const QByteArray partyCustomers = R"({"data":[
    {"_id":"c1","name":"Ram","balance":-250,"createdAt":"2024-01-01T00:00:00Z"},
    {"_id":"c2","name":"Sita","balance":0,"createdAt":"2024-01-02T00:00:00Z"}]})";
// The names test reads these two as "2 January, 2024 Given 900" and "3 January, 2024 Received
// 400", so the mode Credit shows as Given and Settle as Received.
const QByteArray ramsCredit = R"({"data":[
    {"_id":"A","orderItems":[],"modeOfPayment":"Credit","total":900,"createdAt":"2024-01-02T10:00:00.000Z"},
    {"_id":"B","orderItems":[],"modeOfPayment":"Settle","total":400,"createdAt":"2024-01-03T10:00:00.000Z"}]})";
// The second order is the newer one, and openPendingOrders expects it first: #o2, then #o1.
const QByteArray pendingOrders = R"([
    {"_id":"o1","createdAt":"2024-03-05T09:00:00.000Z","items":[{"productName":"Tea","quantity":1,"productPrice":40,"status":"pending"}]},
    {"_id":"o2","createdAt":"2024-03-07T09:00:00.000Z","items":[{"productName":"Milk","quantity":2,"productPrice":50,"status":"pending"}]}])";
// The quantity and price of Tea come back in the product card test as "Available: 10, Net Sell
// Price: ₹ 40.0".
const QByteArray twoProducts = R"({"inventories":[
    {"_id":"p1","name":"Tea","quantity":10,"sellingPrice":40,"createdAt":"2024-01-05T10:00:00.000Z"},
    {"_id":"p2","name":"Rusk","quantity":5,"sellingPrice":30,"createdAt":"2024-01-05T10:00:00.000Z"}]})";

// Screens over a scripted shop with two customers, a credit history, two pending online orders and two
// products; a plain window for controls shown outside their screens.
class FocusAndNames : public ScriptedScreenTest {
protected:
    // Every reply is scripted before a test opens its first screen, because the screens ask for
    // their data as they open.
    void SetUp() override
    {
        server.answer("/api/v1/party/sale/credit", {200, partyCustomers});
        server.answer("/api/v1/party/purchase/credit", {200, R"({"data":[]})"});
        server.answer("/api/v1/sales/credit-history/c1", {200, ramsCredit});
        server.answer("/api/v1/party/sale/credit/c1",
                      {200, R"({"data":{"_id":"c1","name":"Ram","balance":500,"createdAt":"2024-01-01T00:00:00Z"}})"});
        server.answer("/api/v1/myorders", {200, pendingOrders});
        server.answer("/api/v1/inventory/me?page=1&limit=20", {200, twoProducts});
        server.answer("/api/v1/pinstatus", {200, "false"});
        // The screen at the bottom of the stack. The tests return to it to drop whatever was
        // opened above it.
        window.navigator.pushAsOnly("/home-stand-in");
        // Gives the controls shown outside their screens a known ground to be measured against.
        host.setStyleSheet(QStringLiteral("background: white;"));
        host.resize(700, 500);
        // The window owns this layout, and hosted() adds the controls to it.
        new QVBoxLayout(&host);
    }

    // Looks in the top screen only and keeps looking until the control turns up. If it never does,
    // the result is null without a failure of its own, so the caller has to notice.
    template <class T = QWidget>
    T* named(const QString& name) const
    {
        T* found = nullptr;
        TestWindow::waitUntil([&] { return (found = findByAccessibleName<T>(name, window.navigator.top())); });
        return found;
    }
    // Shows `control` in the plain window.
    template <class T>
    T* hosted(T* control)
    {
        // Adding to the layout makes the window the control's parent and owner, so callers pass a
        // plain `new`. Controls stay there until the fixture goes, also after host.close().
        host.layout()->addWidget(control);
        host.show();
        return control;
    }
    // Returns once both scripted customers are listed, so rows 0 and 1 can be used at once.
    PartiesListView* openParties()
    {
        window.navigator.push("/party_list");
        auto* list = named<PartiesListView>("Customer");
        EXPECT_TRUE(TestWindow::waitUntil([&] { return list && list->isVisible() && list->model()->rowCount() == 2; }));
        return list;
    }
    // The party id has to be c1, since the credit replies are scripted under that id.
    CreditEntryList* openCredit()
    {
        window.navigator.push("/party_credit", ScreenArguments{.partyId = "c1", .partyName = "Ram", .tabIndex = 0});
        auto* entries = named<CreditEntryList>("Credit history");
        EXPECT_TRUE(TestWindow::waitUntil([&] { return entries && entries->isVisible(); }));
        return entries;
    }
    // The amount sheet that the credit screen's named button opens.
    QDialog* openSheet(const QString& button)
    {
        QTest::mouseClick(named<QPushButton>(button), Qt::LeftButton);
        QDialog* sheet = nullptr;
        TestWindow::waitUntil([&] { return (sheet = findWindow<QDialog>("amountSheet")); });
        return sheet;
    }
    // Waits for both orders before filtering, then for the first Accept button, so the cards can
    // be used on return. The pointer is to the fixture's own member and must not be deleted.
    OnlineOrderDriver* openPendingOrders()
    {
        window.navigator.push("/onlineorder_list");
        EXPECT_TRUE(orders.shows({"#o2", "#o1"}));
        orders.choose("PENDING");
        EXPECT_TRUE(TestWindow::waitUntil([&] { return orders.button("Accept", 0) != nullptr; }));
        return &orders;
    }
    // Opens the list for picking products and waits for both, so the grid's indexes 0 and 1 are
    // valid on return.
    SearchProductListScreen* openProducts()
    {
        window.navigator.push("/search-product-list-screen", std::any(ProductListPageArgs{.selectionMode = true}));
        auto* screen = window.top<SearchProductListScreen>();
        EXPECT_TRUE(TestWindow::waitUntil([&] { return screen->shownProducts().size() == 2; }));
        return screen;
    }

    QWidget host;
    // Works on the inherited `window`, which exists by then because base class members are
    // constructed first.
    OnlineOrderDriver orders{window};
};

} // namespace

TEST_F(FocusAndNames, EveryKindOfControlShowsAFocusCueOfAtLeastThreeToOneAgainstItsUnfocusedLook)
{
    // `open` runs when the loop reaches its case and not while the table is built, because each
    // case needs its own screen on top.
    struct Case {
        const char* what;
        std::function<FocusTarget()> open;
    };
    const Case cases[] = {
        {"Login (filled button)",
         [&] {
             window.navigator.push("/sign-in");
             return FocusTarget{named("Login")};
         }},
        {"Save (filled button)",
         [&] {
             return FocusTarget{
                 hosted(new CustomButton({.title = QStringLiteral("Save"), .padding = QMargins(10, 10, 10, 10)}))};
         }},
        {"Bill-to switch, on",
         [&] {
             auto* billTo = hosted(new ToggleSwitch);
             billTo->setChecked(true);
             return FocusTarget{billTo};
         }},
        {"party row",
         [&] {
             PartiesListView* list = openParties();
             return FocusTarget{list, list->model()->index(0, 0)};
         }},
        {"credit entry",
         [&] {
             CreditEntryList* entries = openCredit();
             return FocusTarget{entries, entries->model()->index(1, 0)};
         }},
        {"Received (filled button)",
         [&] {
             openCredit();
             return FocusTarget{named("Received")};
         }},
        {"Confirm (filled button)",
         [&] {
             openCredit();
             // The sheet is not part of the top screen, so named() would not find its button.
             return FocusTarget{findByAccessibleName("Confirm", openSheet("Received"))};
         }},
        {"Accept (filled button)", [&] { return FocusTarget{openPendingOrders()->button("Accept", 0)}; }},
        {"Reject (filled button)", [&] { return FocusTarget{openPendingOrders()->button("Reject", 1)}; }},
        {"order-state filter", [&] { return FocusTarget{openPendingOrders()->stateBox()}; }},
        {"Continue (filled button)",
         [&] {
             openProducts();
             return FocusTarget{named("Continue")};
         }},
        {"product grid's current card",
         [&] {
             ProductGridView* grid = openProducts()->grid();
             return FocusTarget{grid, grid->model()->index(1, 0)};
         }},
    };
    for (const Case& c : cases) {
        const FocusTarget target = c.open();
        // Ends the whole test, since measuring a null widget would crash.
        ASSERT_NE(target.widget, nullptr) << c.what;
        const FocusCue cue = measureFocusCue(target);
        EXPECT_GE(cue.changed, cue.needed) << c.what;
        // Hides the plain window and drops the opened screens, so the next case starts from the
        // same state. hosted() shows the window again when needed.
        host.close();
        window.navigator.pushAsOnly("/home-stand-in");
    }
}

TEST_F(FocusAndNames, TheChoicesOfAChoiceDialogShowAFocusCue)
{
    // One pair for each direction the choices can run in: No and Yes side by side, Edit and KOT
    // one above the other.
    const QStringList flows[] = {{"No", "Yes"}, {"Edit", "KOT"}};
    for (const QStringList& choices : flows) {
        ChoiceDialog dialog(
            {.choices = choices, .choicesFlow = choices.contains("KOT") ? Qt::Vertical : Qt::Horizontal});
        // Shown without exec(), which would block here until the dialog closed.
        dialog.show();
        for (const QString& choice : choices) {
            const FocusCue cue = measureFocusCue({findByAccessibleName(choice, &dialog)});
            EXPECT_GE(cue.changed, cue.needed) << choice.toStdString();
        }
    }
}

TEST_F(FocusAndNames, TheHighlightedEntryOfAnOpenDropDownIsReadableAndStandsOut)
{
    auto* mode = hosted(
        new CustomDropDownField({.hintText = "Mode of payment", .items = {"Cash", "Credit", "Bank Transfer", "UPI"}}));
    // The first box sits in the plain window and the second in the navigator's, so
    // highlightedEntryOf activates the window of each before opening it.
    QComboBox* boxes[] = {mode->findChild<QComboBox*>(), openPendingOrders()->stateBox()};
    for (QComboBox* box : boxes) {
        // For the mode of payment this highlights Credit and compares it with Bank Transfer.
        const HighlightedEntry entry = highlightedEntryOf(box, 1, 2);
        // WCAG asks for 4.5 : 1 for text of normal size and 3 : 1 for the parts of a control that
        // tell its state.
        EXPECT_GE(entry.text, 4.5) << box->accessibleName().toStdString() << entry.colours.toStdString();
        EXPECT_GE(entry.highlight, 3.0) << box->accessibleName().toStdString() << entry.colours.toStdString();
    }
}

// The cases run in order and build on each other. One with an empty `open` looks at what an
// earlier case left on show, so moving or removing a case can break those after it.
TEST_F(FocusAndNames, ControlsAreNamedAsTheUserSeesThemWithWhatTheyHold)
{
    struct Case {
        const char* what;
        std::function<void()> open;
        QAccessible::Role role;
        QString name;
    };
    // These two outlive the single cases: the second case uses the field the first one made, and
    // the calendar has to stay open for its two buttons.
    CustomDropDownField* mode = nullptr;
    std::unique_ptr<DatePickerDialog> calendar;
    const Case cases[] = {
        {"drop-down before a choice",
         [&] {
             mode = hosted(new CustomDropDownField({.hintText = "Mode of payment", .items = {"Cash", "UPI"}}));
         },
         QAccessible::ComboBox, "Mode of payment"},
        {"drop-down once chosen",
         [&] {
             auto* box = mode->findChild<QComboBox*>();
             box->setCurrentIndex(0);
             // Qt emits activated only when the user picks an entry, not on setCurrentIndex, so
             // the test sends it itself.
             Q_EMIT box->activated(0);
         },
         QAccessible::ComboBox, "Mode of payment: Cash"},
        {"order-state filter", [&] { openPendingOrders(); }, QAccessible::ComboBox, "Order state: PENDING"},
        {"order card", [] {}, QAccessible::Border, "Order #o2"},
        {"credit entry received", [&] { openCredit(); }, QAccessible::ListItem, "3 January, 2024 Received 400"},
        {"credit entry given", [] {}, QAccessible::ListItem, "2 January, 2024 Given 900"},
        {"amount sheet of Received", [&] { openSheet("Received"); }, QAccessible::Dialog, "Add Amount: Received"},
        {"amount box", [] {}, QAccessible::EditableText, "Amount"},
        {"amount sheet of Given",
         [&] {
             // The sheet of Received has to go first, or the search by name could return it in
             // place of the new one.
             findWindow<QDialog>("amountSheet")->reject();
             openSheet("Given");
         },
         QAccessible::Dialog, "Add Amount: Given"},
        {"party list's plus", [&] { openParties(); }, QAccessible::Button, "Add party"},
        {"party search icon", [] {}, QAccessible::Button, "Search"},
        {"product search icon",
         [&] {
             window.navigator.pushAsOnly("/home-stand-in"); // the party list's own icon goes
             openProducts();
         },
         QAccessible::Button, "Search"},
        {"calendar's previous month",
         [&] {
             // March lies inside the allowed year, with months to go to on both sides.
             calendar = std::make_unique<DatePickerDialog>(QDate(2024, 3, 5), QDate(2024, 1, 1), QDate(2024, 12, 31));
             calendar->show();
         },
         QAccessible::Button, "Previous month"},
        {"calendar's next month", [] {}, QAccessible::Button, "Next month"},
    };
    for (const Case& c : cases) {
        c.open();
        const QString wanted = nodeText(c.role, c.name);
        // Walks the tree afresh on each poll. A node has to match in full, role and name, so "Mode
        // of payment" does not pass for "Mode of payment: Cash".
        EXPECT_TRUE(TestWindow::waitUntil([&] { return accessibleNodes().contains(wanted); }, 3000))
            << c.what << ": no " << wanted.toStdString();
    }
}

// Works the first card through its accessibility actions alone and checks after each one what the
// card reports.
TEST_F(FocusAndNames, AProductCardTellsItsStateAndOffersThePartsOfTheCardAsActions)
{
    SearchProductListScreen* screen = openProducts();
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(screen->grid());
    ASSERT_EQ(grid->role(), QAccessible::List);
    ASSERT_EQ(grid->childCount(), 2);
    QAccessibleInterface* tea = grid->child(0);
    EXPECT_EQ(tea->role(), QAccessible::ListItem);
    EXPECT_EQ(tea->text(QAccessible::Name), "Tea");
    EXPECT_EQ(grid->indexOfChild(tea), 0);
    // Fetched once and asked again after each step, so its answers have to follow the card's
    // present state.
    QAccessibleActionInterface* actions = tea->actionInterface();
    ASSERT_NE(actions, nullptr);

    using Actions = QAccessibleActionInterface;
    // The order counts, because the whole list of offered names is compared.
    const QStringList counted{Actions::pressAction(), Actions::increaseAction(), Actions::decreaseAction(),
                              Actions::showMenuAction()};
    const QStringList uncounted{Actions::pressAction(), Actions::showMenuAction()};
    struct Step {
        QString action; // empty: none, the card as it opens
        QStringList offered;
        bool checked;
        QString description;
    };
    // Each step starts from the state the one before it left. The first piece picked leaves
    // Available at 10 and the second takes it to 9; the last press drops the pick and with it the
    // two counting actions.
    const Step steps[] = {
        {"", uncounted, false, "Available: 10, Net Sell Price: ₹ 40.0"},
        {Actions::pressAction(), counted, true, "Available: 10, Net Sell Price: ₹ 40.0, Picked: 1"},
        {Actions::increaseAction(), counted, true, "Available: 9, Net Sell Price: ₹ 40.0, Picked: 2"},
        {Actions::decreaseAction(), counted, true, "Available: 10, Net Sell Price: ₹ 40.0, Picked: 1"},
        {Actions::pressAction(), uncounted, false, "Available: 10, Net Sell Price: ₹ 40.0"},
    };
    for (const Step& step : steps) {
        if (!step.action.isEmpty())
            actions->doAction(step.action);
        const std::string after = step.action.isEmpty() ? "at first" : step.action.toStdString();
        EXPECT_EQ(actions->actionNames(), step.offered) << after;
        EXPECT_TRUE(tea->state().checkable) << after;
        // `checked` is a one-bit number in the state, and the cast lets it be compared and printed
        // as a bool.
        EXPECT_EQ(bool(tea->state().checked), step.checked) << after;
        EXPECT_EQ(tea->text(QAccessible::Description), step.description) << after;
    }

    // The last step left the card unpicked, and the menu is offered in that state too. The wait
    // starts only after doAction returns, so the menu must open without blocking the call.
    actions->doAction(Actions::showMenuAction());
    QMenu* menu = nullptr;
    EXPECT_TRUE(TestWindow::waitUntil([&] {
        menu = screen->findChild<QMenu*>("productCardMenu");
        return menu && menu->isVisible();
    }));
}
