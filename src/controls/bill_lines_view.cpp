/*
 * Keeps one card for each bill line in a grid of two columns, and turns to a text page when there
 * are no lines. redraw() matches cards to the shared line list by position alone: surplus cards
 * leave from the end, the remaining ones take new figures and missing ones are appended. The card
 * callbacks carry a position too, so a card acts on whichever line stands at its place at that
 * moment.
 */
#include "controls/bill_lines_view.h"

#include "controls/page_scroll_area.h"
#include "controls/product_card_purchase.h"

#include <QGridLayout>
#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>

BillLinesView::BillLinesView(OrderType billKind, OrderItemList lines, Actions actions, QWidget* parent)
    : QWidget(parent)
    , m_billKind(billKind)
    , m_lines(std::move(lines))
    , m_actions(std::move(actions))
    , m_pages(new QStackedLayout(this))
    , m_grid(new QGridLayout)
{
    auto* empty = new QLabel(QStringLiteral("No products added yet"));
    empty->setAlignment(Qt::AlignCenter);
    auto* canvas = new QWidget;
    auto* column = new QVBoxLayout(canvas);
    m_grid->setSpacing(10);
    m_grid->setColumnStretch(0, 1);
    m_grid->setColumnStretch(1, 1);
    column->addLayout(m_grid);
    column->addStretch();
    auto* scroll = pageScrollArea(canvas);
    m_pages->addWidget(empty);
    m_pages->addWidget(scroll);
    // This first drawing emits cardsMade() before a caller can connect to it, so the creator has
    // to place the first cards in the tab order itself.
    redraw();
}

void BillLinesView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    redraw(); // the parked lines may have changed while the screen was covered
}

void BillLinesView::redraw()
{
    const std::vector<OrderItemInput>& lines = *m_lines;
    // Card i shows line i, so the last card goes whichever line was removed. When the first of
    // three lines is removed, the third card goes and the other two take over the lines that moved
    // up.
    while (m_cards.size() > lines.size()) {
        ProductCardPurchase* gone = m_cards.back();
        m_cards.pop_back();
        m_grid->removeWidget(gone);
        gone->hide();
        gone->deleteLater(); // it may be inside its own button's click
    }
    // Counted after the removal above, so that only newly made cards lead to the signal.
    const std::size_t before = m_cards.size();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i < m_cards.size()) {
            m_cards[i]->setLine(lines[i].product, lines[i].quantity);
            continue;
        }
        m_cards.push_back(makeCard(lines[i], i));
        // Position 3 lands in row 1, column 1.
        m_grid->addWidget(m_cards.back(), int(i / 2), int(i % 2));
    }
    m_pages->setCurrentIndex(lines.empty() ? 0 : 1);
    if (m_cards.size() > before)
        Q_EMIT cardsMade();
}

QWidget* BillLinesView::lastStop() const
{
    if (m_cards.empty())
        return nullptr;
    QWidget* last = m_cards.back();
    // The walk goes on while the next widget in the focus chain lies inside the last card, so it
    // ends on that card's final descendant, or on the card itself if it has none.
    for (QWidget* next = last->nextInFocusChain(); m_cards.back()->isAncestorOf(next); next = next->nextInFocusChain())
        last = next;
    return last;
}

void BillLinesView::redrawLine(std::size_t position)
{
    // Both sizes are checked because the list is shared and may have changed since the cards were
    // made.
    if (position < m_cards.size() && position < m_lines->size())
        m_cards[position]->setLine((*m_lines)[position].product, (*m_lines)[position].quantity);
}

ProductCardPurchase* BillLinesView::makeCard(const OrderItemInput& line, std::size_t position)
{
    std::function<void()> longPress;
    // The wrapper is made only for an action that is set; calling an empty std::function would
    // throw.
    if (m_actions.longPress)
        longPress = [this, position] { m_actions.longPress(position); };
    return new ProductCardPurchase(
        line.product, line.quantity, [this, position] { m_actions.add(position); },
        [this, position] { m_actions.remove(position); }, m_billKind, std::move(longPress));
}

#include "moc_bill_lines_view.cpp"
