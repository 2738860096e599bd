/*
 * Creates products through the client's own service and reads them back from the inventory list,
 * so a test works with what the server lists, not with the form it sent.
 */
#include "support/core/shop_products.h"

#include "models/input/product_form_input.h"
#include "services/api_v1/api_v1_service.h"
#include "services/product_service.h"
#include "support/core/await_task.h"

#include <gtest/gtest.h>

ProductRef addProductOnServer(const QString& name, const QString& sellingPrice, const QString& purchasePrice)
{
    ProductFormInput form;
    form.name = name;
    form.sellingPrice = sellingPrice;
    form.purchasePrice = purchasePrice;
    form.quantity = "100";
    awaitTask(ProductService().createProduct(form));
    return productOnServer(name);
}

ProductRef productOnServer(const QString& name)
{
    for (const ProductRef& product : readInventories(awaitTask(ApiV1Service().getRequest("/inventory/me")).body))
        if (product->name == name)
            return product;
    // This failure does not stop the test, so an empty product is returned for callers to
    // dereference.
    ADD_FAILURE() << "no product " << name.toStdString();
    return std::make_shared<Product>();
}
