/*
 * Shows the rows of a model as equal cells, two to a line, filled left to right and then
 * downwards. Positions are computed from the item number and the scroll bar's value, with no
 * stored layout, so painting, hit testing, selection and scrolling share the same few helpers. The
 * scroll bar counts pixels; cell rectangles are relative to the viewport. Whenever the number of
 * items changes, updateGeometries() has to run so that the scroll range fits again.
 */
#include "controls/two_column_grid_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

// The row height has to be above zero, as several methods divide by it.
TwoColumnGridView::TwoColumnGridView(int rowHeight, QWidget* parent)
    : QAbstractItemView(parent)
    , m_rowHeight(rowHeight)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

QSize TwoColumnGridView::cellSize() const
{
    // The lower bound of 1 matters while the viewport has no width yet: indexAt() divides by this
    // value.
    return {std::max(1, (viewport()->width() - 1) / 2), m_rowHeight}; // the last pixel stays free, as ever
}

int TwoColumnGridView::count() const
{
    return model() ? model()->rowCount(rootIndex()) : 0;
}

QRect TwoColumnGridView::cellRect(int item) const
{
    const QSize cell = cellSize();
    return {(item % 2) * cell.width(), (item / 2) * m_rowHeight - verticalOffset(), cell.width(), cell.height()};
}

int TwoColumnGridView::rowOfPoint(int y) const
{
    return (y + verticalOffset()) / m_rowHeight;
}

std::pair<int, int> TwoColumnGridView::itemsIn(const QRect& area) const
{
    const int last = count() - 1;
    if (last < 0 || area.isEmpty())
        return {0, -1};
    const int first = std::max(0, rowOfPoint(std::max(0, area.top())) * 2);
    return {first, std::min(last, rowOfPoint(area.bottom()) * 2 + 1)};
}

QRect TwoColumnGridView::visualRect(const QModelIndex& index) const
{
    // An index from another level of the model gets an empty rectangle, on which scrollTo() gives
    // up.
    return index.isValid() && index.parent() == rootIndex() ? cellRect(index.row()) : QRect();
}

void TwoColumnGridView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    const QRect cell = visualRect(index);
    if (cell.isEmpty())
        return;
    // Back from viewport to content coordinates, the unit of the scroll bar, which itself limits
    // the values set below to its range.
    const int top = cell.top() + verticalOffset();
    const int shown = viewport()->height();
    QScrollBar* bar = verticalScrollBar();
    switch (hint) {
    case PositionAtTop:
        bar->setValue(top);
        break;
    case PositionAtBottom:
        bar->setValue(top + m_rowHeight - shown);
        break;
    case PositionAtCenter:
        bar->setValue(top + (m_rowHeight - shown) / 2);
        break;
    // Scrolls as little as needed. In a viewport 300 high scrolled by 100, a row of 100 at content
    // position 350 ends at 349, so the bar moves to 350 + 100 - 300 = 150.
    case EnsureVisible:
        if (cell.top() < 0)
            bar->setValue(top);
        else if (cell.bottom() >= shown)
            bar->setValue(top + m_rowHeight - shown);
        break;
    }
}

QModelIndex TwoColumnGridView::indexAt(const QPoint& point) const
{
    // Right of the second column the division below would give 2 and hit the first cell of the
    // next line.
    if (point.x() < 0 || point.y() < 0 || point.x() >= 2 * cellSize().width())
        return {};
    const int item = rowOfPoint(point.y()) * 2 + point.x() / cellSize().width();
    // With an odd count the last line has an empty right half, which belongs to no item.
    return item < count() ? model()->index(item, 0, rootIndex()) : QModelIndex();
}

void TwoColumnGridView::setModel(QAbstractItemModel* model)
{
    QAbstractItemView::setModel(model);
    // The base class has a virtual hook for inserted rows but none for rows already removed, so
    // the removal signal is used to refresh the range.
    if (model)
        connect(model, &QAbstractItemModel::rowsRemoved, this, [this] {
            updateGeometries();
            viewport()->update();
        });
}

