/*
 * Turns wheel, key and pinch input into zoom factors and left-button drags into scroll bar
 * movements. Every zoom change goes through setZoom, which limits it, and then applyZoom, which
 * derives fonts, row height and column widths from m_zoom. Fonts must be set before columns are
 * fitted, because the widths are measured with them. Input that is not used for zooming, panning
 * or leaving the table goes on to QTableView.
 */
#include "controls/zoomable_table_view.h"

#include <QGestureEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QNativeGestureEvent>
#include <QPinchGesture>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

namespace {
constexpr double minimumZoom = 0.5;
constexpr double maximumZoom = 3.0;
constexpr double zoomStep = 1.1;
constexpr double cellPointSize = 10.0;
constexpr double headingPointSize = 12.0;
constexpr int rowsMeasured = 200; // column widths follow the headings and these first rows
constexpr int cellPadding = 16;
} // namespace

ZoomableTableView::ZoomableTableView(QWidget* parent) : QTableView(parent)
{
    setShowGrid(true);
    setGridStyle(Qt::SolidLine);
    setWordWrap(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false); // arrows move between cells; Tab leaves the table
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setStyleSheet(QStringLiteral("QTableView { gridline-color: #000000; border: 1px solid #000000; }"
                                 "QHeaderView::section { border: 1px solid #000000; padding: 4px; }"));
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    viewport()->grabGesture(Qt::PinchGesture);
    viewport()->setCursor(Qt::OpenHandCursor);
    // Called directly because m_zoom already starts at 1.0, and setZoom(1.0) would return without
    // setting any fonts.
    applyZoom();
}

void ZoomableTableView::setModel(QAbstractItemModel* model)
{
    // The base class comes first, since fitColumns reads the model back through model().
    QTableView::setModel(model);
    if (model) {
        // A reset may bring other columns and texts, so the widths are measured again.
        connect(model, &QAbstractItemModel::modelReset, this, &ZoomableTableView::fitColumns);
        fitColumns();
    }
}

void ZoomableTableView::setZoom(double zoom)
{
    const double clamped = std::clamp(zoom, minimumZoom, maximumZoom);
    // Comparing after the clamp spares a useless layout at the limits: at 3.0 a step in asks for
    // 3.3, is cut to 3.0 and stops here.
    if (qFuzzyCompare(clamped, m_zoom))
        return;
    m_zoom = clamped;
    applyZoom();
}

void ZoomableTableView::applyZoom()
{
    QFont cells = font();
    cells.setPointSizeF(cellPointSize * m_zoom);
    setFont(cells);
    QFont heading = cells;
    heading.setBold(true);
    heading.setPointSizeF(headingPointSize * m_zoom);
    horizontalHeader()->setFont(heading);
    // Row height follows the zoomed font, plus a fixed 10 pixels that do not scale.
    verticalHeader()->setDefaultSectionSize(QFontMetrics(cells).height() + 10);
    fitColumns();
}

void ZoomableTableView::fitColumns()
{
    if (!model())
        return;
    const QFontMetrics cellMetrics(font());
    const QFontMetrics headingMetrics(horizontalHeader()->font());
    const int rows = std::min(model()->rowCount(), rowsMeasured);
    for (int column = 0; column < model()->columnCount(); ++column) {
        // The heading sets the least width and a measured cell can only widen it: a heading of 80
        // pixels over a widest cell of 120 gives 120, and 136 with the padding.
        int width = headingMetrics.horizontalAdvance(model()->headerData(column, Qt::Horizontal).toString());
        for (int row = 0; row < rows; ++row)
            width = std::max(width, cellMetrics.horizontalAdvance(model()->index(row, column).data().toString()));
        setColumnWidth(column, width + cellPadding);
    }
}

bool ZoomableTableView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Gesture) {
        auto* gestures = static_cast<QGestureEvent*>(event);
        if (auto* pinch = static_cast<QPinchGesture*>(gestures->gesture(Qt::PinchGesture))) {
            // scaleFactor is the change since the previous pinch event, not since the start, so
            // multiplying it into the zoom each time adds up correctly.
            if (pinch->changeFlags() & QPinchGesture::ScaleFactorChanged)
                zoomBy(pinch->scaleFactor());
            gestures->accept(pinch);
            return true;
        }
    }
    if (event->type() == QEvent::NativeGesture) {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            // The native value is an increment around zero: 0.05 means a factor of 1.05.
            zoomBy(1.0 + gesture->value());
            return true;
        }
    }
    return QTableView::viewportEvent(event);
}

void ZoomableTableView::wheelEvent(QWheelEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        // Only the sign counts, so each event is one step of 1.1 however far the wheel turned; a
        // purely sideways turn changes nothing.
        const int steps = event->angleDelta().y();
        if (steps != 0)
            zoomBy(steps > 0 ? zoomStep : 1.0 / zoomStep);
        // Accepted even without a step, so a wheel turn with Ctrl held never scrolls the table.
        event->accept();
        return;
    }
    QTableView::wheelEvent(event);
}

void ZoomableTableView::keyPressEvent(QKeyEvent* event)
{
    const bool control = event->modifiers() & Qt::ControlModifier;
    // Ctrl with the equals key counts too, as many keyboards have plus on that key and would
    // otherwise need Shift.
    if (event->matches(QKeySequence::ZoomIn)
        || (control && (event->key() == Qt::Key_Plus || event->key() == Qt::Key_Equal))) {
        zoomBy(zoomStep);
        return;
    }
    if (event->matches(QKeySequence::ZoomOut) || (control && event->key() == Qt::Key_Minus)) {
        zoomBy(1.0 / zoomStep);
        return;
    }
    // Qt's own focus handling skips Tab when Ctrl is held, so the focus is moved by hand; plain
    // Tab is left to the base class.
    if (control && (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)) {
        // Shift+Tab usually arrives as Backtab, but Tab with the Shift modifier is taken as
        // backwards as well.
        const bool backwards = event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
        focusNextPrevChild(!backwards);
        return;
    }
    QTableView::keyPressEvent(event);
}

void ZoomableTableView::mousePressEvent(QMouseEvent* event)
{
    // The left button is kept for dragging and does not reach the base class, so a left click does
    // not choose a current cell.
    if (event->button() == Qt::LeftButton) {
        m_dragging = true;
        m_dragFrom = event->position().toPoint();
        viewport()->setCursor(Qt::ClosedHandCursor);
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

void ZoomableTableView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging) {
        const QPoint now = event->position().toPoint();
        const QPoint moved = now - m_dragFrom;
        // Each move is measured from the last one, not from the press. Dragging from x = 100 to x
        // = 90 gives -10 and raises the scroll value by 10, so the content follows the pointer.
        m_dragFrom = now;
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - moved.x());
        verticalScrollBar()->setValue(verticalScrollBar()->value() - moved.y());
        event->accept();
        return;
    }
    QTableView::mouseMoveEvent(event);
}

void ZoomableTableView::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing another button during a drag does not end it.
    if (m_dragging && event->button() == Qt::LeftButton) {
        m_dragging = false;
        viewport()->setCursor(Qt::OpenHandCursor);
        event->accept();
        return;
    }
    QTableView::mouseReleaseEvent(event);
}

#include "moc_zoomable_table_view.cpp"
