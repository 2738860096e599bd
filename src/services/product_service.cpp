/*
 * Carries the inventory requests for listing, reading and changing products. Single pages and
 * single products come back as raw replies, while getAllProducts follows the pages itself and
 * returns the products read. pageQuery builds the paging parameters for both ways of listing.
 * Creating and updating send the form as multipart data in place of a JSON body.
 */
#include "services/product_service.h"

#include "services/api_v1/api_v1_service.h"

// Paths are built before co_await: GCC 12 miscompiles string literals inside a co_await expression.

namespace {

ApiV1Service::QueryParameters pageQuery(int page, int limit, const QString& after)
{
    ApiV1Service::QueryParameters query{{QStringLiteral("page"), QString::number(page)},
                                        {QStringLiteral("limit"), QString::number(limit)}};
    // The first page has no product before it, so the parameter is left out instead of being sent
    // empty.
    if (!after.isEmpty())
        query.push_back({QStringLiteral("after"), after});
    return query;
}

} // namespace

QCoro::Task<api::Reply> ProductService::getProducts(int page, QString after)
{
    const QString path = QStringLiteral("/inventory/me");
    ApiV1Service::QueryParameters query = pageQuery(page, pageSize, after);
    co_return co_await ApiV1Service().getRequest(path, std::move(query));
}

QCoro::Task<ProductList> ProductService::getAllProducts()
{
    // This must not exceed what the web service sends in a page: a full page would then look short
    // and the loop would stop after it.
    constexpr int fullPage = 100; // the most the web service sends a page
    const QString path = QStringLiteral("/inventory/me");
    ProductList all;
    for (int page = 1;; ++page) {
        // The last product read so far marks where the next page begins; the first request has
        // none.
        ApiV1Service::QueryParameters query = pageQuery(page, fullPage, all.empty() ? QString() : all.back()->id.value_or(QString()));
        const api::Reply reply = co_await ApiV1Service().getRequest(path, std::move(query));
        const ProductList products = readInventories(reply.body);
        all.insert(all.end(), products.begin(), products.end());
        // A short page is the last one. 250 products take three requests, and 200 also take three,
        // the third coming back empty.
        if (int(products.size()) < fullPage)
            break;
    }
    co_return all;
}

QCoro::Task<api::Reply> ProductService::getProduct(QString id)
{
    const QString path = QStringLiteral("/inventory/") + api::pathSegment(id);
    co_return co_await ApiV1Service().getRequest(path);
}

QCoro::Task<api::Reply> ProductService::createProduct(ProductFormInput form, std::optional<api::ActionKey> key)
{
    const QString path = QStringLiteral("/inventory/new");
    // The form is encoded before the request starts, so a failure to build it sends nothing.
    api::FormData body = form.toFormData();
    co_return co_await ApiV1Service().postRequest(path, std::nullopt, std::move(body), std::move(key));
}

QCoro::Task<api::Reply> ProductService::updateProduct(ProductFormInput form, std::optional<api::ActionKey> key)
{
    const QString path = QStringLiteral("/update/inventory/") + api::pathSegment(form.id.value_or(QString()));
    api::FormData body = form.toFormData();
    co_return co_await ApiV1Service().putRequest(path, std::nullopt, std::move(body), std::move(key));
}

QCoro::Task<api::Reply> ProductService::deleteProduct(ProductRef product)
{
    // `product` is dereferenced without a test, so the caller must pass one that is set.
    const QString path = QStringLiteral("/del/inventory/") + api::pathSegment(product->id.value_or(QString()));
    co_return co_await ApiV1Service().deleteRequest(path);
}
