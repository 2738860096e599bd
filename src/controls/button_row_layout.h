#pragma once
#include <QLayout>
#include <QList>

// Buttons side by side and centred, each at its preferred width where the row has room. Where it has
// not, the buttons narrow together towards the width their text needs, and when even that does not
// fit they go on as many centred rows as they need. A button's preferred width is its minimum width
// when added (a main button's 300), or what its text needs when that is more.
class ButtonRowLayout : public QLayout {
public:
    explicit ButtonRowLayout(int spacing = 12);
    ~ButtonRowLayout() override;

    // Adds `button`; from now on the layout sets its width.
    void addButton(QWidget* button);

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override { return int(m_items.size()); }

    Qt::Orientations expandingDirections() const override { return {}; }
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;

private:
    struct Item {
        QLayoutItem* item;
        int preferredWidth; // at least: what its text needs
    };
    int _leastWidth(const Item& item) const;
    int _preferredWidth(const Item& item) const;
    // Each shown item's place in a row of `width` starting at the origin.
    QList<QRect> _arrange(int width) const;

    QList<Item> m_items;
};
