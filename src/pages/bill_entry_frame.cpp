#include "pages/bill_entry_frame.h"

#include "app/navigator.h"
#include "app/owned_task.h"
#include "app/screen.h"
#include "controls/bill_lines_view.h"
#include "controls/button_row_layout.h"
#include "controls/choice_dialog.h"
#include "controls/top_bar.h"
#include "models/route_arguments.h"

#include <QVBoxLayout>

namespace bill_entry {

void layOut(Screen* screen, const QString& title, BillLinesView* lines, std::vector<QWidget*> buttons)
{
    auto* row = new ButtonRowLayout;
    for (QWidget* button : buttons)
        row->addButton(button);
    auto* layout = new QVBoxLayout(screen);
    layout->setContentsMargins(0, 0, 0, 12);
    layout->addWidget(new TopBar(title));
    layout->addWidget(lines, 1);
    layout->addLayout(row);
    // Tab goes down the screen: the line cards, then the buttons under them.
    const auto buttonsAfterLines = [lines, buttons] {
        QWidget* previous = lines->lastStop();
        for (QWidget* button : buttons) {
            if (previous)
                QWidget::setTabOrder(previous, button);
            previous = button;
        }
    };
    QObject::connect(lines, &BillLinesView::cardsMade, screen, buttonsAfterLines);
    buttonsAfterLines();
}

QCoro::Task<> addPicks(Screen* screen, OrderType kind, BillLinesView* lines,
                       std::function<void(const ProductList&)> add)
{
    Navigator* stack = screen->navigator();
    if (!stack)
        co_return;
    ProductListPageArgs args{.selectionMode = true, .orderType = kind, .orderItems = lines->lines()};
    const std::any result = co_await tasks::whileAlive(
        screen, stack->push(QStringLiteral("/search-product-list-screen"), std::any(std::move(args))));
    const auto* picked = std::any_cast<ProductList>(&result);
    if (!picked || picked->empty())
        co_return;
    add(*picked);
    lines->redraw();
}

QCoro::Task<> leave(Screen* screen, bool unparkedLines)
{
    if (unparkedLines) {
        const bool discard = co_await askNoOrYes(screen, {.objectName = QStringLiteral("discardBillDialog"),
                                                          .text = QStringLiteral("Discard this bill?")});
        if (!discard)
            co_return;
    }
    screen->closeScreen();
}

} // namespace bill_entry
