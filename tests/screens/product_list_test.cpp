// The product list against a scripted server: replies that arrive out of order and pages that
// cannot be read.
#include "app/fonts.h"
#include "app/theme.h"
#include "common/service_settings.h"
#include "controls/round_plus_button.h"
#include "controls/top_bar.h"
#include "pages/search_product_list_screen.h"
#include "support/ui/product_grid_driver.h"
#include "support/ui/scripted_screen_test.h"

#include <QFontInfo>
#include <QLabel>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

// An "inventories" reply with one product per name; a name of "" makes a product without its "createdAt".
QByteArray inventories(const QStringList& names)
{
    // Ids count up from "p1" within one call and start again at the next, so two pages built here
    // carry the same ids, "p1" to "p20". The tests therefore tell cards apart by name.
    nlohmann::json list = nlohmann::json::array();
    int id = 0;
    for (const QString& name : names) {
        nlohmann::json product = {{"_id", "p" + std::to_string(++id)}, {"name", name.toStdString()}};
        if (!name.isEmpty())
            product["createdAt"] = "2024-01-05T10:00:00.000Z";
        list.push_back(product);
    }
    return QByteArray::fromStdString(nlohmann::json{{"inventories", list}}.dump());
}

// Both ends are included and numbers are padded to two digits: numbered("Item", 1, 3) gives "Item
// 01", "Item 02", "Item 03". A range whose end lies before its start gives an empty list.
QStringList numbered(const QString& stem, int from, int to)
{
    QStringList names;
    for (int i = from; i <= to; ++i)
        names << QStringLiteral("%1 %2").arg(stem).arg(i, 2, 10, QChar('0'));
    return names;
}

class ProductListTest : public ScriptedScreenTest {
protected:
    void SetUp() override
    {
        // Twenty products fill the page exactly to its limit, and the last one's id, "p20", is
        // what the addresses of page 2 below carry as "after". The answer has to be in place
        // before a screen opens, because opening asks for it.
        server.answer("/api/v1/inventory/me?page=1&limit=20", {.body = inventories(numbered("Item", 1, 20))});
    }

    SearchProductListScreen* open()
    {
        window.navigator.pushAsOnly("/search-product-list-screen", std::any(ProductListPageArgs{}));
        auto* screen = window.top<SearchProductListScreen>();
        // EXPECT rather than ASSERT, since GoogleTest's fatal checks only compile in functions
        // returning void. A failure is recorded, yet the pointer is still returned and may be
        // null.
        EXPECT_TRUE(screen && TestWindow::waitUntil([&] { return screen->shownProducts().size() == 20; }));
        return screen;
    }
};

} // namespace

TEST_F(ProductListTest, AnOlderSearchReplyArrivingLastNeverReplacesTheNewerOne)
{
    // The reply to "s" is held back for 400 ms so that it comes in after the one to "su", the
    // reverse of the order in which the letters are typed.
    server.answer("/api/v1/inventory/me?keyword=s", {.body = inventories({"Salt", "Sugar", "Soap"}), .delayMs = 400});
    server.answer("/api/v1/inventory/me?keyword=su", {.body = inventories({"Sugar"})});
    auto* screen = open();
    ProductGridDriver grid(screen);

    grid.typeSearch("su");
    ASSERT_TRUE(TestWindow::waitUntil([&] { return grid.names() == QStringList({"Sugar"}); }));
    const QStringList targets = server.receivedTargets();
    // Proves that the first letter caused a request of its own. Without it the test would also
    // pass on a screen that asks only for "su", where no older reply exists.
    ASSERT_TRUE(targets.contains("/api/v1/inventory/me?keyword=s")) << targets.join(' ').toStdString();
    ASSERT_TRUE(waitUntilRepliesRead()); // the reply to "s" has been read
    // Checked a second time, now that the late reply is in: had it been applied, the grid would
    // show Salt, Sugar and Soap.
    EXPECT_EQ(grid.names(), QStringList({"Sugar"}));
    EXPECT_TRUE(window.notices().empty());
}

TEST_F(ProductListTest, APageWithABrokenProductLeavesTheGridAsItWasWithANoticeAndIsAskedForAgain)
{
    QStringList broken = numbered("Item", 21, 40);
    // Index 7 of a list starting at 21 is "Item 28". The other nineteen products are well formed,
    // so the checks below show that one broken product keeps the whole page out of the grid.
    broken[7] = ""; // no "createdAt"
    server.answer("/api/v1/inventory/me?page=2&limit=20&after=p20", {.body = inventories(broken)});
    auto* screen = open();
    ProductGridDriver grid(screen);

    grid.scrollToEnd();
    ASSERT_TRUE(TestWindow::waitUntil([&] { return !window.notices().empty(); }));
    EXPECT_EQ(window.notices().front().first, NoticeKind::error);
    EXPECT_TRUE(window.notices().front().second.contains("createdAt")) << window.notices().front().second.toStdString();
    EXPECT_EQ(grid.names(), numbered("Item", 1, 20));
    // The page number must not move on after a failed read, or the next scroll would ask for page
    // 3 and products 21 to 40 would be skipped.
    EXPECT_EQ(screen->page(), 1);

    // Same address as before, this time with a readable page: the retry has to start after "p20"
    // again.
    server.answer("/api/v1/inventory/me?page=2&limit=20&after=p20", {.body = inventories(numbered("Item", 21, 40))});
    grid.scrollToEnd();
    ASSERT_TRUE(TestWindow::waitUntil([&] { return grid.names().size() == 40; }));
    EXPECT_EQ(grid.names(), numbered("Item", 1, 40));
    EXPECT_EQ(screen->page(), 2);
}

