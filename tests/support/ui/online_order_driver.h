#pragma once
// Drives the online order screen the way a user does: reads its cards, picks a state label or a
// date, presses a card's buttons and answers the question a reject asks.
#include "controls/choice_dialog.h"
#include "controls/elided_label.h"
#include "controls/online_order_grid.h"
#include "pages/online_order_list.h"
#include "support/ui/find_widget.h"
#include "support/ui/test_window.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

class OnlineOrderDriver {
public:
    explicit OnlineOrderDriver(const TestWindow& window) : m_window(window) {}

    OnlineOrderList* page() const { return m_window.top<OnlineOrderList>(); }

    // The texts of a card, top to bottom as laid out (whole texts of elided labels).
    static QStringList textsOf(const QWidget* card)
    {
        QStringList texts;
        for (const QLabel* label : card->findChildren<QLabel*>()) {
            const auto* elided = qobject_cast<const ElidedLabel*>(label);
            const QString text = elided ? elided->fullText() : label->text();
            if (!text.isEmpty())
                texts << text;
        }
        return texts;
    }
    const std::map<int, OnlineOrderCard*>& cards() const { return page()->grid()->cards(); }
    // The first text of every card ("#" + id), in grid order, while the grid is shown.
    QStringList cardIds() const
    {
        QStringList ids;
        if (page() && page()->grid()->isVisible())
            for (const auto& [position, card] : cards())
                ids << textsOf(card).value(0);
        return ids;
    }
    // Waits until the screen shows exactly these cards.
    bool shows(const QStringList& ids) const
    {
        return TestWindow::waitUntil([&] { return stateBox() && stateBox()->isVisible() && cardIds() == ids; });
    }
    bool noDataShown() const
    {
        return TestWindow::waitUntil([&] {
            if (!page())
                return false;
            for (auto* label : page()->findChildren<QLabel*>())
                if (label->text() == "No data found!" && label->isVisible())
                    return !page()->grid()->isVisible();
            return false;
        });
    }
    QComboBox* stateBox() const { return page() ? findByAccessibleName<QComboBox>("Order state", page()) : nullptr; }
    void choose(const QString& label) const
    {
        QComboBox* box = stateBox();
        box->setCurrentText(label);
        Q_EMIT box->activated(box->currentIndex());
    }
    // The named button of the card at `position`; null when it has none.
    QPushButton* button(const QString& name, int position) const
    {
        return findByAccessibleName<QPushButton>(name, cards().at(position));
    }
    void press(const QString& name, int position) const { QTest::mouseClick(button(name, position), Qt::LeftButton); }
    // The "Reject this order?" question once it is shown; null when it does not come.
    static ChoiceDialog* rejectQuestion()
    {
        ChoiceDialog* dialog = nullptr;
        TestWindow::waitUntil([&] { return (dialog = findWindow<ChoiceDialog>("rejectOrderDialog")) != nullptr; },
                              5000);
        return dialog;
    }
    // Answers the question with a click on `choice`; true once it has closed.
    static bool answerReject(const QString& choice)
    {
        ChoiceDialog* dialog = rejectQuestion();
        if (!dialog)
            return false;
        QTest::mouseClick(findByAccessibleName<QPushButton>(choice, dialog), Qt::LeftButton);
        return TestWindow::waitUntil([] { return findWindow<ChoiceDialog>("rejectOrderDialog") == nullptr; });
    }
    // Presses the card's "Reject" and answers "Yes".
    bool reject(int position) const
    {
        press("Reject", position);
        return answerReject("Yes");
    }
    // Picks `date` in the picker that the named date box opens.
    void pick(const QString& box, QDate date) const
    {
        QTest::mouseClick(findByAccessibleName<QPushButton>(box, page()), Qt::LeftButton);
        auto* dialog = findWindow<QDialog>("datePickerDialog");
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QCalendarWidget*>("datePickerCalendar")->setSelectedDate(date);
        QTest::mouseClick(findByAccessibleName<QPushButton>("OK", dialog), Qt::LeftButton);
    }

private:
    const TestWindow& m_window;
};
