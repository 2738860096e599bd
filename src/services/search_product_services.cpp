/*
 * Reads products by page, keyword or barcode. Pages go through ProductService and are remembered
 * in LastInventory, which stands in when the web service does not answer; the keyword and barcode
 * searches share inventoriesWhere and have no such fallback.
 */
#include "services/search_product_services.h"

#include "common/locator.h"
#include "common/logging.h"
#include "services/api_v1/api_v1_service.h"
#include "services/last_inventory.h"
#include "services/product_service.h"

QCoro::Task<ProductList> SearchProductServices::allproduct(int page, QString after)
{
    std::optional<api::Reply> reply;
    try {
        reply = co_await ProductService().getProducts(page, std::move(after));
    } catch (const std::exception& error) {
        // Only an unanswered request may fall back on the remembered page. A refusal, or a page
        // never read before, passes the original exception on.
        const std::optional<ProductList> kept
            = api::isUnanswered(error) ? locator.get<LastInventory>().recall(page) : std::nullopt;
        if (!kept)
            throw;
        qCInfo(lcNet) << "no answer for the products, page" << page << "shown as read last";
        co_return *kept;
    }
    // Reading happens outside the try block, so a broken product is reported and not hidden behind
    // an older page.
    ProductList products = readInventories(reply->body);
    // Remembering comes after reading, so an unreadable reply cannot replace a good page.
    locator.get<LastInventory>().remember(page, products);
    co_return products;
}

QCoro::Task<ProductList> SearchProductServices::searchproduct(QString keyword)
{
    co_return co_await inventoriesWhere(QStringLiteral("keyword"), std::move(keyword));
}

QCoro::Task<ProductList> SearchProductServices::withBarcode(QString barcode)
{
    co_return co_await inventoriesWhere(QStringLiteral("barcode"), std::move(barcode));
}

QCoro::Task<ProductList> SearchProductServices::inventoriesWhere(QString name, QString value)
{
    const QString path = QStringLiteral("/inventory/me");
    ApiV1Service::QueryParameters query{{std::move(name), std::move(value)}};
    const api::Reply reply = co_await ApiV1Service().getRequest(path, std::move(query));
    co_return readInventories(reply.body);
}
