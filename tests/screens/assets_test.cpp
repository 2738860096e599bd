// The application's own pictures, icons and fonts, as the screens load them from the resources.
#include "app/fonts.h"
#include "controls/custom_icons.h"

#include <QFontInfo>
#include <QImage>
#include <QSvgRenderer>
#include <gtest/gtest.h>

namespace {

// A missing resource gives an invalid renderer or a null image, not an exception, so the test has
// to ask for validity and size explicitly.
TEST(AssetsTest, PicturesLoadFromTheResources)
{
    EXPECT_TRUE(QSvgRenderer(QStringLiteral(":/assets/icon/Kestrova.svg")).isValid());
    const struct {
        const char* path;
        QSize size;
    } pictures[] = {
        {":/assets/images/image.jpg", {1200, 900}},
        {":/assets/images/image_placeholder.png", {400, 400}},
    };
    // A QImage that cannot be loaded has size 0 x 0, so comparing the size catches a missing or
    // undecodable picture as well as one swapped for another size.
    for (const auto& picture : pictures)
        EXPECT_EQ(QImage(QString::fromLatin1(picture.path)).size(), picture.size) << picture.path;
}

TEST(AssetsTest, ScreenFontFamiliesFallOnTheBundledOpenSans)
{
    // Stops the test here on failure, because without the bundled fonts the families below would
    // resolve to whatever the machine has installed.
    ASSERT_TRUE(registerAppFonts());
    const struct {
        const char* family;
        bool bold;
    } cases[] = {{"GilroyBold", true}, {"GilroyMedium", false}, {"Poppins-Regular", false}};
    for (const auto& c : cases) {
        QFont font(QString::fromLatin1(c.family));
        // The weight is derived from the family name, so "GilroyBold" has to come out bold
        // although all three names end in the same family.
        font.setWeight(QFont::Weight(appFontWeight(font.family())));
        // QFontInfo describes the font that was really matched, while QFont would just repeat the
        // family asked for.
        EXPECT_EQ(QFontInfo(font).family(), "Open Sans") << c.family;
        EXPECT_EQ(QFontInfo(font).bold(), c.bold) << c.family << " maps to its face";
    }
}

TEST(CustomIconsTest, DrawsEveryGlyphInTheAskedColourAndSize)
{
    const QColor red(Qt::red);
    for (char32_t glyph :
         {CustomIcons::reports, CustomIcons::party, CustomIcons::purchase, CustomIcons::sale, CustomIcons::products,
          CustomIcons::expense, CustomIcons::barcode, CustomIcons::business, CustomIcons::security, CustomIcons::policy,
          CustomIcons::controlPoint, CustomIcons::logout, CustomIcons::search, CustomIcons::plus}) {
        const QPixmap pixmap = CustomIcons::pixmap(glyph, red, 50);
        ASSERT_FALSE(pixmap.isNull()) << std::hex << quint32(glyph);
        // Measured in device-independent units, so the check also holds on a screen whose pixel
        // ratio makes the real pixmap larger than 50 x 50.
        EXPECT_EQ(pixmap.deviceIndependentSize().toSize(), QSize(50, 50));
        const QImage image = pixmap.toImage();
        int inked = 0;
        bool allRed = true;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (const QColor c = image.pixelColor(x, y); c.alpha() == 255) {
                    // Counts fully opaque pixels only: smoothed edges are partly transparent, and
                    // their stored colour may be rounded away from pure red.
                    ++inked;
                    allRed = allRed && c.rgb() == red.rgb();
                }
        // At pixel ratio 1 the pixmap has 2500 pixels, so more than 100 inked ones rules out a
        // blank drawing without fixing the glyph's shape.
        EXPECT_GT(inked, 100) << std::hex << quint32(glyph);
        EXPECT_TRUE(allRed) << std::hex << quint32(glyph);
    }
}

TEST(CustomIconsTest, AnUnknownCodePointGivesNothing)
{
    EXPECT_TRUE(CustomIcons::pixmap(0xE805, Qt::black, 40).isNull());
    EXPECT_TRUE(CustomIcons::icon(0x41, Qt::black, 40).isNull());
}

} // namespace
