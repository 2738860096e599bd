/*
 * Presents the grid to assistive technology as a list whose entries are built on demand. The list
 * makes a card interface the first time a row is asked for, registers it with QAccessible and
 * keeps its id by row in m_cards until the row no longer matches or the list goes. A card stores
 * no product data: it holds a persistent index and reads texts, state and place through the model,
 * the view and the delegate at each question. Its actions are emitted as the delegate's own
 * signals.
 */
#include "controls/product_grid_accessible.h"

#include "controls/product_card_horizontal.h"
#include "controls/product_grid_model.h"
#include "controls/product_grid_view.h"
#include "models/product.h"

#include <QPersistentModelIndex>
#include <QPointer>

namespace {

// One card of the grid; it reads the card's product, count and parts when asked.
class ProductCardAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    ProductCardAccessible(ProductGridView* grid, const QModelIndex& index) : m_grid(grid), m_index(index) {}

    // Gives -1 once the row has been removed, which is how child() notices that a card is stale.
    int row() const { return m_index.row(); }

    bool isValid() const override { return m_grid && m_index.isValid(); }
    // The delegate paints the card, so no QObject stands behind it and QAccessible knows it only
    // by the id registered in child().
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_grid ? m_grid->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_grid.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    void setText(QAccessible::Text, const QString&) override {}

    QString text(QAccessible::Text kind) const override
    {
        if (!isValid())
            return {};
        if (kind == QAccessible::Name)
            return m_index.data(Qt::AccessibleTextRole).toString();
        // The loading cell has no product, and so no description.
        if (kind != QAccessible::Description || !ProductGridModel::productOf(m_index))
            return {};
        QStringList parts;
        for (const auto& [label, value] : ProductCardHorizontal::rowsOf(*ProductGridModel::productOf(m_index)))
            parts << label + QStringLiteral(": ") + value;
        if (cards() && cards()->showsCounter(count()))
            parts << QStringLiteral("Picked: %1").arg(count());
        return parts.join(QStringLiteral(", "));
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        // visualRect() is in viewport coordinates, while screen readers expect screen coordinates,
        // hence the mapping.
        const QRect cell = m_grid->visualRect(m_index);
        return QRect(m_grid->viewport()->mapToGlobal(cell.topLeft()), cell.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid())
            return state;
        state.focusable = true;
        state.focused = m_grid->hasFocus() && m_index == m_grid->currentIndex();
        state.checkable = cards() && cards()->selectionMode();
        state.checked = cards() && cards()->showsCounter(count());
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // With two base classes the action part lies at its own address inside the object, so the
        // cast has to come before the pointer becomes void*.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override
    {
        if (!isValid() || !cards() || !ProductGridModel::productOf(m_index))
            return {};
        QStringList names{pressAction()};
        if (cards()->showsCounter(count()))
            names << increaseAction() << decreaseAction();
        names << showMenuAction();
        return names;
    }

    QString localizedActionDescription(const QString& action) const override
    {
        if (action == pressAction())
            return cards() && cards()->selectionMode() ? QStringLiteral("Pick or drop") : QStringLiteral("Tap");
        if (action == increaseAction())
            return QStringLiteral("One more");
        if (action == decreaseAction())
            return QStringLiteral("One fewer");
        if (action == showMenuAction())
            return QStringLiteral("Edit or delete");
        return {};
    }

    void doAction(const QString& action) override
    {
        // Asking actionNames() refuses unknown names, and plus or minus while no counter shows. It
        // also guarantees a live grid, a delegate and a product for the lines below.
        if (!actionNames().contains(action))
            return;
        ProductCardHorizontal* parts = cards();
        // A local copy, so the signal's argument stays alive even if a handler changes the model
        // and this card is deleted meanwhile.
        const QModelIndex index = m_index;
        if (action == pressAction()) {
            Q_EMIT parts->tapped(index, count());
        } else if (action == increaseAction()) {
            Q_EMIT parts->plusPressed(index);
        } else if (action == decreaseAction()) {
            Q_EMIT parts->minusPressed(index);
        } else {
            // The card has no widget for its menu, so the place is worked out from the cell's
            // rectangle, as the delegate defines it.
            const QRect menu = ProductCardHorizontal::menuRect(m_grid->visualRect(index));
            Q_EMIT parts->menuRequested(index, m_grid->viewport()->mapToGlobal(menu.center()));
        }
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    ProductCardHorizontal* cards() const
    {
        // Null when the grid is gone or has another kind of delegate; callers check for it.
        return m_grid ? qobject_cast<ProductCardHorizontal*>(m_grid->itemDelegate()) : nullptr;
    }
    int count() const { return m_index.data(ProductGridModel::CountRole).toInt(); }

    QPointer<ProductGridView> m_grid;
    // Follows the product's row through insertions and removals, and turns invalid when that row
    // goes.
    QPersistentModelIndex m_index;
};

} // namespace

ProductGridAccessible::ProductGridAccessible(ProductGridView* grid) : QAccessibleWidget(grid, QAccessible::List)
{}

ProductGridAccessible::~ProductGridAccessible()
{
    // Slots never asked for hold 0, and QAccessible may already have dropped an id, so both are
    // checked before deleting.
    for (const QAccessible::Id id : m_cards)
        if (id && QAccessible::accessibleInterface(id))
            QAccessible::deleteAccessibleInterface(id);
}

ProductGridView* ProductGridAccessible::grid() const
{
    // The constructor takes nothing but a ProductGridView, so the cast holds.
    return static_cast<ProductGridView*>(widget());
}

int ProductGridAccessible::childCount() const
{
    return grid()->model() ? grid()->model()->rowCount() : 0;
}

// Returns the cached card only while it still stands at the row asked for. If row 2 of five is
// removed, the card in slot 3 reports row 2, so child(3) deletes it and registers a new one; the
// card in slot 2 reports -1 and is replaced likewise.
QAccessibleInterface* ProductGridAccessible::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    if (size_t(index) >= m_cards.size())
        m_cards.resize(size_t(index) + 1, 0);
    // Taken after the resize, which may move the ids elsewhere in memory.
    QAccessible::Id& id = m_cards[size_t(index)];
    auto* card = id ? static_cast<ProductCardAccessible*>(QAccessible::accessibleInterface(id)) : nullptr;
    if (card && card->row() == index)
        return card;
    if (card)
        QAccessible::deleteAccessibleInterface(id); // its row moved or went
    card = new ProductCardAccessible(grid(), grid()->model()->index(index, 0));
    id = QAccessible::registerAccessibleInterface(card);
    return card;
}

int ProductGridAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    // A null pointer or an interface of another class fails the cast and yields -1.
    const auto* card = dynamic_cast<const ProductCardAccessible*>(child);
    return card && card->isValid() ? card->row() : -1;
}

QAccessibleInterface* ProductGridAccessible::childAt(int x, int y) const
{
    const QModelIndex index = grid()->indexAt(grid()->viewport()->mapFromGlobal(QPoint(x, y)));
    return index.isValid() ? child(index.row()) : nullptr;
}

QAccessibleInterface* ProductGridAccessible::focusChild() const
{
    const QModelIndex current = grid()->currentIndex();
    return grid()->hasFocus() && current.isValid() ? child(current.row()) : nullptr;
}
