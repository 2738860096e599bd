#pragma once
#include <QModelIndex>
#include <QObject>
#include <QPoint>

class QAbstractItemView;
class QKeyEvent;

// The keyboard on a grid of product cards, beside the view's own arrows: Enter, Space and + pick one
// more unit of the current card, − one fewer, the menu key (or Shift+F10) opens the card's menu, and
// text typed on the grid goes on into `search`. The grid always has a current card while it has focus.
class ProductGridKeys : public QObject {
    Q_OBJECT
public:
    // Lives as long as `grid`.
    ProductGridKeys(QAbstractItemView* grid, QWidget* search);

Q_SIGNALS:
    void oneMore(const QModelIndex& index);
    void oneFewer(const QModelIndex& index);
    void menuRequested(const QModelIndex& index, const QPoint& globalPosition);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool _onKey(const QKeyEvent& key);
    void _ensureCurrent();

    QAbstractItemView* m_grid;
    QWidget* m_search;
};
