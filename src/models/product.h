#pragma once
#include "models/json_reader.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

// A product as the web service returns it. The GST figures stay texts ("null" when absent);
// `quantity` is also the working stock figure that picking raises and lowers in memory.
struct Product {
    std::optional<QString> name;
    double sellingPrice = 0;
    std::optional<QString> barCode;
    std::optional<qint64> quantity;
    double purchasePrice = 0;
    std::optional<QString> user;
    std::optional<QString> image;
    std::optional<QString> id;
    QDateTime createdAt;
    std::optional<qint64> v;
    QString GSTRate = QStringLiteral("null");
    QString saleCGST = QStringLiteral("null");
    QString saleIGST = QStringLiteral("null");
    QString saleSGST = QStringLiteral("null");
    QString baseSellingPrice = QStringLiteral("null");
    QString purchaseCGST = QStringLiteral("null");
    QString purchaseIGST = QStringLiteral("null");
    QString purchaseSGST = QStringLiteral("null");
    QString basePurchasePrice = QStringLiteral("null");
    QString sellerName = QStringLiteral("null");
    std::optional<QString> batchNumber;
    std::optional<QDate> expiryDate;
    std::optional<QString> hsnCode; // HSN or SAC code, 4 to 8 digits; none on products stored before it
    std::optional<QString> uqc; // GST unit code ("NOS", "KGS", ...)

    bool hasGst() const { return GSTRate != QLatin1String("null"); }

    // Throws models::ReadError when the object breaks a rule.
    static Product fromMap(const models::json& map);
    // The keys fromMap reads, so that a stored product reads back equal.
    models::json toMap() const;
};

// Products are shared: the same object sits in the grid, in the picked units and in a bill line.
using ProductRef = std::shared_ptr<Product>;
using ProductList = std::vector<ProductRef>;

// Every element of a product array, in order; the first broken element fails the whole read.
ProductList readProductList(const models::json& array);
// The "inventories" array of a page or search reply.
ProductList readInventories(const models::json& body);
