#pragma once
#include "models/product.h"

#include <QAbstractListModel>
#include <functional>

// The products of the product grid, in order, plus a "loading" cell while a page is read.
class ProductGridModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { ProductRole = Qt::UserRole + 1, CountRole, LoadingRole };

    // `pickedCount` gives a product's picked units (the card's count).
    explicit ProductGridModel(std::function<int(const Product&)> pickedCount, QObject* parent = nullptr);

    const ProductList& products() const { return m_products; }
    ProductRef productAt(const QModelIndex& index) const;
    // The product a cell of this model shows, read through its index alone; null for the loading cell.
    static const Product* productOf(const QModelIndex& index)
    {
        return static_cast<const Product*>(index.data(ProductRole).value<const void*>());
    }

    void append(const ProductList& products);
    void replace(ProductList products);
    // Removes every cell showing this object.
    void remove(const ProductRef& product);
    void setLoading(bool loading);
    bool isLoading() const { return m_loading; }
    // Redraws every cell.
    void refresh();

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    ProductList m_products;
    std::function<int(const Product&)> m_pickedCount;
    bool m_loading = false;
};
