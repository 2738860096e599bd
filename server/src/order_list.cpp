// Lists of orders as JSON text: the lines, their products, the party and the user of each order,
// written straight into the reply. Long reports run through here, so every record is read once
// and nothing is built as a tree.
#include "api.h"
#include "columns.h"
#include "db.h"
#include "json_text.h"
#include "money.h"
#include "records.h"
#include "store.h"

#include <QHash>

namespace kestrova {

namespace {

enum class OrderColumn {
    Seq,
    Id,
    Kind,
    Entry,
    Mode,
    InvoiceNum,
    Total,
    ReciverName,
    BusinessName,
    BusinessAddress,
    Gst,
    Version,
    CreatedMs,
    UpdatedMs,
    PartyId,
    PlaceOfSupply,
    CashPaise, // the parts of a split payment, in the order of kPaymentModeNames
    UpiPaise,
    BankPaise,
    CreditPaise
};
constexpr std::array kOrderColumnNames{"seq",           "id",
                                       "kind",          "entry",
                                       "mode",          "invoice_num",
                                       "total",         "reciver_name",
                                       "business_name", "business_address",
                                       "gst",           "v",
                                       "created_ms",    "updated_ms",
                                       "party_id",      "place_of_supply",
                                       "cash_paise",    "upi_paise",
                                       "bank_paise",    "credit_paise"};
constexpr int kOrderColumnCount = int(kOrderColumnNames.size());
static_assert(int(OrderColumn::CreditPaise) + 1 == kOrderColumnCount);

enum class LineColumn { ProductId, Price, Quantity, SaleCgst, SaleSgst, BaseSellingPrice, SaleIgst };
constexpr std::array kLineColumnNames{"product_id",         "price",    "quantity", "sale_cgst", "sale_sgst",
                                      "base_selling_price", "sale_igst"};
static_assert(int(LineColumn::SaleIgst) + 1 == kLineColumnNames.size());

// A text column, or null.
void textOrNull(JsonText& out, const RowView& row, int column)
{
    if (row.isNull(column))
        out.null();
    else
        out.text(row.text(column));
}

// JSON texts by the id they were read for, looked up with an id as the row holds it.
class TextsById {
public:
    void insert(const QString& id, QByteArray text) { m_texts.insert(id.toUtf8(), std::move(text)); }
    // The text of the id, else null.
    std::string_view find(std::string_view id) const
    {
        const auto found = m_texts.constFind(QByteArray::fromRawData(id.data(), qsizetype(id.size())));
        return found == m_texts.cend() ? std::string_view("null")
                                       : std::string_view(found->constData(), size_t(found->size()));
    }

private:
    QHash<QByteArray, QByteArray> m_texts;
};

// The fields of an order after its lines, from "]" closing them to the order's own "}".
void writeTail(JsonText& tail, const RowView& row, const TextsById& parties, const QByteArray& user)
{
    using C = OrderColumn;
    auto column = [](C c) { return int(c); };
    tail.clear();
    tail.close(']');
    tail.key("modeOfPayment").text(row.text(column(C::Mode)));
    if (!row.isNull(column(C::CashPaise))) { // a split payment: its parts above zero
        tail.key("payments").open('[');
        for (std::size_t mode = 0; mode < kPaymentModeNames.size(); ++mode)
            if (const qint64 part = row.integer(column(C::CashPaise) + int(mode)); part > 0) {
                tail.element().open('{');
                tail.key("mode").text(kPaymentModeNames[mode]);
                tail.key("amount").raw(amountText(part));
                tail.close('}');
            }
        tail.close(']');
    }
    tail.key("party").raw(row.isNull(column(C::PartyId)) ? std::string_view("null")
                                                         : parties.find(row.text(column(C::PartyId))));
    tail.key("user").raw(user);
    const std::string_view kind = row.text(column(C::Kind));
    tail.key("type").text(kind);
    textOrNull(tail.key("invoiceNum"), row, column(C::InvoiceNum));
    tail.key("total").raw(amountText(row.integer(column(C::Total))));
    if (kind == "sale" && row.integer(column(C::Entry)) == 0) {
        textOrNull(tail.key("reciverName"), row, column(C::ReciverName));
        textOrNull(tail.key("businessName"), row, column(C::BusinessName));
        textOrNull(tail.key("businessAddress"), row, column(C::BusinessAddress));
        textOrNull(tail.key("gst"), row, column(C::Gst));
        textOrNull(tail.key("placeOfSupply"), row, column(C::PlaceOfSupply));
    }
    tail.key("createdAt").time(row.integer(column(C::CreatedMs)));
    tail.key("updatedAt").time(row.integer(column(C::UpdatedMs)));
    tail.key("__v").integer(row.integer(column(C::Version)));
    tail.close('}');
}

} // namespace

void writeOrders(JsonText& out, const Shop& shop, const QString& where, const QVariantList& params,
                 const QString& orderBy, const QString& baseUrl)
{
    // One snapshot: the products and parties first, then the orders with their lines in one pass.
    const ReadTx snapshot;
    Db& db = Db::current();
    QVariantList all{shop.id};
    all += params;
    // Each product and party is read once and written once, however many orders hold it.
    TextsById products;
    db.eachRow(QStringLiteral("SELECT %1 FROM products p WHERE p.id IN (SELECT l.product_id FROM order_lines l"
                              " JOIN orders o ON o.id = l.order_id WHERE o.shop_id = ? AND (%2))")
                   .arg(productColumns(), where),
               all, [&](const Row& row) {
                   products.insert(RowColumns<ProductColumn>(row)[ProductColumn::Id].toString(),
                                   QByteArray::fromStdString(productJson(row, 0, baseUrl).dump()));
               });
    TextsById parties;
    db.eachRow(QStringLiteral("SELECT %1 FROM parties y WHERE y.id IN (SELECT o.party_id FROM orders o"
                              " WHERE o.shop_id = ? AND (%2))")
                   .arg(partyColumns(), where),
               all, [&parties](const Row& row) {
                   parties.insert(RowColumns<PartyColumn>(row)[PartyColumn::Id].toString(),
                                  QByteArray::fromStdString(
                                      partyJson(row, 0).dump(-1, ' ', false, json::error_handler_t::replace)));
               });
    JsonText userText(256);
    userText.open('{')
        .key("_id")
        .text(shop.id)
        .key("businessName")
        .text(shop.businessName)
        .key("taxFile")
        .text(shop.taxFile)
        .close('}');
    const QByteArray user = userText.take();

    // A row per line (one without a line for an order that has none), the lines of an order in a
    // run. The fields after an order's lines are written aside from its first row and follow its last.
    JsonText tail(1024);
    qint64 currentSeq = -1;
    auto endOrder = [&] {
        if (currentSeq >= 0)
            out.raw(tail.view(0, tail.size()));
    };
    out.open('[');
    constexpr int kLineAt = kOrderColumnCount;
    auto line = [](LineColumn c) { return kLineAt + int(c); };
    using C = OrderColumn;
    db.eachRowView(QStringLiteral("SELECT %1, %2 FROM orders o LEFT JOIN order_lines l ON l.order_id = o.id"
                                  " WHERE o.shop_id = ? AND (%3) ORDER BY %4, o.seq, l.line_no")
                       .arg(selectList("o", kOrderColumnNames), selectList("l", kLineColumnNames), where, orderBy),
                   all, [&](const RowView& row) {
                       auto column = [](C c) { return int(c); };
                       if (const qint64 seq = row.integer(column(C::Seq)); seq != currentSeq) {
                           endOrder();
                           currentSeq = seq;
                           out.element().open('{').key("_id").text(row.text(column(C::Id))).key("orderItems").open('[');
                           writeTail(tail, row, parties, user);
                       }
                       if (row.isNull(line(LineColumn::ProductId)))
                           return; // an order without lines
                       out.element().raw("{\"product\":").raw(products.find(row.text(line(LineColumn::ProductId))));
                       out.key("quantity").integer(row.integer(line(LineColumn::Quantity)));
                       out.key("price").raw(amountText(row.integer(line(LineColumn::Price))));
                       textOrNull(out.key("saleCGST"), row, line(LineColumn::SaleCgst));
                       textOrNull(out.key("saleSGST"), row, line(LineColumn::SaleSgst));
                       textOrNull(out.key("baseSellingPrice"), row, line(LineColumn::BaseSellingPrice));
                       textOrNull(out.key("saleIGST"), row, line(LineColumn::SaleIgst));
                       out.close('}');
                   });
    endOrder();
    out.close(']');
}

HttpResponse orderReply(int status, const Shop& shop, const QString& id, const QString& baseUrl,
                        const std::optional<QString>& message)
{
    JsonText out;
    out.open('{').key("success").boolean(true);
    if (message)
        out.key("message").text(*message);
    out.key("order");
    const qsizetype listFrom = out.size();
    writeOrders(out, shop, QStringLiteral("o.id = ?"), {id}, QStringLiteral("o.seq"), baseUrl);
    if (out.size() - listFrom <= 2) // "[]"
        fail(404, QStringLiteral("Order not found"));
    QByteArray text = out.take();
    text.remove(listFrom, 1); // the list's brackets around the one order
    text.back() = '}';
    return replyText(status, std::move(text));
}

} // namespace kestrova
