#pragma once
#include <QListView>

// A wrapping list of cells two to a row that share the viewport's width, whatever its size
// (also when a scroll bar comes or goes).
class TwoColumnListView : public QListView {
public:
    explicit TwoColumnListView(int rowHeight, QWidget* parent = nullptr);

protected:
    // Receives the viewport's resize events.
    void resizeEvent(QResizeEvent* event) override;

private:
    int m_rowHeight;
};
