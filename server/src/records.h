#pragma once
// The JSON forms of stored records, with the columns each reader expects.
#include "api.h"
#include "columns.h"
#include "db.h"
#include "json_text.h"

namespace kestrova {

enum class ProductColumn {
    Id,
    ShopId,
    Name,
    SellingPrice,
    PurchasePrice,
    BarCode,
    Quantity,
    Image,
    GstRate,
    SaleCgst,
    SaleSgst,
    SaleIgst,
    BaseSellingPrice,
    PurchaseCgst,
    PurchaseSgst,
    PurchaseIgst,
    BasePurchasePrice,
    SellerName,
    BatchNumber,
    ExpiryDate,
    HsnCode,
    Uqc,
    Version,
    CreatedMs,
    UpdatedMs
};
constexpr std::array kProductColumnNames{"id",
                                         "shop_id",
                                         "name",
                                         "selling_price",
                                         "purchase_price",
                                         "bar_code",
                                         "quantity",
                                         "image",
                                         "gst_rate",
                                         "sale_cgst",
                                         "sale_sgst",
                                         "sale_igst",
                                         "base_selling_price",
                                         "purchase_cgst",
                                         "purchase_sgst",
                                         "purchase_igst",
                                         "base_purchase_price",
                                         "seller_name",
                                         "batch_number",
                                         "expiry_date",
                                         "hsn_code",
                                         "uqc",
                                         "v",
                                         "created_ms",
                                         "updated_ms"};
constexpr int kProductColumnCount = int(kProductColumnNames.size());
static_assert(int(ProductColumn::UpdatedMs) + 1 == kProductColumnCount);
QString productColumns(); // alias p
json productJson(const Row& row, int offset, const QString& baseUrl);
QString imageUrl(const QString& baseUrl, const QVariant& imageName);

enum class PartyColumn { Id, Name, Phone, Address, Type, Balance, Version, CreatedMs, UpdatedMs, Deleted, Gstin };
constexpr std::array kPartyColumnNames{"id", "name",       "phone",      "address", "type", "balance",
                                       "v",  "created_ms", "updated_ms", "deleted", "gstin"};
constexpr int kPartyColumnCount = int(kPartyColumnNames.size());
static_assert(int(PartyColumn::Gstin) + 1 == kPartyColumnCount);
QString partyColumns(); // alias y
json partyJson(const Row& row, int offset);

// Orders (sales, purchases and credit entries) chosen by a WHERE clause over the alias o,
// in the order of ORDER BY, each with its lines (and their products), party and user: the text
// of a JSON array written into `out`.
void writeOrders(JsonText& out, const Shop& shop, const QString& where, const QVariantList& params,
                 const QString& orderBy, const QString& baseUrl);
// {"success":true[,"message":message],"order":{...}} of the order with this id, else 404.
HttpResponse orderReply(int status, const Shop& shop, const QString& id, const QString& baseUrl,
                        const std::optional<QString>& message = std::nullopt);

json expenseJson(const Row& row);
// The shop's expenses (alias e) chosen by a WHERE clause, in the order of ORDER BY.
json expenses(const Shop& shop, const QString& where, const QVariantList& params, const QString& orderBy);
} // namespace kestrova
