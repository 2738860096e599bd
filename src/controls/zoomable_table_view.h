#pragma once
#include <QPoint>
#include <QTableView>

// A bordered table with bold, larger headings that pans and zooms: scroll bars, or drag the table with
// the mouse, to pan; Ctrl+wheel, Ctrl+plus and Ctrl+minus, or a pinch, to zoom. Column widths follow the
// headings and the first rows only, so a long table opens as fast as a short one. Arrows move between
// cells; Tab and Ctrl+Tab (with Shift, backwards) leave the table for the next control.
class ZoomableTableView : public QTableView {
    Q_OBJECT
public:
    explicit ZoomableTableView(QWidget* parent = nullptr);

    double zoom() const { return m_zoom; }
    // Clamped to 0.5 .. 3.
    void setZoom(double zoom);
    void zoomBy(double factor) { setZoom(m_zoom * factor); }
    // Sizes the columns for the headings and the first rows at the present zoom.
    void fitColumns();

    void setModel(QAbstractItemModel* model) override;

protected:
    bool viewportEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void applyZoom();

    double m_zoom = 1.0;
    bool m_dragging = false;
    QPoint m_dragFrom;
};
