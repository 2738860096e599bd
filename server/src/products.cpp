// The inventory: products with their GST figures and pictures, pages and search.
#include "api.h"
#include "db.h"
#include "multipart.h"
#include "records.h"
#include "secrets.h"
#include "store.h"

#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QSaveFile>

namespace kestrova {

const char* const kProductColumns =
    "p.id, p.shop_id, p.name, p.selling_price, p.purchase_price, p.bar_code, p.quantity, p.image, p.gst_rate,"
    " p.sale_cgst, p.sale_sgst, p.sale_igst, p.base_selling_price, p.purchase_cgst, p.purchase_sgst, p.purchase_igst,"
    " p.base_purchase_price, p.seller_name, p.batch_number, p.expiry_date, p.v, p.created_ms, p.updated_ms";

QString imageUrl(const QString& baseUrl, const QVariant& imageName)
{
    return baseUrl + QStringLiteral("/uploads/") + imageName.toString();
}

json productJson(const Row& r, int o, const QString& baseUrl)
{
    json p;
    p["_id"] = jtext(r[o + 0].toString());
    p["name"] = jtext(r[o + 2].toString());
    p["sellingPrice"] = r[o + 3].toDouble();
    p["purchasePrice"] = r[o + 4].isNull() ? json(nullptr) : json(r[o + 4].toDouble());
    p["barCode"] = jtextOrNull(r[o + 5]);
    p["quantity"] = r[o + 6].isNull() ? json(nullptr) : json(r[o + 6].toLongLong());
    p["user"] = jtext(r[o + 1].toString());
    p["image"] = r[o + 7].isNull() ? json(nullptr) : jtext(imageUrl(baseUrl, r[o + 7]));
    p["GSTRate"] = jtextOrNull(r[o + 8]);
    p["saleCGST"] = jtextOrNull(r[o + 9]);
    p["saleSGST"] = jtextOrNull(r[o + 10]);
    p["saleIGST"] = jtextOrNull(r[o + 11]);
    p["baseSellingPrice"] = jtextOrNull(r[o + 12]);
    p["purchaseCGST"] = jtextOrNull(r[o + 13]);
    p["purchaseSGST"] = jtextOrNull(r[o + 14]);
    p["purchaseIGST"] = jtextOrNull(r[o + 15]);
    p["basePurchasePrice"] = jtextOrNull(r[o + 16]);
    p["sellerName"] = jtextOrNull(r[o + 17]);
    p["batchNumber"] = jtextOrNull(r[o + 18]);
    p["expiryDate"] = r[o + 19].isNull() ? json(nullptr) : jtext(r[o + 19].toString() + QStringLiteral("T00:00:00.000Z"));
    p["createdAt"] = jtext(isoTime(r[o + 21].toLongLong()));
    p["updatedAt"] = jtext(isoTime(r[o + 22].toLongLong()));
    p["__v"] = r[o + 20].toLongLong();
    return p;
}

namespace {

// The form of a product as sent: multipart (the client) or a JSON object, read into one JSON
// object of fields (empty texts dropped) and an optional picture.
struct ProductForm {
    json fields = json::object();
    std::optional<QByteArray> image;
};

ProductForm readForm(const Ctx& ctx)
{
    ProductForm form;
    const QByteArray type = ctx.req.header("content-type");
    if (type.toLower().startsWith("multipart/form-data")) {
        const auto parts = parseMultipart(ctx.req.body, multipartBoundary(type));
        if (!parts)
            fail(400, QStringLiteral("The multipart body cannot be read"));
        for (const FormPart& part : *parts) {
            if (part.name == QLatin1String("image") && part.fileName) {
                if (!part.data.isEmpty())
                    form.image = part.data;
                continue;
            }
            if (part.data.size() > 2000)
                fail(400, QStringLiteral("%1 is too long").arg(part.name.left(40)));
            const QString value = QString::fromUtf8(part.data);
            if (!value.trimmed().isEmpty())
                form.fields[part.name.toStdString()] = value.toStdString();
        }
    } else {
        const json body = ctx.body();
        for (auto it = body.begin(); it != body.end(); ++it) {
            if (it->is_string() && qstr(it->get<std::string>()).trimmed().isEmpty())
                continue;
            form.fields[it.key()] = *it;
        }
    }
    return form;
}

std::optional<QString> expiryDate(const json& f)
{
    const auto text = in::text(f, "expiryDate", 40);
    if (!text)
        return std::nullopt;
    const QDate d = QDate::fromString(text->left(10), Qt::ISODate);
    if (text->size() < 10 || !d.isValid())
        fail(400, QStringLiteral("expiryDate must be a date (YYYY-MM-DD)"));
    return d.toString(Qt::ISODate);
}

ProductFields readFields(const json& f)
{
    ProductFields p;
    p.name = in::requiredText(f, "name", 200);
    const auto selling = in::number(f, "sellingPrice", 0, 1e9);
    if (!selling)
        fail(400, QStringLiteral("sellingPrice is required"));
    p.sellingPrice = *selling;
    p.purchasePrice = in::number(f, "purchasePrice", 0, 1e9);
    p.barCode = in::text(f, "barCode", 100);
    p.quantity = in::integer(f, "quantity", -1'000'000'000, 1'000'000'000);
    p.batchNumber = in::text(f, "batchNumber", 100);
    p.sellerName = in::text(f, "sellerName", 200);
    p.expiryDate = expiryDate(f);
    bool withGst = false;
    if (auto c = f.find("condition"); c != f.end())
        withGst = (c->is_boolean() && c->get<bool>()) || (c->is_string() && c->get<std::string>() == "true");
    // The editor's GST switch leaves "condition" true once touched: without a rate the product
    // is stored without GST details. A rate that is not a number is still refused.
    if (withGst)
        p.gstRate = in::numericText(f, "GSTRate");
    if (p.gstRate) {
        p.saleCGST = in::numericText(f, "saleCGST");
        p.saleSGST = in::numericText(f, "saleSGST");
        p.saleIGST = in::numericText(f, "saleIGST");
        p.baseSellingPrice = in::numericText(f, "baseSellingPrice");
        p.purchaseCGST = in::numericText(f, "purchaseCGST");
        p.purchaseSGST = in::numericText(f, "purchaseSGST");
        p.purchaseIGST = in::numericText(f, "purchaseIGST");
        p.basePurchasePrice = in::numericText(f, "basePurchasePrice");
    }
    return p;
}

// Checks that the bytes are a whole picture of a known kind and keeps them under the data
// directory with a name of our choosing; returns that name.
QString storeImage(const QByteArray& bytes)
{
    if (bytes.size() > settings().maxImageBytes)
        fail(413, QStringLiteral("The picture is larger than %1 MB").arg(settings().maxImageBytes / (1024 * 1024)));
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format().toLower();
    static const QList<QByteArray> allowed = {"png", "jpeg", "jpg", "gif"};
    if (!allowed.contains(format))
        fail(400, QStringLiteral("The picture must be a PNG, JPEG or GIF image"));
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > 8000 || size.height() > 8000)
        fail(400, QStringLiteral("The picture is not a readable image of at most 8000 by 8000 pixels"));
    reader.setAllocationLimit(256);
    if (reader.read().isNull())
        fail(400, QStringLiteral("The picture is not a readable image"));
    const QString ext = format == "jpg" ? QStringLiteral("jpeg") : QString::fromLatin1(format);
    const QString name = newId() + u'.' + ext;
    const QDir dir(settings().dataDir + QStringLiteral("/uploads"));
    QSaveFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error("cannot store the picture");
    return name;
}

void removeImage(const QString& name)
{
    if (!name.isEmpty())
        QFile::remove(settings().dataDir + QStringLiteral("/uploads/") + name);
}

json loadProduct(const Shop& shop, const QString& id, const QString& baseUrl)
{
    const auto r = Db::current().row(
        QStringLiteral("SELECT %1 FROM products p WHERE p.id = ? AND p.shop_id = ? AND p.deleted = 0").arg(QLatin1String(kProductColumns)),
        {id, shop.id});
    if (!r)
        fail(404, QStringLiteral("Product not found"));
    return productJson(*r, 0, baseUrl);
}

// The JSON text of products, per worker thread, by id; valid while the product's revision (__v,
// raised by every change including stock moves) and the address the client uses are the same.
// A page then costs one narrow query when nothing changed.
struct CachedProduct {
    qint64 v = -1;
    QString baseUrl;
    std::string text;
};
thread_local QHash<QString, CachedProduct> t_productTexts;
constexpr qsizetype kProductTextsMax = 20'000;
constexpr qint64 kWholeSearchMax = 500;

HttpResponse listProducts(Ctx& ctx)
{
    json q = json::object();
    for (const QString& key : {QStringLiteral("page"), QStringLiteral("limit")})
        if (ctx.req.hasQuery(key))
            q[key.toStdString()] = ctx.req.queryValue(key).toStdString();
    const qint64 page = in::integer(q, "page", 1, 1'000'000).value_or(1);
    const QString keyword = ctx.req.queryValue(QStringLiteral("keyword")).trimmed().left(100).toLower();
    // A search without page and limit answers every match, up to a bound.
    const bool wholeSearch = !keyword.isEmpty() && q.empty();
    const qint64 limit = wholeSearch ? kWholeSearchMax : in::integer(q, "limit", 1, 100).value_or(20);

    QString where = QStringLiteral(" FROM products p WHERE p.shop_id = ? AND p.deleted = 0");
    QVariantList params{ctx.me().id};
    if (!keyword.isEmpty()) {
        where += QStringLiteral(" AND p.name_key LIKE ? ESCAPE '\\'");
        params << containsPattern(keyword);
    }
    where += QStringLiteral(" ORDER BY p.seq LIMIT ? OFFSET ?");
    params << limit << (page - 1) * limit;

    std::string body = R"({"success":true,"page":)" + std::to_string(page) + R"(,"limit":)" + std::to_string(limit) + R"(,"inventories":[)";
    const size_t head = body.size();
    auto append = [&body, head](const std::string& text) {
        if (body.size() > head)
            body += ',';
        body += text;
    };
    Db& db = Db::current();
    std::vector<const std::string*> hits;
    bool allHit = true;
    for (const Row& r : db.rows(QStringLiteral("SELECT p.id, p.v") + where, params)) {
        const auto it = t_productTexts.constFind(r[0].toString());
        if (it == t_productTexts.cend() || it->v != r[1].toLongLong() || it->baseUrl != ctx.baseUrl) {
            allHit = false;
            break;
        }
        hits.push_back(&it->text);
    }
    if (allHit) {
        for (const std::string* text : hits)
            append(*text);
    } else {
        if (t_productTexts.size() > kProductTextsMax)
            t_productTexts.clear();
        for (const Row& r : db.rows(QStringLiteral("SELECT %1").arg(QLatin1String(kProductColumns)) + where, params)) {
            CachedProduct& c = t_productTexts[r[0].toString()];
            c = {r[20].toLongLong(), ctx.baseUrl, productJson(r, 0, ctx.baseUrl).dump(-1, ' ', false, json::error_handler_t::replace)};
            append(c.text);
        }
    }
    body += "]}";
    HttpResponse r = HttpResponse::text(200, "application/json", QByteArray::fromStdString(body));
    r.addHeader("Cache-Control", "no-store");
    return r;
}

HttpResponse getProduct(Ctx& ctx)
{
    return reply(200, json{{"success", true}, {"inventory", loadProduct(ctx.me(), ctx.id(0, QStringLiteral("Product")), ctx.baseUrl)}});
}

HttpResponse createProduct(Ctx& ctx)
{
    const ProductForm form = readForm(ctx);
    const ProductFields fields = readFields(form.fields);
    const std::optional<QString> image = form.image ? std::optional(storeImage(*form.image)) : std::nullopt;
    QString id;
    try {
        id = insertProduct(ctx.me().id, fields, image, nowMs());
    } catch (...) {
        if (image)
            removeImage(*image);
        throw;
    }
    return reply(201, json{{"success", true}, {"inventory", loadProduct(ctx.me(), id, ctx.baseUrl)}});
}

HttpResponse updateProduct(Ctx& ctx)
{
    const QString id = ctx.id(0, QStringLiteral("Product"));
    const ProductForm form = readForm(ctx);
    const ProductFields p = readFields(form.fields);
    const std::optional<QString> image = form.image ? std::optional(storeImage(*form.image)) : std::nullopt;
    QString oldImage;
    try {
        WriteTx tx;
        const auto old = tx.db().row(QStringLiteral("SELECT image FROM products WHERE id = ? AND shop_id = ? AND deleted = 0"),
                                     {id, ctx.me().id});
        if (!old)
            fail(404, QStringLiteral("Product not found"));
        oldImage = (*old)[0].toString();
        // The editor does not load the expiry date, batch or seller back: an update without them keeps them.
        tx.db().exec(QStringLiteral(
            "UPDATE products SET name = ?, name_key = ?, selling_price = ?, purchase_price = ?, bar_code = ?, quantity = ?,"
            " gst_rate = ?, sale_cgst = ?, sale_sgst = ?, sale_igst = ?, base_selling_price = ?, purchase_cgst = ?,"
            " purchase_sgst = ?, purchase_igst = ?, base_purchase_price = ?,"
            " expiry_date = COALESCE(?, expiry_date), batch_number = COALESCE(?, batch_number),"
            " seller_name = COALESCE(?, seller_name), image = COALESCE(?, image), v = v + 1, updated_ms = ?"
            " WHERE id = ? AND shop_id = ?"),
            {p.name, p.name.toLower(), p.sellingPrice, nullable(p.purchasePrice), nullable(p.barCode), nullable(p.quantity), nullable(p.gstRate),
             nullable(p.saleCGST), nullable(p.saleSGST), nullable(p.saleIGST), nullable(p.baseSellingPrice), nullable(p.purchaseCGST),
             nullable(p.purchaseSGST), nullable(p.purchaseIGST), nullable(p.basePurchasePrice), nullable(p.expiryDate), nullable(p.batchNumber),
             nullable(p.sellerName), nullable(image), nowMs(), id, ctx.me().id});
        tx.commit();
    } catch (...) {
        if (image)
            removeImage(*image);
        throw;
    }
    if (image)
        removeImage(oldImage);
    return reply(200, json{{"success", true}, {"inventory", loadProduct(ctx.me(), id, ctx.baseUrl)}});
}

HttpResponse deleteProduct(Ctx& ctx)
{
    const QString id = ctx.id(0, QStringLiteral("Product"));
    WriteTx tx;
    // Kept as deleted: the orders that sold or bought it still show it.
    if (tx.db().exec(QStringLiteral("UPDATE products SET deleted = 1, v = v + 1, updated_ms = ? WHERE id = ? AND shop_id = ? AND deleted = 0"),
                     {nowMs(), id, ctx.me().id}) != 1)
        fail(404, QStringLiteral("Product not found"));
    tx.commit();
    return reply(200, json{{"success", true}, {"message", "Product deleted"}});
}

} // namespace

