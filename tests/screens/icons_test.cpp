// The icons a user acts on: what they look like at the size they are drawn.
#include "controls/pin_dialog.h"
#include "controls/text_controller.h"
#include "support/ui/find_widget.h"
#include "support/ui/test_window.h"

#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// The drawn (opaque) pixels of an icon at its button's size.
struct Ink {
    // Starts out null, and uniting a null rectangle with a pixel gives just that pixel.
    QRect box;
    int pixels = 0;
    bool onlyBlack = true;
};

// Draws the icon at a device pixel ratio of 1, so the counts do not depend on the screen's
// scaling.
Ink inkOf(const QToolButton& button)
{
    const QImage image = button.icon().pixmap(button.iconSize(), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
    Ink ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Leaves out the faint pixels that smooth the edges.
            if (pixel.alpha() < 128)
                continue;
            ink.box |= QRect(x, y, 1, 1);
            ++ink.pixels;
            // Once false it stays false. An icon without ink would keep it true, so the size has
            // to be checked too.
            ink.onlyBlack = ink.onlyBlack && std::max({pixel.red(), pixel.green(), pixel.blue()}) < 60;
        }
    }
    return ink;
}

} // namespace

TEST(Icons, TheTopBarsBackIsABlackArrowNotADisc)
{
    TestWindow window;
    window.navigator.pushAsOnly("/sign-in");
    window.navigator.push("set-pin", false); // the PIN screen has its way back too
    auto* back = findByAccessibleName<QToolButton>("Back", window.navigator.top());
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->isVisible());
    const Ink ink = inkOf(*back);
    EXPECT_TRUE(ink.onlyBlack);
    EXPECT_GE(ink.box.width(), 14);
    EXPECT_GE(ink.box.height(), 14);
    // A box of 16 by 16 allows at most 127 drawn pixels.
    EXPECT_LT(ink.pixels, ink.box.width() * ink.box.height() / 2) << "a thin arrow, not a filled disc";

    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_EQ(window.routes(), QStringList({"/sign-in"}));
}

TEST(Icons, ThePinDialogsCloseIconIsFullSizeAndNamed)
{
    TestWindow window;
    QWidget screen;
    TextController entry;
    // Declared last and so destroyed first, while its parent and the entry still exist.
    PinDialog dialog(&screen, entry);
    dialog.show();
    auto* close = findByAccessibleName<QToolButton>("Close", &dialog);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->toolTip(), "Close");
    const Ink ink = inkOf(*close);
    EXPECT_GE(ink.box.width(), 14);
    EXPECT_GE(ink.box.height(), 14);
    // The button may be larger than its icon; 24 px is the smallest target size WCAG 2.2 asks for.
    EXPECT_GE(close->width(), 24);
}
