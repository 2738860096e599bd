#pragma once
#include <QListView>
#include <QPersistentModelIndex>
#include <QTimer>

// A list whose rows are tapped (a click, Enter or Space on the current row) and long-pressed (the
// left button held for half a second, a right click, the context-menu key). A held press is no tap.
class LongPressListView : public QListView {
    Q_OBJECT
public:
    static constexpr int holdMilliseconds = 500;

    explicit LongPressListView(QWidget* parent = nullptr);

Q_SIGNALS:
    void tapped(const QModelIndex& index);
    void longPressed(const QModelIndex& index);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void pressRow(const QModelIndex& index);

    QTimer m_hold;
    QPersistentModelIndex m_pressed;
    QPoint m_pressPoint;
    bool m_held = false;
};
