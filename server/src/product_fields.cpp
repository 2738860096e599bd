/*
 * Turns a product form into typed fields, checking the keys one after another and stopping at the
 * first that is refused. An optional field left unset means the form did not give it; whether that
 * clears or keeps the stored value is decided by the edit.
 */
#include "product_fields.h"

#include "bounds.h"

#include <QDate>

namespace kestrova {

namespace {

// Only the first ten characters are read, so a full timestamp is accepted and stored as its date
// alone.
std::optional<QString> expiryDate(const json& form)
{
    const auto text = in::text(form, "expiryDate", 40);
    if (!text)
        return std::nullopt;
    const QDate date = QDate::fromString(text->left(10), Qt::ISODate);
    if (text->size() < 10 || !date.isValid())
        fail(400, QStringLiteral("expiryDate must be a date (YYYY-MM-DD)"));
    return date.toString(Qt::ISODate);
}

} // namespace

ProductFields readProductFields(const json& form)
{
    ProductFields fields;
    fields.name = in::requiredText(form, "name", 200);
    // A price of 0 is accepted; only a missing one is refused.
    const auto selling = in::number(form, "sellingPrice", 0, kMaxPrice);
    if (!selling)
        fail(400, QStringLiteral("sellingPrice is required"));
    fields.sellingPrice = *selling;
    fields.purchasePrice = in::number(form, "purchasePrice", 0, kMaxPrice);
    fields.barCode = in::text(form, "barCode", 100);
    // Stock may be negative, down to -kMaxStockEntered. Left unset, an edit does not touch the
    // stock.
    fields.quantity = in::integer(form, "quantity", -kMaxStockEntered, kMaxStockEntered);
    fields.batchNumber = in::text(form, "batchNumber", 100);
    fields.sellerName = in::text(form, "sellerName", 200);
    fields.expiryDate = expiryDate(form);
    fields.hsnCode = in::text(form, "hsnCode", 20);
    fields.uqc = in::text(form, "uqc", 20);
    bool withGst = false;
    // The switch may come as a boolean or as the text "true"; anything else, such as the number 1,
    // leaves GST off.
    if (auto condition = form.find("condition"); condition != form.end())
        withGst = (condition->is_boolean() && condition->get<bool>())
            || (condition->is_string() && condition->get<std::string>() == "true");
    // The editor's GST switch leaves "condition" true once touched: without a rate the product
    // is stored without GST details. A rate that is not a number is still refused.
    if (withGst)
        fields.gstRate = in::numericText(form, "GSTRate", 0, kMaxGstRate);
    // Without a rate the eight figures below are not even read, so bad values in them cause no
    // refusal, and an edit clears those stored.
    if (fields.gstRate) {
        fields.saleCGST = in::numericText(form, "saleCGST", 0, kMaxPrice);
        fields.saleSGST = in::numericText(form, "saleSGST", 0, kMaxPrice);
        fields.saleIGST = in::numericText(form, "saleIGST", 0, kMaxPrice);
        fields.baseSellingPrice = in::numericText(form, "baseSellingPrice", 0, kMaxPrice);
        fields.purchaseCGST = in::numericText(form, "purchaseCGST", 0, kMaxPrice);
        fields.purchaseSGST = in::numericText(form, "purchaseSGST", 0, kMaxPrice);
        fields.purchaseIGST = in::numericText(form, "purchaseIGST", 0, kMaxPrice);
        fields.basePurchasePrice = in::numericText(form, "basePurchasePrice", 0, kMaxPrice);
    }
    return fields;
}

} // namespace kestrova
