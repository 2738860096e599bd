/*
 * Shows orders in a two-column scrolling grid while creating cards only for the rows in view. The
 * canvas is sized for all the rows, so the scroll bar behaves as if every card existed. New orders
 * or a new window height discard the cards and place fresh ones; scrolling and resizing only
 * place, which reuses the cards still in view. Cards are keyed by grid position, which is also
 * what the action callbacks receive.
 */
#include "controls/online_order_grid.h"

#include <QPushButton>
#include <QScrollBar>
#include <algorithm>

namespace {
constexpr int spacing = 12;
} // namespace

OnlineOrderGrid::OnlineOrderGrid(Actions actions, QWidget* parent)
    : QScrollArea(parent)
    , m_actions(std::move(actions))
    , m_canvas(new QWidget)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus); // the cards' buttons take the keyboard
    // _placeCards sizes the canvas itself; a resizable widget would be fitted to the viewport by
    // the scroll area.
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidget(m_canvas);
    verticalScrollBar()->setSingleStep(40);
}

int OnlineOrderGrid::cardHeight() const
{
    // A window height of 800 gives 308; one of 200 would give 77 and is raised to 120.
    return std::max(120, qRound(m_windowHeight / 2.6));
}

void OnlineOrderGrid::setOrders(std::shared_ptr<const std::vector<OnlineOrder>> orders, bool withActions)
{
    // Must not be null, as placing dereferences it; an empty vector shows an empty grid. Sharing
    // ownership keeps the orders alive for cards made later by scrolling.
    m_orders = std::move(orders);
    m_withActions = withActions;
    // Cards are matched by position alone, so old ones would go on showing the previous orders.
    _dropCards();
    _placeCards();
}

void OnlineOrderGrid::setWindowHeight(int windowHeight)
{
    if (windowHeight == m_windowHeight)
        return;
    m_windowHeight = windowHeight;
    _dropCards(); // their text sizes follow the window
    _placeCards();
}

void OnlineOrderGrid::focusAccept(int position)
{
    if (position < 0 || size_t(position) >= m_orders->size())
        return;
    const int half = cardHeight() / 2;
    // Aims at the card's middle with half its height as margin, so the whole card comes into view.
    // With a card height of 308, position 5 is in row 2: the middle is at 794 and the span 640 to
    // 948.
    ensureVisible(0, (position / 2) * (cardHeight() + spacing) + half, 0, half);
    // Makes sure the card exists before the look-up, even if nothing had to scroll.
    _placeCards();
    const auto card = m_cards.find(position);
    if (card != m_cards.end() && card->second->acceptButton())
        card->second->acceptButton()->setFocus(Qt::OtherFocusReason);
}

void OnlineOrderGrid::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    _placeCards();
}

void OnlineOrderGrid::scrollContentsBy(int dx, int dy)
{
    QScrollArea::scrollContentsBy(dx, dy);
    _placeCards();
}

void OnlineOrderGrid::_dropCards()
{
    for (auto& [position, card] : m_cards) {
        // Deletion waits for the event loop, so the old card is hidden now to keep it from showing
        // among the new ones.
        card->hide();
        card->deleteLater(); // the card may be inside its own button's click
    }
    m_cards.clear();
}

void OnlineOrderGrid::_placeCards()
{
    const int pitch = cardHeight() + spacing;
    // Rounds up: 5 orders take 3 rows.
    const int rows = int((m_orders->size() + 1) / 2);
    const int width = viewport()->width();
    // Done before the scroll value is read, because a shorter canvas can pull the scroll bar back.
    m_canvas->resize(width, std::max(rows * pitch, 1));
    const int top = verticalScrollBar()->value();
    const int firstRow = top / pitch;
    // With a pitch of 320, a scroll value of 700 and a viewport 600 high, rows 2 to 4 are in view,
    // which is positions 4 to 9, cut off at the number of orders.
    const int lastRow = (top + viewport()->height()) / pitch;
    const int first = firstRow * 2;
    const int end = std::min(int(m_orders->size()), (lastRow + 1) * 2);

    for (auto it = m_cards.begin(); it != m_cards.end();) {
        if (it->first < first || it->first >= end) {
            it->second->hide();
            it->second->deleteLater();
            it = m_cards.erase(it);
        } else {
            ++it;
        }
    }
    const int cellWidth = (width - spacing) / 2;
    for (int position = first; position < end; ++position) {
        // A new position gets a null entry in the map, and the reference lets the new card be
        // stored straight into it.
        OnlineOrderCard*& card = m_cards[position];
        if (!card) {
            std::optional<OnlineOrderCardActions> actions;
            if (m_withActions)
                actions = OnlineOrderCardActions{.accept = [this, position] { m_actions.accept(position); },
                                                 .reject = [this, position] { m_actions.reject(position); }};
            card = new OnlineOrderCard((*m_orders)[size_t(position)], m_windowHeight, std::move(actions), m_canvas);
            // A child added to a parent that is already visible stays hidden until it is shown.
            card->show();
        }
        // Applied to kept cards too, since a resize changes their width. With a viewport 612 wide
        // a cell is 300, so position 3 starts at x 312, one pitch down.
        card->setGeometry((position % 2) * (cellWidth + spacing), (position / 2) * pitch, cellWidth, cardHeight());
    }
}

#include "moc_online_order_grid.cpp"
