// Lists of orders as JSON text: the lines, their products, the party and the user of each order,
// written straight into the reply. Long reports run through here, so every record is read once
// and nothing is built as a tree.
#include "api.h"
#include "columns.h"
#include "db.h"
#include "json_text.h"
#include "records.h"

#include <QHash>
#include <QSet>

namespace kestrova {

namespace {

enum class OrderColumn {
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
    PartyId
};
constexpr std::array kOrderColumnNames{"id",
                                       "kind",
                                       "entry",
                                       "mode",
                                       "invoice_num",
                                       "total",
                                       "reciver_name",
                                       "business_name",
                                       "business_address",
                                       "gst",
                                       "v",
                                       "created_ms",
                                       "updated_ms",
                                       "party_id"};
static_assert(int(OrderColumn::PartyId) + 1 == kOrderColumnNames.size());

enum class LineColumn { OrderId, ProductId, Price, Quantity, SaleCgst, SaleSgst, BaseSellingPrice, SaleIgst };
constexpr std::array kLineColumnNames{"order_id",  "product_id",         "price",    "quantity", "sale_cgst",
                                      "sale_sgst", "base_selling_price", "sale_igst"};
static_assert(int(LineColumn::SaleIgst) + 1 == kLineColumnNames.size());

// An order line as read: its product, and the text of its other fields in the shared text of
// all lines (",\"quantity\":...,\"saleIGST\":...").
struct Line {
    QString productId;
    qsizetype textFrom, textTo;
};
// The lines of one order: lines[first, first + count).
struct LineRange {
    qsizetype first = 0, count = 0;
};

struct OrderLines {
    std::vector<Line> lines;
    QHash<QString, LineRange> byOrder;
    JsonText texts;
    QSet<QString> productIds;
};

// Lines come in the orders' own order, so the lines of each order are one run.
// A text column, or null.
void textOrNull(JsonText& out, const RowView& row, int column)
{
    if (row.isNull(column))
        out.null();
    else
        out.text(row.text(column));
}

QString qtext(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

OrderLines readLines(Db& db, const QString& where, const QVariantList& params, const QString& orderBy)
{
    using C = LineColumn;
    OrderLines found;
    std::string currentOrder;
    LineRange current;
    auto endOrder = [&] {
        if (current.count > 0)
            found.byOrder.insert(qtext(currentOrder), current);
    };
    db.eachRowView(QStringLiteral("SELECT %1 FROM order_lines l JOIN orders o ON o.id = l.order_id"
                                  " WHERE o.shop_id = ? AND (%2) ORDER BY %3, o.seq, l.line_no")
                       .arg(selectList("l", kLineColumnNames), where, orderBy),
                   params, [&](const RowView& row) {
                       const std::string_view orderId = row.text(int(C::OrderId));
                       if (orderId != currentOrder) {
                           endOrder();
                           currentOrder = orderId;
                           current = {qsizetype(found.lines.size()), 0};
                       }
                       ++current.count;
                       JsonText& text = found.texts;
                       const qsizetype from = text.size();
                       text.raw(",");
                       text.key("quantity").integer(row.integer(int(C::Quantity)));
                       text.key("price").integer(row.integer(int(C::Price)));
                       textOrNull(text.key("saleCGST"), row, int(C::SaleCgst));
                       textOrNull(text.key("saleSGST"), row, int(C::SaleSgst));
                       textOrNull(text.key("baseSellingPrice"), row, int(C::BaseSellingPrice));
                       textOrNull(text.key("saleIGST"), row, int(C::SaleIgst));
                       const QString productId = qtext(row.text(int(C::ProductId)));
                       found.productIds.insert(productId);
                       found.lines.push_back({productId, from, text.size()});
                   });
    endOrder();
    return found;
}

} // namespace

void writeOrders(JsonText& out, const Shop& shop, const QString& where, const QVariantList& params,
                 const QString& orderBy, const QString& baseUrl)
{
    // One snapshot: the lines, their products, the parties, then the orders written in turn.
    const ReadTx snapshot;
    Db& db = Db::current();
    QVariantList all{shop.id};
    all += params;
    const OrderLines lines = readLines(db, where, all, orderBy);
    // Each product and party is read once and written once, however many orders hold it.
    QHash<QString, QByteArray> products;
    const QString productById = QStringLiteral("SELECT %1 FROM products p WHERE p.id = ?").arg(productColumns());
    for (const QString& id : lines.productIds)
        if (const auto row = db.row(productById, {id}))
            products.insert(id, QByteArray::fromStdString(productJson(*row, 0, baseUrl).dump()));
    QHash<QString, QByteArray> parties;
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
    const QByteArray null = QByteArrayLiteral("null");

    qsizetype expected = lines.texts.size() + lines.byOrder.size() * 512;
    for (const Line& line : lines.lines)
        expected += products.value(line.productId).size() + 16;
    out.reserve(expected);
    out.open('[');
    using C = OrderColumn;
    db.eachRowView(QStringLiteral("SELECT %1 FROM orders o WHERE o.shop_id = ? AND (%2) ORDER BY %3")
                       .arg(selectList("o", kOrderColumnNames), where, orderBy),
                   all, [&](const RowView& row) {
                       auto column = [](C c) { return int(c); };
                       const QString id = qtext(row.text(column(C::Id)));
                       out.element().open('{').key("_id").text(id).key("orderItems").open('[');
                       const LineRange range = lines.byOrder.value(id);
                       for (qsizetype i = range.first; i < range.first + range.count; ++i) {
                           const Line& line = lines.lines[size_t(i)];
                           out.element().raw("{\"product\":");
                           const auto product = products.constFind(line.productId);
                           out.raw(product == products.cend() ? null : *product);
                           out.raw(lines.texts.view(line.textFrom, line.textTo)).close('}');
                       }
                       out.close(']');
                       out.key("modeOfPayment").text(row.text(column(C::Mode)));
                       const auto party = row.isNull(column(C::PartyId))
                           ? parties.cend()
                           : parties.constFind(qtext(row.text(column(C::PartyId))));
                       out.key("party").raw(party == parties.cend() ? null : *party);
                       out.key("user").raw(user);
                       const std::string_view kind = row.text(column(C::Kind));
                       out.key("type").text(kind);
                       textOrNull(out.key("invoiceNum"), row, column(C::InvoiceNum));
                       out.key("total").integer(row.integer(column(C::Total)));
                       if (kind == "sale" && row.integer(column(C::Entry)) == 0) {
                           textOrNull(out.key("reciverName"), row, column(C::ReciverName));
                           textOrNull(out.key("businessName"), row, column(C::BusinessName));
                           textOrNull(out.key("businessAddress"), row, column(C::BusinessAddress));
                           textOrNull(out.key("gst"), row, column(C::Gst));
                       }
                       out.key("createdAt").time(row.integer(column(C::CreatedMs)));
                       out.key("updatedAt").time(row.integer(column(C::UpdatedMs)));
                       out.key("__v").integer(row.integer(column(C::Version)));
                       out.close('}');
                   });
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
