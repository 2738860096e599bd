// Small and large windows: every text a user reads or clicks is shown whole from 800 x 600 up.
#include "app/fonts.h"
#include "common/service_settings.h"
#include "controls/elided_label.h"
#include "services/api_v1/api_v1_service.h"
#include "support/core/scripted_http_server.h"
#include "support/core/wait_until.h"
#include "support/ui/find_widget.h"
#include "support/ui/home_screen.h"
#include "support/ui/test_window.h"
#include "wiring/my_app.h"

#include <QAbstractAnimation>
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Opens screens against a scripted server and reports labels, buttons and text boxes that are too
// small or reach out of place, at the smallest window size and at a large one. The measuring walks
// a window's visible widgets and gives one line of text per fault, so a check compares the joined
// lines with an empty string and a failure prints what was cut. Sizes count only once replies,
// slides and layouts are done, so a screen is opened, settled and then measured.
QString nameOf(const QWidget* widget)
{
    if (!widget->accessibleName().isEmpty())
        return widget->accessibleName();
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text().isEmpty() ? QStringLiteral("(picture)") : label->text();
    return widget->metaObject()->className();
}

// Whether `widget` is the content of a scroll area, which may lie partly outside its viewport.
bool isScrolledContent(const QWidget* widget)
{
    // The content sits two levels below its area, with the viewport between them. The comparison
    // with area->viewport() rules out other children of the area, such as the holders of its
    // scroll bars.
    const QWidget* viewport = widget->parentWidget();
    const auto* area = viewport ? qobject_cast<const QAbstractScrollArea*>(viewport->parentWidget()) : nullptr;
    return area && area->viewport() == viewport;
}

// Every shown label, button and text box of `window` that is not shown whole: smaller than its
// text or picture needs, or reaching outside a widget around it.
QStringList cutWidgets(QWidget* window)
{
    QStringList cut;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        // findChildren also returns dialogs parented to the window and what is inside them. They
        // are windows of their own, so they are left out.
        if (!widget->isVisible() || !widget->window()->isAncestorOf(widget) || widget->window() != window)
            continue;
        auto* label = qobject_cast<QLabel*>(widget);
        const bool textBox = qobject_cast<QLineEdit*>(widget) != nullptr; // scrolls its text: only its place counts
        if (!label && !qobject_cast<QAbstractButton*>(widget) && !textBox)
            continue;
        // An empty QSize is -1 x -1, so a text box can never fail the size comparison below.
        QSize least = textBox ? QSize() : widget->minimumSizeHint();
        // The height a wrapping label needs depends on the width it was given: text that breaks
        // into three lines at this width needs three lines of height.
        if (label && label->wordWrap())
            least.setHeight(label->heightForWidth(label->width()));
        if (widget->width() < least.width() || widget->height() < least.height())
            cut << QStringLiteral("%1: %2x%3 of %4x%5")
                       .arg(nameOf(widget))
                       .arg(widget->width())
                       .arg(widget->height())
                       .arg(least.width())
                       .arg(least.height());
        // The rectangle is moved into the coordinates of one parent after another. A button 100
        // wide at x 250 in a parent 300 wide covers 250 to 349 and is reported. The walk ends at
        // scrolled content, which the user can bring into view.
        QRect area = widget->rect();
        for (QWidget* inner = widget; inner != window && !isScrolledContent(inner); inner = inner->parentWidget()) {
            area.translate(inner->pos());
            if (!inner->parentWidget()->rect().contains(area)) {
                cut << QStringLiteral("%1: outside %2").arg(nameOf(widget), nameOf(inner->parentWidget()));
                // One report per widget is enough, as a widget outside one parent is often outside
                // the next too.
                break;
            }
        }
    }
    return cut;
}

// The name has to be too long for the drawer, since a test below expects it to be shortened there.
const QByteArray longNameUser = sampleUserJson("Kestrova Demo Cafe & Store", "owner@kestrova-demo.in");

class SmallWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerAppFonts(); // the window's own fonts, as at start
        settings::setApiRootUrl(server.rootUrl());
        ApiV1Service().initCookiesManager()->deleteAll();
        answerAsSignedIn(server, longNameUser);
    }
    // The leading :: is needed: without it the lookup stops at this method, which takes no
    // argument.
    HomePage* openHome() { return ::openHome(window); }
    // Waits until the replies asked for are read, the layouts have run and every slide has ended.
    static void settle(QObject* root)
    {
        // A failed ASSERT leaves only this function. The calling test is marked as failed but
        // still goes on to measure.
        ASSERT_TRUE(waitUntilRepliesRead());
        // The animations are looked up again on each poll, so one started in the meantime is
        // waited for as well. With none at all the condition holds at once.
        ASSERT_TRUE(TestWindow::waitUntil([root] {
            const auto slides = root->findChildren<QAbstractAnimation*>();
            return std::all_of(slides.begin(), slides.end(),
                               [](const QAbstractAnimation* slide) { return slide->state() == QAbstractAnimation::Stopped; });
        }));
        // Layout requests wait in the event queue. The null receiver delivers those of all
        // objects, so the sizes are final before they are read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }

    // Declared before the window, so it is destroyed after it and outlives the screens that send
    // requests to it.
    ScriptedHttpServer server;
    TestWindow window;
};

} // namespace