TEST_F(ProductListTest, TheNewProductButtonIsTheRoundPlusButton)
{
    auto* screen = open();
    auto* add = findByAccessibleName<RoundPlusButton>("Add product", screen);
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->size(), QSize(RoundPlusButton::diameter, RoundPlusButton::diameter));
}

TEST_F(ProductListTest, TheCardMenuShowsDeleteInRedAndDeleteWithTheLockOffRemovesTheCardAtOnce)
{
    server.answer("/api/v1/pinstatus", {.body = "false"});
    // The lock is off, so no PIN step comes between the menu and the deletion. This reply is held
    // for 300 ms, and the test waits for the card to go without waiting for the reply.
    server.answer("/api/v1/del/inventory/p3", {.body = R"({"message":"deleted"})", .delayMs = 300});
    auto* screen = open();
    ProductGridDriver grid(screen);

    QMenu* menu = grid.openMenu("Item 03");
    ASSERT_NE(menu, nullptr);
    const struct {
        const char* title;
        QColor colour;
    } entries[] = {{"Edit", Qt::black}, {"Delete", theme::errorRed}};
    for (const auto& entry : entries) {
        auto* button = findByAccessibleName<QPushButton>(entry.title, menu);
        ASSERT_NE(button, nullptr) << entry.title;
        // Qt applies a style sheet to a widget when it is polished, so the palette is read only
        // after that.
        button->ensurePolished();
        EXPECT_EQ(button->palette().color(QPalette::ButtonText), entry.colour) << entry.title;
    }
    menu->close();

    ASSERT_TRUE(grid.chooseFromMenu("Item 03", "Delete"));
    ASSERT_TRUE(TestWindow::waitUntil([&] { return grid.rowOf("Item 03") < 0; }));
    EXPECT_EQ(grid.names().size(), 19);
    EXPECT_TRUE(server.waitForRequest("/api/v1/del/inventory/p3"));
}

TEST_F(ProductListTest, TheTitleIsBoldAFortyFifthOfTheWindowHeightAndNeverSmallerThanOtherTitles)
{
    ASSERT_TRUE(registerAppFonts()); // as the program does when it starts
    auto* screen = open();
    const auto* title = findByAccessibleName<QLabel>("Product List", screen);
    ASSERT_NE(title, nullptr);
    TopBar other(QStringLiteral("Expense"));
    other.ensurePolished();
    // The title of an ordinary top bar serves as the lower limit, measured here rather than
    // written down as a number.
    const int otherSize = findByAccessibleName<QLabel>("Expense", &other)->font().pixelSize();
    ASSERT_GT(otherSize, 0);
    // 1350 / 45 = 30 and 1800 / 45 = 40. At 900 the share would be 20, at 800 about 17 and at 450
    // only 10, and there the size of the other titles is expected instead.
    const struct {
        int windowHeight, titleSize;
    } cases[] = {{1350, 30}, {1800, 40}, {900, otherSize}, {800, otherSize}, {450, otherSize}};
    for (const auto& c : cases) {
        window.navigator.resize(1280, c.windowHeight);
        ASSERT_TRUE(TestWindow::waitUntil([&] { return title->font().pixelSize() == c.titleSize; }))
            << c.windowHeight << ": " << title->font().pixelSize();
        EXPECT_GE(title->font().pixelSize(), otherSize) << c.windowHeight;
    }
    // QFont::family() gives the name that was asked for, while QFontInfo gives the face Qt really
    // draws with, hence two different names for one label.
    EXPECT_EQ(title->font().family(), "GilroyBold");
    EXPECT_TRUE(QFontInfo(title->font()).bold()) << "drawn with the bold face";
    EXPECT_EQ(QFontInfo(title->font()).family(), "Open Sans");
}

