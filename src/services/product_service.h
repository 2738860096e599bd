#pragma once
#include "common/action_key.h"
#include "models/input/product_form_input.h"
#include "models/product.h"
#include "services/api_v1/reply.h"

#include <qcoro/qcorotask.h>

// The inventory endpoints. A failed request throws api::RequestFailure after the error hook's notice.
class ProductService {
public:
    static constexpr int pageSize = 20;

    // GET "/inventory/me?page=&limit=20"; the reply's "inventories". `after`, the id of the last
    // product of the page before, lets the server find the page by key rather than by counting.
    QCoro::Task<api::Reply> getProducts(int page, QString after = {});
    // Every product of the shop, 100 a request, page after page until a page is not full.
    QCoro::Task<ProductList> getAllProducts();
    // GET "/inventory/" + id; the reply's "inventory".
    QCoro::Task<api::Reply> getProduct(QString id);
    // POST "/inventory/new" with the multipart form. Throws PictureUnreadable before sending.
    // `key` when the request retries an earlier one, as for the update.
    QCoro::Task<api::Reply> createProduct(ProductFormInput form, std::optional<api::ActionKey> key = std::nullopt);
    // PUT "/update/inventory/" + the form's id with the multipart form.
    QCoro::Task<api::Reply> updateProduct(ProductFormInput form, std::optional<api::ActionKey> key = std::nullopt);
    // DELETE "/del/inventory/" + the product's id.
    QCoro::Task<api::Reply> deleteProduct(ProductRef product);
};
