/*
 * Turns a till's open tables into one JSON record and back. Writing goes from the bill maps down
 * to bills, lines, party and submission; reading follows the same path and builds new objects. One
 * product reader serves both sales and purchases, so a product's lines share one object across all
 * the bills read. Reading is all or nothing: an error in one bill leaves by exception before any
 * tables are returned.
 */
#include "stores/open_tables.h"

#include "models/json_writer.h"
#include "models/party.h"

#include <map>
#include <nlohmann/json.hpp>

using models::json;
using models::orNull;

namespace {

constexpr int formatVersion = 1;

json submissionToJson(const OrderSubmission& submission)
{
    json keys = json::array();
    for (const QByteArray& key : submission.sentKeys)
        keys.push_back(key.toStdString());
    return json{
        {"invoiceNumber", submission.invoiceNumber.toStdString()}, {"key", submission.key.toMap()}, {"sentKeys", keys}};
}

// Throws json::exception on a broken record. A record kept before the keys were has its current key only.
OrderSubmission submissionFromJson(const json& map)
{
    OrderSubmission submission{models::optionalText(map, "invoiceNumber").value_or(QString()),
                               api::RetryKey::fromMap(map.at("key"))};
    if (const auto keys = map.find("sentKeys"); keys != map.end())
        for (const json& key : keys->get_ref<const json::array_t&>())
            submission.sentKeys.push_back(QByteArray::fromStdString(key.get<std::string>()));
    else if (const json& current = map.at("key").at("key"); !current.is_null())
        submission.sentKeys.push_back(QByteArray::fromStdString(current.get<std::string>()));
    return submission;
}

// The party as a credit entry writes it, with its GSTIN.
json partyToJson(const Party& party)
{
    json record = party.toMap();
    record["gstin"] = orNull(party.gstin);
    return record;
}

json billToJson(const OrderInput& bill)
{
    json lines = json::array();
    // A bill without a line list is written with an empty array, so it reads back with an empty
    // list and not a null pointer.
    if (bill.orderItems)
        for (const OrderItemInput& line : *bill.orderItems)
            lines.push_back({{"quantity", line.quantity}, {"product", line.product ? line.product->toMap() : json()}});
    return json{
        {"id", orNull(bill.id)},
        {"orderItems", lines},
        {"modeOfPayment", orNull(bill.modeOfPayment)},
        {"party", bill.party ? partyToJson(*bill.party) : json()},
        {"reciverName", orNull(bill.reciverName)},
        {"businessName", orNull(bill.businessName)},
        {"businessAddress", orNull(bill.businessAddress)},
        {"gst", orNull(bill.gst)},
        {"placeOfSupply", orNull(bill.placeOfSupply)},
        {"tableNo", orNull(bill.tableNo)},
        {"submission", bill.submission ? submissionToJson(*bill.submission) : json()},
    };
}

// Written as an array of key and bill pairs, which keeps the order in which the keys were first
// parked. Reading inserts them in that order again.
json billsToJson(const BillMap& bills)
{
    json list = json::array();
    for (const auto& [key, bill] : bills)
        list.push_back({{"key", key.toStdString()}, {"bill", bill ? billToJson(*bill) : json()}});
    return list;
}

// Products read back by id, so that one product's lines share one object as before.
class ProductReader {
public:
    ProductRef read(const json& map)
    {
        auto product = std::make_shared<Product>(Product::fromMap(map));
        // Without an id there is nothing to match on, so each such line gets a product object of
        // its own.
        if (!product->id)
            return product;
        // The first product read under an id wins. If two lines carry the same id with different
        // details, both get the object of the first, and the details read for the second are
        // dropped.
        auto& known = m_byId[*product->id];
        if (!known)
            known = product;
        return known;
    }

private:
    std::map<QString, ProductRef> m_byId;
};

// For keys that must be present: a missing one is an error, while a null value is returned for the
// caller to judge. The reference points into `map` and lives no longer than it does.
const json& member(const json& map, const char* key)
{
    models::requireObject(map, "an open table record");
    const auto found = map.find(key);
    if (found == map.end())
        throw models::ReadError(std::string("\"") + key + "\" is missing from an open table record");
    return *found;
}

const json& list(const json& map, const char* key)
{
    const json& value = member(map, key);
    // Looping over a JSON object or a single value would also compile and run, so the type is
    // checked before a caller iterates.
    if (!value.is_array())
        throw models::ReadError(std::string("\"") + key + "\" must be a list");
    return value;
}

OrderInputRef billFromJson(const json& map, ProductReader& products)
{
    auto bill = std::make_shared<OrderInput>();
    bill->id = models::optionalText(map, "id");
    // Created even when there are no lines, because the entry screens dereference this pointer
    // without a check.
    bill->orderItems = std::make_shared<std::vector<OrderItemInput>>();
    for (const json& line : list(map, "orderItems")) {
        const auto quantity = models::optionalInt(line, "quantity");
        // A line without a quantity breaks the whole record instead of being read as zero units.
        if (!quantity)
            throw models::ReadError("a bill line has no quantity");
        bill->orderItems->push_back({static_cast<int>(*quantity), products.read(member(line, "product"))});
    }
    bill->modeOfPayment = models::optionalText(map, "modeOfPayment");
    if (const json& party = member(map, "party"); !party.is_null())
        bill->party = std::make_shared<Party>(Party::fromMap(party));
    bill->reciverName = models::optionalText(map, "reciverName");
    bill->businessName = models::optionalText(map, "businessName");
    bill->businessAddress = models::optionalText(map, "businessAddress");
    bill->gst = models::optionalText(map, "gst");
    bill->placeOfSupply = models::optionalText(map, "placeOfSupply"); // none in a record kept before it
    bill->tableNo = models::optionalText(map, "tableNo");
    // Null means the bill has no submission. Leaving the pointer empty keeps it apart from a bill
    // that already has an invoice number and keys.
    if (const json& sent = member(map, "submission"); !sent.is_null()) {
        try {
            models::requireObject(sent, "a sent bill's record");
            bill->submission = submissionFromJson(sent);
        } catch (const json::exception& broken) {
            throw models::ReadError(std::string("a sent bill's key is broken: ") + broken.what());
        }
    }
    return bill;
}

BillMap billsFromJson(const json& entries, ProductReader& products)
{
    BillMap bills;
    for (const json& entry : entries) {
        const auto key = models::optionalText(entry, "key");
        if (!key)
            throw models::ReadError("a parked bill has no key");
        // If a key occurs twice, the later bill replaces the earlier one but keeps the earlier
        // one's place.
        bills.insert(*key, billFromJson(member(entry, "bill"), products));
    }
    return bills;
}

// More lenient than the bills: absent texts become empty and an absent quantity becomes 0. An
// entry without a printed mark counts as unprinted, so it can still appear on a ticket.
KotRef kitchenEntryFromJson(const json& map)
{
    auto entry = std::make_shared<KotModel>();
    entry->orderId = models::optionalText(map, "orderId").value_or(QString());
    entry->name = models::optionalText(map, "name").value_or(QString());
    entry->qty = static_cast<int>(models::optionalInt(map, "qty").value_or(0));
    entry->isPrinted = models::optionalText(map, "isPrinted").value_or(QStringLiteral("no"));
    return entry;
}

} // namespace

json openTablesToJson(const BillMap& sales, const BillMap& purchases, const std::vector<KotRef>& kitchen)
{
    json entries = json::array();
    for (const KotRef& entry : kitchen)
        entries.push_back(entry->toMap());
    return json{
        {"version", formatVersion},
        {"sales", billsToJson(sales)},
        {"purchases", billsToJson(purchases)},
        {"kitchen", entries},
    };
}

OpenTables openTablesFromJson(const json& record)
{
    models::requireObject(record, "the open tables");
    // An absent version is an empty optional, which also compares unequal, so a record without a
    // version is refused like one with another number.
    if (models::optionalInt(record, "version") != formatVersion)
        throw models::ReadError("unknown open tables format");
    // Must be shared by both calls below; a reader for each kind would give a product sold and
    // purchased two separate objects.
    ProductReader products;
    OpenTables tables;
    tables.sales = billsFromJson(list(record, "sales"), products);
    tables.purchases = billsFromJson(list(record, "purchases"), products);
    for (const json& entry : list(record, "kitchen"))
        tables.kitchen.push_back(kitchenEntryFromJson(entry));
    return tables;
}
