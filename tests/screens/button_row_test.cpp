// The row of main buttons under a bill, at widths from too narrow for one row to roomy.
#include "app/fonts.h"
#include "controls/button_row_layout.h"
#include "controls/custom_button.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <set>

// Lays out three real buttons in a bare widget at four widths and checks the resulting geometry.
// Each width gets a new row, whose height is asked from the layout for that width, and the
// rectangles placed so far are kept to detect overlaps.
TEST(ButtonRow, ButtonsShowWholeApartAndInsideAtEveryWidthOnMoreRowsWhenNarrow)
{
    // Comes before the buttons are made, since their size hints depend on the font their titles
    // are measured in.
    registerAppFonts();
    struct Case {
        int width;
        bool oneRow;
    };
    const Case cases[] = {{360, false}, {560, false}, {800, true}, {1280, true}};
    for (const Case& c : cases) {
        QWidget row;
        auto* layout = new ButtonRowLayout;
        for (const char* title : {"Add manually", "Continue", "Scan barcode"})
            layout->addButton(new CustomButton({.title = title, .padding = QMargins(16, 8, 16, 8)}));
        row.setLayout(layout);
        row.resize(c.width, layout->heightForWidth(c.width));
        // The row is never shown, so the layout has to be run by hand before the geometries can be
        // read.
        layout->activate();

        std::vector<QRect> places;
        // Collects the distinct y positions of the buttons: one entry means that all three share a
        // row, as expected at 800 and 1280 but not at 360 and 560.
        std::set<int> tops;
        for (auto* button : row.findChildren<CustomButton*>()) {
            const std::string name = button->accessibleName().toStdString() + " at " + std::to_string(c.width);
            EXPECT_TRUE(row.rect().contains(button->geometry())) << name;
            EXPECT_GE(button->width(), button->sizeHint().width()) << name << " cut";
            for (const QRect& other : places)
                EXPECT_FALSE(button->geometry().intersects(other)) << name << " overlaps";
            if (c.width >= 1280)
                EXPECT_EQ(button->width(), 300) << name << ": its full width where there is room";
            places.push_back(button->geometry());
            tops.insert(button->y());
        }
        EXPECT_EQ(tops.size() == 1, c.oneRow) << c.width;
    }
}
