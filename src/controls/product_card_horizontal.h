#pragma once
#include "models/order_type.h"

#include <QCache>
#include <QImage>
#include <QStyledItemDelegate>

class ProductGridModel;
struct Product;

// Draws a product of the grid as a card (picture, name, stock and price rows, the picked count
// with plus and minus in selection mode, a menu button) and turns clicks into card actions.
class ProductCardHorizontal : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int cellHeight = 250;

    ProductCardHorizontal(bool selectionMode, OrderType orderType, QObject* parent = nullptr);

    // Where the parts of a card lie inside its grid cell.
    static QRect cardRect(const QRect& cell);
    static QRect pictureRect(const QRect& cell);
    static QRect menuRect(const QRect& cell);
    static QRect plusRect(const QRect& cell);
    static QRect minusRect(const QRect& cell);
    static QRect badgeRect(const QRect& cell);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // The label/value rows of a card, in order.
    static QList<QPair<QString, QString>> rowsOf(const Product& product);
    // Whether cards are picked (a tick, and + and − with the count once picked).
    bool selectionMode() const { return m_selectionMode; }
    bool showsCounter(int count) const { return m_selectionMode && count >= 1; }

Q_SIGNALS:
    void tapped(const QModelIndex& index, int count);
    void plusPressed(const QModelIndex& index);
    void minusPressed(const QModelIndex& index);
    void menuRequested(const QModelIndex& index, const QPoint& globalPosition);

private:
    void paintCard(QPainter* painter, const QRect& cell, const Product& product, int count) const;
    // The picture scaled and cropped to fill `size`, made once per picture and size: scaling
    // every card at every frame would cost a frame's time on its own.
    QImage filled(const QImage& image, const QSize& size) const;

    bool m_selectionMode;
    OrderType m_orderType;
    QImage m_placeholder;
    mutable QCache<QString, QImage> m_filled{400}; // one entry per picture and size
};