TEST_F(ProductListTest, ReadingAnotherPageKeepsTheStockFiguresOfUnitsPickedMeanwhile)
{
    server.answer("/api/v1/inventory/me?page=2&limit=20&after=p20", {.body = inventories(numbered("Item", 21, 40))});
    auto onBill = std::make_shared<Product>(Product::fromMap(
        {{"_id", "p1"}, {"name", "Item 01"}, {"quantity", 3}, {"createdAt", "2024-01-05T10:00:00.000Z"}}));
    window.navigator.pushAsOnly(
        "/search-product-list-screen",
        std::any(ProductListPageArgs{.selectionMode = true,
                                     .orderType = OrderType::sale,
                                     .orderItems = {OrderItemInput{.quantity = 2, .product = onBill}}}));
    auto* screen = window.top<SearchProductListScreen>();
    ASSERT_TRUE(screen && TestWindow::waitUntil([&] { return screen->shownProducts().size() == 20; }));
    ProductGridDriver grid(screen);
    // The page's products carry no "quantity", so a 3 can only come from the product object handed
    // in with the bill.
    EXPECT_EQ(grid.product("Item 01")->quantity, 3) << "the bill's figure";

    ASSERT_TRUE(grid.tap("Item 01"));
    ASSERT_TRUE(grid.plus("Item 01"));
    ASSERT_EQ(grid.product("Item 01")->quantity, 2);

    grid.scrollToEnd();
    ASSERT_TRUE(TestWindow::waitUntil([&] { return grid.names().size() == 40; }));
    // Page 2 must be appended without resetting the first page: a figure back at 3 would offer the
    // picked unit a second time.
    EXPECT_EQ(grid.product("Item 01")->quantity, 2) << "the pick is still counted";
    EXPECT_EQ(screen->countNoOfQuatityInArray(*grid.product("Item 01")), 2);
}

TEST_F(ProductListTest, ASearchShowsAPickedProductWithTheStockItsPicksLeftAndPicksGoOnFromThere)
{
    // This address has no query, yet the opening request still gets the twenty products set for
    // its full address. Nine names therefore show that a search reply has been applied.
    server.answer("/api/v1/inventory/me", {.body = inventories(numbered("Item", 1, 9))}); // every search
    window.navigator.pushAsOnly("/search-product-list-screen",
                                std::any(ProductListPageArgs{.selectionMode = true, .orderType = OrderType::sale}));
    auto* screen = window.top<SearchProductListScreen>();
    ASSERT_TRUE(screen && TestWindow::waitUntil([&] { return screen->shownProducts().size() == 20; }));
    ProductGridDriver grid(screen);
    const ProductRef picked = grid.product("Item 01");
    // The replies carry no stock figure, so it is set directly on the object the card shows.
    picked->quantity = 5;
    ASSERT_TRUE(grid.tap("Item 01"));
    ASSERT_TRUE(grid.plus("Item 01"));
    ASSERT_EQ(picked->quantity, 4);

    grid.typeSearch("It");
    ASSERT_TRUE(TestWindow::waitUntil([&] { return grid.names().size() == 9; }));
    // Compares the objects, not their contents. The search reply brings its own "p1", and showing
    // that one would lose the stock figure and split the picks over two objects.
    EXPECT_EQ(grid.product("Item 01"), picked) << "the card shows the object its units were picked as";
    ASSERT_TRUE(grid.plus("Item 01"));
    EXPECT_EQ(picked->quantity, 3);
    // A tap and two presses of plus make three entries, while the stock goes from 5 to 3.
    EXPECT_EQ(screen->pickedProducts(), ProductList({picked, picked, picked}));
}

TEST_F(ProductListTest, CardsStandTwoToARowAcrossTheWholeWidthAtAnyWindowSize)
{
    auto* screen = open();
    ProductGridView* grid = screen->grid();
    for (const QSize size : {QSize(1280, 800), QSize(700, 500), QSize(1600, 900)}) {
        window.navigator.resize(size);
        // Lets the pending resize and layout events run, as the rectangles below would otherwise
        // belong to the previous size.
        QCoreApplication::processEvents();
        const QRect first = grid->visualRect(grid->model()->index(0, 0));
        const QRect second = grid->visualRect(grid->model()->index(1, 0));
        const QRect third = grid->visualRect(grid->model()->index(2, 0));
        EXPECT_EQ(second.top(), first.top()) << size.width();
        // QRect::right() is the last pixel inside the rectangle, so cards that touch differ by
        // one.
        EXPECT_EQ(second.left(), first.right() + 1) << size.width();
        // With a viewport 1000 wide the last pixel is 999 and 997 is still accepted, which leaves
        // room for rounding when the width is halved.
        EXPECT_GE(second.right(), grid->viewport()->width() - 3) << size.width();
        EXPECT_GT(third.top(), first.bottom()) << "the third starts the next row";
    }
}

TEST_F(ProductListTest, WithoutAnAnswerTheListShowsTheProductsAsReadLast)
{
    ProductGridDriver first(open());
    // Copied out before the next push replaces the screen this driver reads from.
    const QStringList read = first.names();

    // From here on requests are refused, so the twenty products of the second screen must come
    // from what the first one read.
    settings::setApiRootUrl(refusingRootUrl());
    window.navigator.pushAsOnly("/search-product-list-screen", std::any(ProductListPageArgs{}));
    auto* screen = window.top<SearchProductListScreen>();
    ASSERT_TRUE(screen && TestWindow::waitUntil([&] { return screen->shownProducts().size() == 20; }));
    EXPECT_EQ(ProductGridDriver(screen).names(), read);
}