QString insertProduct(const QString& shopId, const ProductFields& p, std::optional<QString> image, qint64 atMs)
{
    const QString id = newId();
    WriteTx tx;
    tx.db().exec(QStringLiteral(
        "INSERT INTO products (id, shop_id, name, name_key, selling_price, purchase_price, bar_code, quantity, image,"
        " gst_rate, sale_cgst, sale_sgst, sale_igst, base_selling_price, purchase_cgst, purchase_sgst, purchase_igst,"
        " base_purchase_price, seller_name, batch_number, expiry_date, created_ms, updated_ms)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {id, shopId, p.name, p.name.toLower(), p.sellingPrice, nullable(p.purchasePrice), nullable(p.barCode), nullable(p.quantity), nullable(image),
         nullable(p.gstRate), nullable(p.saleCGST), nullable(p.saleSGST), nullable(p.saleIGST), nullable(p.baseSellingPrice), nullable(p.purchaseCGST),
         nullable(p.purchaseSGST), nullable(p.purchaseIGST), nullable(p.basePurchasePrice), nullable(p.sellerName), nullable(p.batchNumber),
         nullable(p.expiryDate), atMs, atMs});
    tx.commit();
    return id;
}

void registerProductRoutes(Router& r)
{
    r.add("GET", "/inventory/me", true, listProducts);
    r.add("GET", "/inventory/:id", true, getProduct);
    r.add("POST", "/inventory/new", true, createProduct);
    r.add("PUT", "/update/inventory/:id", true, updateProduct);
    r.add("DELETE", "/del/inventory/:id", true, deleteProduct);
}

} // namespace kestrova
