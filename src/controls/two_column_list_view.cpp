#include "controls/two_column_list_view.h"

TwoColumnListView::TwoColumnListView(int rowHeight, QWidget* parent) : QListView(parent), m_rowHeight(rowHeight)
{
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setGridSize(QSize(1, rowHeight));
}

void TwoColumnListView::resizeEvent(QResizeEvent* event)
{
    setGridSize(
        QSize((viewport()->width() - 1) / 2, m_rowHeight)); // the layout wraps a row that reaches the last pixel
    QListView::resizeEvent(event);
}
