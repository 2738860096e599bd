#pragma once
// Drives the product grid the way a user does: clicks on a card's parts, its menu, the search box.
#include "controls/product_card_horizontal.h"
#include "controls/product_grid_view.h"
#include "pages/search_product_list_screen.h"
#include "support/ui/find_widget.h"
#include "support/ui/test_window.h"

#include <QLineEdit>

#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

class ProductGridDriver {
public:
    explicit ProductGridDriver(SearchProductListScreen* screen) : m_screen(screen) {}

    int rowOf(const QString& name) const
    {
        const ProductList& shown = m_screen->shownProducts();
        for (int row = 0; row < int(shown.size()); ++row)
            if (shown[row]->name == name)
                return row;
        return -1;
    }
    ProductRef product(const QString& name) const
    {
        const int row = rowOf(name);
        return row < 0 ? nullptr : m_screen->shownProducts()[row];
    }
    QStringList names() const
    {
        QStringList names;
        for (const ProductRef& p : m_screen->shownProducts())
            names << p->name.value_or(QString());
        return names;
    }

    // Clicks the part of the named product's card that `part` picks out of its cell.
    bool click(const QString& name, QRect (*part)(const QRect&)) const
    {
        ProductGridView* grid = m_screen->grid();
        const QModelIndex index = grid->model()->index(rowOf(name), 0);
        if (!index.isValid())
            return false;
        grid->scrollTo(index);
        QCoreApplication::processEvents();
        const QRect cell = grid->visualRect(index);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, part(cell).center());
        return true;
    }
    bool tap(const QString& name) const { return click(name, &ProductCardHorizontal::pictureRect); }
    bool plus(const QString& name) const { return click(name, &ProductCardHorizontal::plusRect); }
    bool minus(const QString& name) const { return click(name, &ProductCardHorizontal::minusRect); }

    // Opens the named product's card menu; its entry buttons are named by their titles.
    QMenu* openMenu(const QString& name) const
    {
        if (!click(name, &ProductCardHorizontal::menuRect))
            return nullptr;
        QMenu* menu = nullptr; // the open one: a closed menu waits for its deferred deletion
        for (QMenu* candidate : m_screen->findChildren<QMenu*>(QStringLiteral("productCardMenu")))
            if (candidate->isVisible())
                menu = candidate;
        return menu;
    }

    // Opens the card's menu and clicks "Edit" or "Delete".
    bool chooseFromMenu(const QString& name, const QString& entry) const
    {
        QMenu* menu = openMenu(name);
        auto* button = menu ? findByAccessibleName<QPushButton>(entry, menu) : nullptr;
        if (!button)
            return false;
        QTest::mouseClick(button, Qt::LeftButton);
        return true;
    }

    void scrollToEnd() const
    {
        QScrollBar* bar = m_screen->grid()->verticalScrollBar();
        bar->setValue(bar->minimum()); // a bar already at the end would not move
        bar->setValue(bar->maximum());
    }

    void typeSearch(const QString& text) const
    {
        auto* box = findByAccessibleName<QLineEdit>(QStringLiteral("Search"), m_screen);
        QTest::keyClicks(box, text);
    }

private:
    SearchProductListScreen* m_screen;
};
