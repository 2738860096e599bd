/*
 * Builds the input for document tests in memory: product lines are made one at a time, gathered
 * into an order, and paired with a fixed seller. Products and line lists are held by shared
 * pointers, so copies of a line refer to the same product.
 */
#pragma once
// Bills and sellers for the document tests.
#include "models/input/order_input.h"
#include "models/user.h"

#include <QString>
#include <memory>

// A product with GST when `igst` is given: base price and IGST texts as the web service keeps them.
inline OrderItemInput billLine(const QString& name, int quantity, double sellingPrice,
                               const QString& baseSellingPrice = QString(), const QString& igst = QString())
{
    auto product = std::make_shared<Product>();
    product->name = name;
    product->sellingPrice = sellingPrice;
    product->purchasePrice = sellingPrice;
    // Without an IGST text the three GST fields stay at their defaults. With one, the rate is 18
    // and the sale and purchase sides get equal values.
    if (!igst.isEmpty()) {
        product->GSTRate = QStringLiteral("18");
        product->baseSellingPrice = product->basePurchasePrice = baseSellingPrice;
        product->saleIGST = product->purchaseIGST = igst;
    }
    return {quantity, product};
}

inline OrderInputRef billOf(std::vector<OrderItemInput> lines)
{
    auto bill = std::make_shared<OrderInput>();
    bill->orderItems = std::make_shared<std::vector<OrderItemInput>>(std::move(lines));
    return bill;
}

inline User sellerShop()
{
    User seller;
    seller.businessName = QStringLiteral("Sharma Store");
    seller.email = QStringLiteral("owner@shop.in");
    seller.phoneNumber = 9876543210;
    seller.gstIN = QStringLiteral("27abcde1234f1z5");
    // Ordered JSON keeps the keys as inserted, from locality to country.
    seller.address = nlohmann::ordered_json{
        {"locality", "Andheri"}, {"city", "Mumbai"}, {"state", "Maharashtra"}, {"country", "India"}};
    return seller;
}
