#pragma once
#include <QAccessibleWidget>
#include <vector>

class ProductGridView;

// The product grid as a screen reader finds it: a list named as the grid, one entry per card named by
// its product. A card describes its figures and, once picked, its count; it is checked while picked (the
// tick). Its actions are those of its parts: press (a tap on the card), increase (+) and decrease (−)
// while the card shows its count, and show menu (the card's menu).
class ProductGridAccessible : public QAccessibleWidget {
public:
    explicit ProductGridAccessible(ProductGridView* grid);
    ~ProductGridAccessible() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

private:
    ProductGridView* grid() const;

    mutable std::vector<QAccessible::Id> m_cards; // by row; 0 where none was asked for yet
};
