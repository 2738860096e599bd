/*
 * Lays widgets out in centred rows that wrap, each between the width its content needs and its
 * preferred width. _arrange() works out the places from the origin; heightForWidth() takes the
 * lowest edge from them and setGeometry() shifts them into the contents area, so the height asked
 * for and the places given follow the same rules. Empty items, such as hidden buttons, take
 * neither a place nor a gap.
 */
#include "controls/button_row_layout.h"

#include <QWidget>
#include <algorithm>

ButtonRowLayout::ButtonRowLayout(int spacing)
{
    setSpacing(spacing);
    setContentsMargins(spacing, 0, spacing, 0);
}

// The layout owns its items, so it deletes them here. A QWidgetItem does not own its widget, so
// the buttons themselves stay with their parent.
ButtonRowLayout::~ButtonRowLayout()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void ButtonRowLayout::addButton(QWidget* button)
{
    // Read before it is cleared: an item's size hint is never below its widget's minimum, so a
    // minimum left at 300 would also become the least width and the button could not narrow.
    const int preferred = button->minimumWidth();
    button->setMinimumWidth(0); // the layout narrows it down to what its text needs
    addChildWidget(button);
    m_items.append({new QWidgetItem(button), preferred});
    invalidate();
}

void ButtonRowLayout::addItem(QLayoutItem* item)
{
    // With 0 as the preferred width, _preferredWidth() falls back to the item's size hint.
    m_items.append({item, 0});
    invalidate();
}

QLayoutItem* ButtonRowLayout::itemAt(int index) const
{
    return index >= 0 && index < count() ? m_items[index].item : nullptr;
}

QLayoutItem* ButtonRowLayout::takeAt(int index)
{
    // Null past the end is what stops loops that empty the layout, the destructor's among them.
    if (index < 0 || index >= count())
        return nullptr;
    QLayoutItem* taken = m_items.takeAt(index).item;
    invalidate();
    return taken;
}

int ButtonRowLayout::_leastWidth(const Item& item) const
{
    return item.item->sizeHint().width();
}

int ButtonRowLayout::_preferredWidth(const Item& item) const
{
    return std::max(item.preferredWidth, _leastWidth(item));
}

QSize ButtonRowLayout::sizeHint() const
{
    int width = 0;
    int height = 0;
    int shown = 0;
    for (const Item& item : m_items) {
        if (item.item->isEmpty())
            continue;
        width += _preferredWidth(item);
        height = std::max(height, item.item->sizeHint().height());
        ++shown;
    }
    const QMargins margins = contentsMargins();
    // Two buttons of 300 with a spacing of 12 give 600 + 12 + 24 for the margins = 636. The max
    // keeps the gap count from going negative when nothing is shown.
    return {width + std::max(shown - 1, 0) * spacing() + margins.left() + margins.right(),
            height + margins.top() + margins.bottom()};
}

QSize ButtonRowLayout::minimumSize() const
{
    int width = 0;
    int height = 0;
    for (const Item& item : m_items) {
        if (item.item->isEmpty())
            continue;
        // The widest single button decides, since each button can have a row to itself.
        width = std::max(width, _leastWidth(item));
        height = std::max(height, item.item->sizeHint().height());
    }
    const QMargins margins = contentsMargins();
    return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

int ButtonRowLayout::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    int bottom = 0;
    // QRect::bottom() is the last row of pixels inside the rectangle, hence the 1.
    for (const QRect& place : _arrange(width - margins.left() - margins.right()))
        bottom = std::max(bottom, place.bottom() + 1);
    return bottom + margins.top() + margins.bottom();
}

void ButtonRowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const QRect area = contentsRect();
    const QList<QRect> places = _arrange(area.width());
    // The places cover only the items that are not empty, so they need an index of their own.
    int next = 0;
    for (const Item& item : m_items)
        if (!item.item->isEmpty())
            item.item->setGeometry(places[next++].translated(area.topLeft()));
}

QList<QRect> ButtonRowLayout::_arrange(int width) const
{
    // Rows filled in order, each taking the buttons that fit at the width their text needs.
    QList<QList<const Item*>> rows;
    int rowLeast = 0;
    for (const Item& item : m_items) {
        if (item.item->isEmpty())
            continue;
        const int least = _leastWidth(item);
        // With a width of 300, a spacing of 12 and least widths of 100, 120 and 80, the first two
        // share a row (232) and the third starts another (324). The first item opens a row even if
        // it is too wide, so rows.last() below has a row to return.
        if (rows.isEmpty() || rowLeast + spacing() + least > width) {
            rows.append(QList<const Item*>());
            rowLeast = least;
        } else {
            rowLeast += spacing() + least;
        }
        rows.last().append(&item);
    }

    QList<QRect> places;
    int top = 0;
    for (const QList<const Item*>& row : rows) {
        const int gaps = int(row.size() - 1) * spacing();
        int least = 0;
        int preferred = 0;
        int height = 0;
        for (const Item* item : row) {
            least += _leastWidth(*item);
            preferred += _preferredWidth(*item);
            height = std::max(height, item->item->sizeHint().height());
        }
        // Where the preferred widths do not fit, each button gives up the same share of what it has
        // beyond its text's width.
        const bool narrowed = preferred + gaps > width;
        // Two buttons that need 100 and prefer 300, in a width of 412 with a gap of 12, leave a
        // room of 200 for a spare of 400, so each gets 100 + 200 * 200 / 400 = 200. The division
        // rounds down, so the shares never add up to more than the room.
        const int room = std::max(width - gaps - least, 0);
        const int spare = preferred - least;
        QList<int> widths;
        int used = gaps;
        for (const Item* item : row) {
            const int itemLeast = _leastWidth(*item);
            int itemWidth = _preferredWidth(*item);
            if (narrowed)
                itemWidth = itemLeast + (spare > 0 ? (itemWidth - itemLeast) * room / spare : 0);
            // A button alone in its row may need more than the whole width; it is cut to the row.
            itemWidth = std::min(itemWidth, width);
            widths.append(itemWidth);
            used += itemWidth;
        }
        // What the row leaves over is split between both sides; below, lower buttons are centred
        // on the row's height.
        int left = std::max((width - used) / 2, 0);
        for (qsizetype at = 0; at < row.size(); ++at) {
            const int itemHeight = row[at]->item->sizeHint().height();
            places.append(QRect(left, top + (height - itemHeight) / 2, widths[at], itemHeight));
            left += widths[at] + spacing();
        }
        top += height + spacing();
    }
    return places;
}
