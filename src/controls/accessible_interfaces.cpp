/*
 * Hands Qt's accessibility layer one factory that chooses an interface by the object's type.
 */
#include "controls/accessible_interfaces.h"

#include "controls/labelled_combo_box_accessible.h"
#include "controls/product_grid_accessible.h"
#include "controls/product_grid_view.h"

#include <QComboBox>

namespace {

QAccessibleInterface* ourInterface(const QString&, QObject* object)
{
    if (auto* grid = qobject_cast<ProductGridView*>(object))
        return new ProductGridAccessible(grid);
    // An editable box falls through to null, which leaves it to the other factories and Qt's own
    // interfaces.
    if (auto* box = qobject_cast<QComboBox*>(object); box && !box->isEditable())
        return new LabelledComboBoxAccessible(box);
    return nullptr;
}

} // namespace

void installAccessibleInterfaces()
{
    QAccessible::installFactory(&ourInterface);
}
