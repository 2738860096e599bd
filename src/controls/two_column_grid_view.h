#pragma once
#include <QAbstractItemView>

// Cells of one height two to a row, sharing the viewport's width whatever its size (also when a
// scroll bar comes or goes). Laying out costs nothing per row and painting touches only the rows in
// view, so a grid of a hundred thousand cells scrolls and grows as fast as one of twenty.
class TwoColumnGridView : public QAbstractItemView {
public:
    explicit TwoColumnGridView(int rowHeight, QWidget* parent = nullptr);

    // The size of every cell.
    QSize cellSize() const;

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;
    void setModel(QAbstractItemModel* model) override;

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex& index) const override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void reset() override;

private:
    int count() const;
    int rowOfPoint(int y) const;
    QRect cellRect(int item) const; // in the viewport
    // The items whose cells meet `area` (viewport coordinates), first and last; empty when none.
    std::pair<int, int> itemsIn(const QRect& area) const;

    int m_rowHeight;
};
