/*
 * Keeps the products in a vector and shows them as rows, with one extra row at the end while
 * loading. Changes to the rows are wrapped in the matching begin and end calls, which views and
 * persistent indexes rely on. Counts are not stored but asked from the callback at each read, so
 * refresh() is needed when they change.
 */
#include "controls/product_grid_model.h"

#include <algorithm>

ProductGridModel::ProductGridModel(std::function<int(const Product&)> pickedCount, QObject* parent)
    : QAbstractListModel(parent)
    , m_pickedCount(std::move(pickedCount))
{}

ProductRef ProductGridModel::productAt(const QModelIndex& index) const
{
    const int row = index.row();
    // The loading row equals the vector's size and an invalid index has row -1; both give null.
    return row >= 0 && row < int(m_products.size()) ? m_products[row] : nullptr;
}

void ProductGridModel::append(const ProductList& products)
{
    if (products.empty())
        return;
    const int first = int(m_products.size());
    // The last row is inclusive: 3 products added to 4 take rows 4 to 6, and a loading row moves
    // from 4 to 7.
    beginInsertRows({}, first, first + int(products.size()) - 1);
    m_products.insert(m_products.end(), products.begin(), products.end());
    endInsertRows();
}

void ProductGridModel::replace(ProductList products)
{
    beginResetModel();
    m_products = std::move(products);
    endResetModel();
}

void ProductGridModel::remove(const ProductRef& product)
{
    // Runs backwards so that erasing a row does not shift those still to be compared.
    for (int row = int(m_products.size()) - 1; row >= 0; --row) {
        if (m_products[row] != product)
            continue;
        beginRemoveRows({}, row, row);
        m_products.erase(m_products.begin() + row);
        endRemoveRows();
    }
}

void ProductGridModel::setLoading(bool loading)
{
    // A repeated call would otherwise announce a row that does not come or go.
    if (loading == m_loading)
        return;
    const int row = int(m_products.size());
    if (loading) {
        beginInsertRows({}, row, row);
        // rowCount() reads this flag, so it changes between the begin and end calls.
        m_loading = true;
        endInsertRows();
    } else {
        beginRemoveRows({}, row, row);
        m_loading = false;
        endRemoveRows();
    }
}

void ProductGridModel::refresh()
{
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0), index(rowCount() - 1));
}

int ProductGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_products.size()) + (m_loading ? 1 : 0);
}

QVariant ProductGridModel::data(const QModelIndex& index, int role) const
{
    const ProductRef product = productAt(index);
    if (role == LoadingRole)
        return !product;
    if (!product)
        return role == Qt::DisplayRole ? QVariant(QStringLiteral("loading")) : QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return product->name.value_or(QString());
    case ProductRole:
        // A bare pointer without ownership; it is good only while something, such as m_products,
        // still holds the product.
        return QVariant::fromValue(static_cast<const void*>(product.get()));
    case CountRole:
        return m_pickedCount(*product);
    default:
        return {};
    }
}

#include "moc_product_grid_model.cpp"
