#include "services/search_product_services.h"

#include "services/api_v1/api_v1_service.h"
#include "services/product_service.h"

QCoro::Task<ProductList> SearchProductServices::allproduct(int page)
{
    const api::Reply reply = co_await ProductService().getProducts(page);
    co_return readInventories(reply.body);
}

QCoro::Task<ProductList> SearchProductServices::searchproduct(QString keyword)
{
    const QString path = QStringLiteral("/inventory/me");
    ApiV1Service::QueryParameters query{{QStringLiteral("keyword"), keyword}};
    const api::Reply reply = co_await ApiV1Service().getRequest(path, std::move(query));
    co_return readInventories(reply.body);
}