QModelIndex TwoColumnGridView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers)
{
    const int last = count() - 1;
    if (last < 0)
        return {};
    const int current = currentIndex().isValid() ? currentIndex().row() : 0;
    // Whole lines that fit, at least one, times two items: 350 / 100 gives 3 lines, so 6 items. An
    // even step keeps the column.
    const int page = std::max(1, viewport()->height() / m_rowHeight) * 2;
    int next = current;
    switch (cursorAction) {
    case MoveLeft:
    case MovePrevious:
        next = current - 1;
        break;
    case MoveRight:
    case MoveNext:
        next = current + 1;
        break;
    case MoveUp:
        next = current - 2;
        break;
    case MoveDown:
        next = current + 2;
        break;
    case MovePageUp:
        next = current - page;
        break;
    case MovePageDown:
        next = current + page;
        break;
    case MoveHome:
        next = 0;
        break;
    case MoveEnd:
        next = last;
        break;
    }
    // Moves past either end stop at the first or last item: Up from item 1 gives -1 and lands on
    // item 0.
    return model()->index(std::clamp(next, 0, last), 0, rootIndex());
}

int TwoColumnGridView::horizontalOffset() const
{
    return 0;
}

int TwoColumnGridView::verticalOffset() const
{
    return verticalScrollBar()->value();
}

bool TwoColumnGridView::isIndexHidden(const QModelIndex&) const
{
    return false;
}

void TwoColumnGridView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command)
{
    const auto [first, last] = itemsIn(rect.normalized());
    QItemSelection cells;
    if (first <= last)
        cells.select(model()->index(first, 0, rootIndex()), model()->index(last, 0, rootIndex()));
    // An empty selection is passed on too, so that a command that clears still takes effect.
    selectionModel()->select(cells, command);
}

QRegion TwoColumnGridView::visualRegionForSelection(const QItemSelection& selection) const
{
    QRegion region;
    const auto [firstShown, lastShown] = itemsIn(viewport()->rect());
    // Each range is cut to the items on screen, so selecting a very long model does not add up a
    // rectangle for every row.
    for (const QItemSelectionRange& range : selection)
        for (int item = std::max(range.top(), firstShown); item <= std::min(range.bottom(), lastShown); ++item)
            region += cellRect(item);
    return region;
}

void TwoColumnGridView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QModelIndex current = currentIndex();
    // Limits the work to lines touched by the area to repaint. Without a model the range is empty
    // and the loop never asks for one.
    const auto [first, last] = itemsIn(event->rect());
    for (int item = first; item <= last; ++item) {
        const QModelIndex index = model()->index(item, 0, rootIndex());
        option.rect = cellRect(item);
        // The option is reused for each cell, so a plain assignment clears the flags of the cell
        // before.
        option.state = QStyle::State_Enabled;
        if (selectionModel() && selectionModel()->isSelected(index))
            option.state |= QStyle::State_Selected;
        if (index == current && hasFocus())
            option.state |= QStyle::State_HasFocus;
        itemDelegateForIndex(index)->paint(&painter, option, index);
    }
}

void TwoColumnGridView::scrollContentsBy(int, int dy)
{
    // Shifts the pixels already drawn, leaving just the uncovered strip to be painted.
    viewport()->scroll(0, dy);
}

void TwoColumnGridView::updateGeometries()
{
    // Rounded up, so an odd last item gets its own line: 5 items make 3 lines. With rows of 100 in
    // a viewport 250 high, the range is then 0 to 50.
    const int rows = (count() + 1) / 2;
    QScrollBar* bar = verticalScrollBar();
    bar->setSingleStep(std::max(1, m_rowHeight / 4));
    bar->setPageStep(viewport()->height());
    bar->setRange(0, std::max(0, rows * m_rowHeight - viewport()->height()));
    QAbstractItemView::updateGeometries();
}

void TwoColumnGridView::rowsInserted(const QModelIndex& parent, int start, int end)
{
    QAbstractItemView::rowsInserted(parent, start, end);
    updateGeometries();
    viewport()->update();
}

void TwoColumnGridView::reset()
{
    // The base class drops its state for the old contents first; the range is then computed from
    // the new count.
    QAbstractItemView::reset();
    updateGeometries();
    viewport()->update();
}