TEST_F(SmallWindow, NothingIsCutFromTheSmallestWindowUp)
{
    struct Screen {
        const char* name;
        std::function<void()> open;
    };
    const Screen screens[] = {
        {"sign-in", [&] { window.navigator.pushAsOnly("/sign-in"); }},
        {"home", [&] { openHome(); }},
        {"home drawer", [&] { openHome()->drawer()->openDrawer(); }},
        {"PIN lock",
         [&] {
             openHome();
             window.navigator.push("set-pin", true);
         }},
        {"change password",
         [&] {
             openHome();
             window.navigator.push("changepassword");
         }},
        {"sales", [&] { window.navigator.pushAsOnly("/create_sale"); }},
        {"purchase", [&] { window.navigator.pushAsOnly("/create_purchase"); }},
        {"home that could not load",
         [&] {
             server.answer("/api/v1/me", {500, R"({"message":"Database unavailable"})"});
             window.navigator.pushAsOnly("/home");
             // The good reply may be put back only after the failure is on screen, otherwise the
             // page could load normally.
             TestWindow::waitUntil(
                 [&] { return findByAccessibleName("Try again", window.navigator.top()) != nullptr; });
             // The same server serves the second window size, whose home screens need the
             // signed-in reply again.
             answerAsSignedIn(server, longNameUser);
         }},
    };
    for (const QSize size : {MyApp::minimumWindowSize, QSize(1280, 800)}) {
        window.navigator.resize(size);
        for (const Screen& screen : screens) {
            screen.open();
            settle(&window.navigator);
            EXPECT_EQ(cutWidgets(&window.navigator).join("; ").toStdString(), "")
                << screen.name << " at " << size.width();
        }
    }
}

TEST_F(SmallWindow, ALongBusinessNameIsShortenedInTheDrawerWithTheWholeNameAsTooltip)
{
    openHome()->drawer()->openDrawer();
    settle(&window.navigator);
    auto* name = window.navigator.top()->findChild<ElidedLabel*>("drawerBusinessName");
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->text().endsWith(QStringLiteral("…"))) << name->text().toStdString();
    EXPECT_EQ(name->toolTip(), "Kestrova Demo Cafe & Store");
    EXPECT_EQ(name->accessibleName(), "Kestrova Demo Cafe & Store");
}

TEST_F(SmallWindow, TheWindowCannotBeMadeSmallerThanItsLayoutsAllow)
{
    MyApp app;
    app.show();
    // A widget's resize is held to its minimum size, so this request ends at minimumWindowSize.
    app.resize(640, 480);
    EXPECT_EQ(app.size(), MyApp::minimumWindowSize);
    ASSERT_TRUE(TestWindow::waitUntil([&] { return app.navigator()->routeNames() == QStringList{"/sign-in"}; }));
    settle(&app);
    EXPECT_EQ(cutWidgets(&app).join("; ").toStdString(), "");
}

// The buttons under a bill: whole, apart and inside the window at the smallest and a large size,
// each at its full width of 300 where there is room for it.
TEST_F(SmallWindow, TheBillButtonsShowWholeApartAndInsideTheWindowAtEverySize)
{
    struct Screen {
        const char* route;
        QStringList buttons;
    };
    const Screen screens[] = {
        {"/create_sale", {"Add manually", "Continue", "Scan barcode"}},
        {"/create_purchase", {"Add Product", "Continue", "Create Product", "Scan barcode"}},
    };
    for (const QSize size : {MyApp::minimumWindowSize, QSize(1280, 800)}) {
        window.navigator.resize(size);
        for (const Screen& screen : screens) {
            window.navigator.pushAsOnly(screen.route);
            settle(&window.navigator);
            const std::string where = std::string(screen.route) + " at " + std::to_string(size.width());
            // A layout that needs more room would widen the window, and the checks below would
            // then measure at another size than the one named.
            ASSERT_EQ(window.navigator.width(), size.width()) << where << ": the screen needs a wider window";
            const QRect visible = window.navigator.rect();
            std::vector<QRect> places;
            for (const QString& name : screen.buttons) {
                auto* button = findByAccessibleName<QAbstractButton>(name, window.navigator.top());
                ASSERT_NE(button, nullptr) << name.toStdString();
                ASSERT_TRUE(button->isVisible()) << name.toStdString() << " " << where;
                // Buttons may have different parents, so their places are compared in the
                // coordinates of the window.
                const QRect place(button->mapTo(&window.navigator, QPoint(0, 0)), button->size());
                EXPECT_TRUE(visible.contains(place)) << name.toStdString() << " outside the window " << where;
                EXPECT_GE(button->width(), button->sizeHint().width()) << name.toStdString() << " cut " << where;
                if (size.width() >= 1280)
                    EXPECT_EQ(button->width(), 300) << name.toStdString() << " " << where;
                // Comparing with the earlier buttons covers each pair once. Neighbours may touch:
                // 0 to 299 and 300 to 599 do not intersect.
                for (const QRect& other : places)
                    EXPECT_FALSE(place.intersects(other)) << name.toStdString() << " overlaps " << where;
                places.push_back(place);
            }
        }
    }
}
