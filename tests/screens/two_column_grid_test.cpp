// The two-column grid of cards: where cells stand, how the keys move, and that a grid of a hundred
// thousand cells paints only what is in view.
#include "controls/two_column_grid_view.h"

#include <QAbstractListModel>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace {

// A flat list that stores nothing but its length, so a hundred thousand rows take no memory. Each
// row displays its own number, and rows under a valid parent count as zero because the list has no
// children.
class CountingModel : public QAbstractListModel {
public:
    explicit CountingModel(int rows) : m_rows(rows) {}
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_rows; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        return role == Qt::DisplayRole ? QVariant(index.row()) : QVariant();
    }
    void grow(int more)
    {
        // The last row is inclusive, so growing 4 rows by 16 announces rows 4 to 19. The count may
        // change only between the begin and end calls, and `more` must be at least 1 for the range
        // to make sense.
        beginInsertRows({}, m_rows, m_rows + more - 1);
        m_rows += more;
        endInsertRows();
    }
    void shrink(int fewer)
    {
        beginRemoveRows({}, m_rows - fewer, m_rows - 1);
        m_rows -= fewer;
        endRemoveRows();
    }

private:
    int m_rows;
};

// Remembers which rows it painted.
class PaintedRows : public QStyledItemDelegate {
public:
    void paint(QPainter*, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        rows.push_back(index.row());
    }
    // Mutable because `paint` is const in the delegate interface; it draws nothing and only notes
    // the row.
    mutable std::vector<int> rows;
};

constexpr int rowHeight = 100;

struct GridFixture {
    // The view does not own its model or delegate. Both are declared before it, so they are
    // destroyed after it.
    explicit GridFixture(int rows) : model(rows), view(rowHeight)
    {
        view.setModel(&model);
        view.setItemDelegate(&painted);
        view.resize(400, 450);
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    CountingModel model;
    PaintedRows painted;
    TwoColumnGridView view;
};

TEST(TwoColumnGridTest, AHundredThousandCellsPaintOnlyThoseInViewAndScrollToTheLast)
{
    GridFixture grid(100'000);
    grid.painted.rows.clear();
    grid.view.viewport()->repaint();
    // For a viewport 450 high this gives 450 / 100 + 1 = 5 rows, so at most 2 * (5 + 1) = 12 cells
    // may be painted.
    const int shownRows = grid.view.viewport()->height() / rowHeight + 1;
    ASSERT_FALSE(grid.painted.rows.empty());
    EXPECT_LE(int(grid.painted.rows.size()), 2 * (shownRows + 1));
    EXPECT_EQ(grid.painted.rows.front(), 0);

    QScrollBar* bar = grid.view.verticalScrollBar();
    EXPECT_EQ(bar->maximum(), 50'000 * rowHeight - grid.view.viewport()->height());
    bar->setValue(bar->maximum());
    // Clearing again drops whatever the scroll itself painted, so the bounds below judge the
    // repaint at the end position alone.
    grid.painted.rows.clear();
    grid.view.viewport()->repaint();
    ASSERT_FALSE(grid.painted.rows.empty());
    EXPECT_EQ(*std::max_element(grid.painted.rows.begin(), grid.painted.rows.end()), 99'999);
    EXPECT_GE(*std::min_element(grid.painted.rows.begin(), grid.painted.rows.end()), 99'999 - 2 * (shownRows + 1));
}

TEST(TwoColumnGridTest, CellsStandTwoToARowAndPointsFindTheirCell)
{
    GridFixture grid(5);
    const int width = grid.view.cellSize().width();
    // Cell 3 is in row 3 / 2 = 1 and column 3 % 2 = 1, so its corner is one width across and 100
    // down.
    EXPECT_EQ(grid.view.visualRect(grid.model.index(3)), QRect(width, rowHeight, width, rowHeight));
    EXPECT_EQ(grid.view.indexAt(QPoint(width + 5, rowHeight + 5)).row(), 3);
    EXPECT_EQ(grid.view.indexAt(QPoint(5, 2 * rowHeight + 5)).row(), 4);
    EXPECT_FALSE(grid.view.indexAt(QPoint(width + 5, 2 * rowHeight + 5)).isValid()) << "no fifth cell's twin";
}

TEST(TwoColumnGridTest, ArrowKeysMoveAcrossAndDownAndTheCurrentCellComesIntoView)
{
    GridFixture grid(40);
    grid.view.setFocus();
    grid.view.setCurrentIndex(grid.model.index(0));
    const struct {
        Qt::Key key;
        // The model row expected after the key. Each step starts where the last one ended: Down
        // adds two (1 to 3), while Up from 0 and Right from 39 stay put.
        int row;
    } steps[] = {{Qt::Key_Right, 1}, {Qt::Key_Down, 3}, {Qt::Key_Left, 2}, {Qt::Key_Up, 0},
                 {Qt::Key_Up, 0},    {Qt::Key_End, 39}, {Qt::Key_Right, 39}, {Qt::Key_Home, 0}};
    for (const auto& step : steps) {
        QTest::keyClick(&grid.view, step.key);
        EXPECT_EQ(grid.view.currentIndex().row(), step.row) << step.key;
        EXPECT_TRUE(grid.view.viewport()->rect().contains(grid.view.visualRect(grid.view.currentIndex())))
            << step.key;
    }
}

TEST(TwoColumnGridTest, TheScrollRangeFollowsRowsAddedAndRemoved)
{
    GridFixture grid(4);
    QScrollBar* bar = grid.view.verticalScrollBar();
    EXPECT_EQ(bar->maximum(), 0);
    grid.model.grow(16);
    // 4 + 16 = 20 cells make 10 rows. Removing 15 leaves 5 cells in 3 rows, 300 high, which needs
    // no scrolling.
    EXPECT_EQ(bar->maximum(), 10 * rowHeight - grid.view.viewport()->height());
    grid.model.shrink(15);
    EXPECT_EQ(bar->maximum(), 0) << "three rows fit in view";
}

} // namespace
