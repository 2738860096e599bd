// The shop of a row of the shops table.
#include "api.h"

#include "columns.h"
#include "gst_codes.h"

namespace kestrova {

namespace {
// An enumerator's value is the position of its column in the list below, so both must keep the
// same order; swapping two entries in one of them still compiles and puts one field's value into
// another.
enum class ShopColumn {
    Id,
    Email,
    BusinessName,
    BusinessType,
    Phone,
    Address,
    Gstin,
    TaxFile,
    PinHash,
    Version,
    CreatedMs,
    UpdatedMs,
    StateCode
};
constexpr std::array kShopColumnNames{"id",         "email",      "business_name", "business_type", "phone",
                                      "address",    "gstin",      "tax_file",      "pin_hash",      "v",
                                      "created_ms", "updated_ms", "state_code"};
// StateCode is 12, and 12 + 1 matches the 13 names. Only the length is checked, not the order, and
// a column added after StateCode has to take its place here.
static_assert(int(ShopColumn::StateCode) + 1 == kShopColumnNames.size());
} // namespace

QString shopColumns()
{
    // Built on the first call and then reused. A query that takes this list must alias the shops
    // table as "h".
    static const QString list = selectList("h", kShopColumnNames);
    return list;
}

// The row must begin with the shop's first column: shopForToken, which selects the expiry ahead of
// it, cuts that off with mid().
Shop shopFromRow(const Row& row)
{
    using C = ShopColumn;
    const RowColumns<C> column(row);
    Shop shop;
    shop.id = column[C::Id].toString();
    shop.email = column[C::Email].toString();
    shop.businessName = column[C::BusinessName].toString();
    shop.businessType = column[C::BusinessType].toString();
    shop.phone = column[C::Phone].toString();
    shop.address = column[C::Address].toString();
    shop.gstin = column[C::Gstin].toString();
    shop.taxFile = column[C::TaxFile].toString();
    shop.pinHash = column[C::PinHash].toString();
    shop.v = column[C::Version].toLongLong();
    shop.createdMs = column[C::CreatedMs].toLongLong();
    shop.updatedMs = column[C::UpdatedMs].toLongLong();
    // The GSTIN's state where it names one, else the state given for a shop without a GSTIN.
    shop.stateCode = gstinState(shop.gstin).value_or(column[C::StateCode].toString());
    return shop;
}

} // namespace kestrova
