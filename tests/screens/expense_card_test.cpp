/*
 * Builds expense cards from JSON maps and checks what they show and what their menu does. The text
 * tests read all labels in child order, so they check content and order together: header, date,
 * time, amount, payment method, description. The other tests click through the menu or measure
 * labels to see whether markup was interpreted. The card takes its two actions as callbacks, first
 * the one for deleting and then the one for editing.
 */
#include "controls/expense_card_horizontal.h"
#include "support/core/pinned_time_zone.h"
#include "support/ui/find_widget.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using models::json;

namespace {

QStringList linesOf(const QWidget& card)
{
    QStringList lines;
    for (const QLabel* label : card.findChildren<QLabel*>())
        lines << label->text();
    return lines;
}

} // namespace

TEST(ExpenseCard, ShowsTheDateAndTimeOnTheShopsClock)
{
    // The zone is pinned for the whole test, so the result does not depend on the machine. India
    // is 5:30 ahead of UTC: 18:00 becomes 11:30 PM, and 20:08 becomes 1:38 AM on the following
    // day.
    const PinnedTimeZone india("Asia/Kolkata");
    struct Case {
        const char* createdAt;
        const char* date;
        const char* time;
    };
    const Case cases[] = {
        {"2024-01-05T18:00:00.000Z", "Date : 05-01-2024", "Time : 11:30 PM"},
        {"2024-01-05T20:08:00.000Z", "Date : 06-01-2024", "Time : 1:38 AM"}, // the next day in India
    };
    for (const Case& c : cases) {
        const Expense expense = Expense::fromMap(json{{"header", "Rent"},
                                                      {"amount", 2500},
                                                      {"modeOfPayment", "Cash"},
                                                      {"description", "March"},
                                                      {"createdAt", c.createdAt}});
        ExpenseCardHorizontal card(
            expense, [] {}, [] {});
        EXPECT_EQ(linesOf(card),
                  QStringList({"Rent", c.date, c.time, "Net Amount :<b> ₹2500</b>", "Payment Method : Cash", "March"}));
    }
}

TEST(ExpenseCard, AbsentValuesShowAsEmptyText)
{
    ExpenseCardHorizontal card(
        Expense::fromMap(json{{"createdAt", "2024-01-05T18:00:00Z"}}), [] {}, [] {});
    const QStringList lines = linesOf(card);
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], "");
    // The label around the amount stays, with its currency sign and bold tags, when there is no
    // value to put in.
    EXPECT_EQ(lines[3], "Net Amount :<b> ₹</b>");
    EXPECT_EQ(lines[4], "Payment Method : ");
    EXPECT_EQ(lines[5], "");
}

TEST(ExpenseCard, MenuEntriesCallTheirActions)
{
    QStringList called;
    ExpenseCardHorizontal card(
        Expense::fromMap(json{{"createdAt", "2024-01-05T18:00:00Z"}}), [&] { called << "delete"; },
        [&] { called << "edit"; });
    card.show();
    // Choosing an entry closes the menu, so it is opened anew each round. The order of the
    // recorded names shows that each entry calls its own action and not the other's.
    for (const QString entry : {"Edit", "Delete"}) {
        QTest::mouseClick(findByAccessibleName<QToolButton>("Menu", &card), Qt::LeftButton);
        auto* button = findByAccessibleName<QPushButton>(entry, &card);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_FALSE(button->isVisible()) << "the menu closes";
    }
    EXPECT_EQ(called, QStringList({"edit", "delete"}));
}

TEST(ExpenseCard, HeaderAndDescriptionThatLookLikeMarkupShowAsTyped)
{
    const QString header = "<i>Rent</i>";
    const QString description = "a<br>b & <b>c</b>";
    ExpenseCardHorizontal card(
        Expense::fromMap(json{{"header", header.toStdString()},
                              {"description", description.toStdString()},
                              {"createdAt", "2024-01-05T18:00:00Z"}}),
        [] {}, [] {});
    const QList<QLabel*> labels = card.findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 6);
    // Read as rich text, the tags would vanish and make the label narrower than its raw text, and
    // the <br> would make it two lines high. The two size checks catch both.
    for (const QLabel* label : {labels[0], labels[5]}) {
        const QFontMetrics metrics(label->font());
        EXPECT_GE(label->sizeHint().width(), metrics.horizontalAdvance(label->text())) << label->text().toStdString();
        EXPECT_LT(label->sizeHint().height(), 2 * metrics.height()) << "one line: " << label->text().toStdString();
    }
}
