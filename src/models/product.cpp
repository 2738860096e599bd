/*
 * Reads products from the web service's JSON and writes them back under the same keys. A reply
 * goes through readInventories, which finds the array, then readProductList, which has
 * Product::fromMap build each element. A ReadError from any of them passes straight up, so no
 * partly filled list is returned.
 */
#include "models/product.h"

#include "conventions/json_text.h"
#include "models/json_writer.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace {

using models::json;
using models::ReadError;

// A price from a JSON number or a numeric text; 0 when null or missing.
double readPrice(const json& map, const char* key)
{
    // Going through text lets 120 and "120" take the same path, and gives null and a missing key
    // the same form to test for.
    const QString text = conventions::jsonText(map, key);
    if (text == QLatin1String("null"))
        return 0;
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        throw ReadError(std::string("\"") + key + "\" must be a price");
    return value;
}

std::optional<QDate> readDate(const json& map, const char* key)
{
    const QString text = conventions::jsonText(map, key);
    if (text == QLatin1String("null"))
        return std::nullopt;
    // Reads just the first ten characters, so "2025-03-31T00:00:00.000Z" gives 31 March 2025. A
    // shorter text becomes an invalid date and fails below.
    const QDate date = text.size() < 10 ? QDate() : QDate::fromString(text.left(10), Qt::ISODate);
    if (!date.isValid())
        throw ReadError(std::string("\"") + key + "\" must be a date (YYYY-MM-DD)");
    return date;
}

} // namespace

Product Product::fromMap(const json& map)
{
    models::requireObject(map, "a product");
    using conventions::jsonText;
    Product p;
    p.name = models::optionalText(map, "name");
    p.sellingPrice = readPrice(map, "sellingPrice");
    p.barCode = models::optionalText(map, "barCode");
    p.quantity = models::optionalInt(map, "quantity");
    p.purchasePrice = readPrice(map, "purchasePrice");
    p.user = models::optionalText(map, "user");
    p.image = models::optionalText(map, "image");
    p.id = models::optionalText(map, "_id");
    // Required, unlike the optional fields around it: a product without a creation time fails the
    // read.
    p.createdAt = models::requireDateTime(map, "createdAt");
    p.v = models::optionalInt(map, "__v");
    p.GSTRate = jsonText(map, "GSTRate");
    p.saleCGST = jsonText(map, "saleCGST");
    p.saleIGST = jsonText(map, "saleIGST");
    p.saleSGST = jsonText(map, "saleSGST");
    p.baseSellingPrice = jsonText(map, "baseSellingPrice");
    p.purchaseCGST = jsonText(map, "purchaseCGST");
    p.purchaseIGST = jsonText(map, "purchaseIGST");
    p.purchaseSGST = jsonText(map, "purchaseSGST");
    p.basePurchasePrice = jsonText(map, "basePurchasePrice");
    p.sellerName = jsonText(map, "sellerName");
    p.batchNumber = models::optionalText(map, "batchNumber");
    p.expiryDate = readDate(map, "expiryDate");
    p.hsnCode = models::optionalText(map, "hsnCode");
    p.uqc = models::optionalText(map, "uqc");
    return p;
}

json Product::toMap() const
{
    using models::orNull;
    // Writes a GST figure as it stands, so an absent one goes out as the text "null", not as a
    // JSON null as orNull's fields do.
    const auto text = [](const QString& value) { return json(value.toStdString()); };
    // The creation time is converted to UTC and keeps its milliseconds, so the instant written
    // does not depend on the machine's time zone.
    return json{
        {"name", orNull(name)},
        {"sellingPrice", sellingPrice},
        {"barCode", orNull(barCode)},
        {"quantity", orNull(quantity)},
        {"purchasePrice", purchasePrice},
        {"user", orNull(user)},
        {"image", orNull(image)},
        {"_id", orNull(id)},
        {"createdAt", createdAt.toUTC().toString(Qt::ISODateWithMs).toStdString()},
        {"__v", orNull(v)},
        {"GSTRate", text(GSTRate)},
        {"saleCGST", text(saleCGST)},
        {"saleIGST", text(saleIGST)},
        {"saleSGST", text(saleSGST)},
        {"baseSellingPrice", text(baseSellingPrice)},
        {"purchaseCGST", text(purchaseCGST)},
        {"purchaseIGST", text(purchaseIGST)},
        {"purchaseSGST", text(purchaseSGST)},
        {"basePurchasePrice", text(basePurchasePrice)},
        {"sellerName", text(sellerName)},
        {"batchNumber", orNull(batchNumber)},
        {"expiryDate", expiryDate ? json(expiryDate->toString(Qt::ISODate).toStdString()) : json(nullptr)},
        {"hsnCode", orNull(hsnCode)},
        {"uqc", orNull(uqc)},
    };
}

ProductList readProductList(const json& array)
{
    // Tested explicitly because the loop below would run over a JSON object's values too, and
    // would take null for an empty list.
    if (!array.is_array())
        throw ReadError("\"inventories\" must be a list of products");
    ProductList products;
    products.reserve(array.size());
    for (const json& element : array)
        products.push_back(std::make_shared<Product>(Product::fromMap(element)));
    return products;
}

ProductList readInventories(const json& body)
{
    // A body that is no object and an object without the key both end at body.end(), so the one
    // test below covers both.
    const auto found = body.is_object() ? body.find("inventories") : body.end();
    if (found == body.end())
        throw ReadError("the reply holds no \"inventories\"");
    return readProductList(*found);
}
