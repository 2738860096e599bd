/*
 * Builds products, parties and bills in memory. Figures holds prices and tax texts under names, so
 * a case sets just those it needs through designated initialisers; product() copies them into a
 * Product, bill() wraps the lines, and twoLineBill() combines both into a ready example.
 */
#pragma once
#include "models/input/order_input.h"
#include "models/party.h"

#include <memory>
#include <vector>

// Bills and their products for tests, with the figures a case needs and "null" elsewhere.
namespace test_bills {

struct Figures {
    double sellingPrice = 0;
    double purchasePrice = 0;
    QString GSTRate = "null";
    QString baseSellingPrice = "null";
    QString saleCGST = "null"; // also saleSGST
    QString saleIGST = "null";
    QString basePurchasePrice = "null";
    QString purchaseIGST = "null";
};

inline ProductRef product(const QString& id, const Figures& figures)
{
    auto made = std::make_shared<Product>();
    made->id = id;
    made->name = "Product " + id;
    made->sellingPrice = figures.sellingPrice;
    made->purchasePrice = figures.purchasePrice;
    made->GSTRate = figures.GSTRate;
    made->baseSellingPrice = figures.baseSellingPrice;
    made->saleCGST = figures.saleCGST;
    // One figure serves both halves of the tax: at 18 % on a base of 100 each is 9.00, while
    // saleIGST holds the whole 18.00.
    made->saleSGST = figures.saleCGST;
    made->saleIGST = figures.saleIGST;
    made->basePurchasePrice = figures.basePurchasePrice;
    made->purchaseIGST = figures.purchaseIGST;
    return made;
}

inline OrderInputRef bill(std::vector<OrderItemInput> lines)
{
    auto made = std::make_shared<OrderInput>();
    made->orderItems = std::make_shared<std::vector<OrderItemInput>>(std::move(lines));
    return made;
}

inline std::shared_ptr<Party> party(const QString& id, const QString& name = "Asha Traders")
{
    auto made = std::make_shared<Party>();
    made->id = id;
    made->name = name;
    return made;
}

// 2 × a product overridden to a total of 118 at 18 % and 1 × a product without GST.
inline OrderInputRef twoLineBill()
{
    // The figures of "p1" add up per unit: 100.0 + 18.00 = 118 for the sale and 76.69 + 13.81 =
    // 90.50 for the purchase. "p2" sets its prices only, so its rate, base prices and taxes stay
    // "null".
    return bill({
        {2,
         product("p1",
                 {.sellingPrice = 118.0,
                  .purchasePrice = 90.5,
                  .GSTRate = "18",
                  .baseSellingPrice = "100.0",
                  .saleCGST = "9.00",
                  .saleIGST = "18.00",
                  .basePurchasePrice = "76.69",
                  .purchaseIGST = "13.81"})},
        {1, product("p2", {.sellingPrice = 50, .purchasePrice = 40})},
    });
}

} // namespace test_bills
