#pragma once
#include "models/product.h"

#include <QString>
#include <qcoro/qcorotask.h>

// Product pages and keyword search for the product list. A failed request throws api::RequestFailure
// (after the error hook's notice); a broken product throws models::ReadError. No status is tested.
class SearchProductServices {
public:
    // GET "/inventory/me?page=&limit=20" (and `after`, the last product id of the page before); when
    // no answer comes, the page as read last in this run.
    QCoro::Task<ProductList> allproduct(int page, QString after = {});
    // GET "/inventory/me?keyword=".
    QCoro::Task<ProductList> searchproduct(QString keyword);
    // GET "/inventory/me?barcode=": the shop's products with exactly this barcode.
    QCoro::Task<ProductList> withBarcode(QString barcode);

private:
    // GET "/inventory/me" with the one query parameter `name`=`value`.
    QCoro::Task<ProductList> inventoriesWhere(QString name, QString value);
};
