#pragma once
#include "common/action_key.h"
#include "models/input/product_form_input.h"
#include "models/product.h"
#include "state/cubit.h"

#include <QString>
#include <qcoro/qcorotask.h>
#include <variant>

struct ProductInitial {};
struct ProductLoading {};
struct ProductsListRender {
    ProductList products;
};
struct ProductCreated {};
struct ProductsError {
    QString message;
};
struct gstincludeoptionenable {};

using ProductState = std::variant<ProductInitial, ProductLoading, ProductsListRender, ProductCreated, ProductsError,
                                  gstincludeoptionenable>;

// Runs the product requests of a screen and publishes their outcome. Every operation catches its
// failures (the HTTP client has shown its notice; a form that cannot be sent shows one of its own),
// so callers may start one without awaiting it.
class ProductCubit : public Cubit<ProductState> {
public:
    ProductCubit() : Cubit(ProductInitial{}) {}

    // Loading, then one page of products or the error.
    QCoro::Task<> getProducts(int page);
    // Creates the product when the form has no id, updates it otherwise. Sending the same form
    // again after a failure is a retry of the same save: the server stores it at most once.
    QCoro::Task<> createProduct(ProductFormInput form);
    // Deletes the product, then reads `page` again.
    QCoro::Task<> deleteProduct(ProductRef product, int page);
    // The editor's signal that it opened.
    void gst() { publish(gstincludeoptionenable{}); }

private:
    QCoro::Task<> _loadProducts(int page);
    QCoro::Task<> _saveProduct(ProductFormInput form);
    QCoro::Task<> _deleteProduct(ProductRef product);

    api::RetryKey m_saveKey;
};
