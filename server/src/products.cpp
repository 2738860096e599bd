// The inventory: products with their GST figures and pictures, pages and search.
#include "api.h"
#include "bounds.h"
#include "db.h"
#include "multipart.h"
#include "product_edit.h"
#include "product_fields.h"
#include "records.h"
#include "secrets.h"
#include "soft_delete.h"
#include "store.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QSaveFile>
#include <limits>

namespace kestrova {

// Answers a shop's requests to list, read, create, change and delete products, keeping pictures as
// files under the data directory while the row holds the file's name. Create and update share a
// path: the form is read, its fields are checked, the picture is stored, and then the row is
// written; if that write fails, the new file is removed again. A listing asks for ids and
// revisions first and answers from a per-thread cache of JSON texts when all of them match,
// otherwise it reads the whole rows and refills the cache. Product columns are read by position,
// so the SELECT list and ProductColumn must keep the same order.
QString productColumns()
{
    static const QString list = selectList("p", kProductColumnNames);
    return list;
}

// The address is put together on each read, so it follows the base URL passed in. A null name
// would end in a bare "/uploads/", which is why productJson tests for null first.
QString imageUrl(const QString& baseUrl, const QVariant& imageName)
{
    return baseUrl + QStringLiteral("/uploads/") + imageName.toString();
}

// The offset is where the product's columns start in the row, 0 when the row holds a product
// alone. From there on they must stand in the order that productColumns() lists them.
json productJson(const Row& row, int offset, const QString& baseUrl)
{
    using C = ProductColumn;
    const RowColumns<C> column(row, offset);
    auto numberOrNull = [](const QVariant& value) { return value.isNull() ? json(nullptr) : json(value.toDouble()); };
    json product;
    product["_id"] = jtext(column[C::Id].toString());
    product["name"] = jtext(column[C::Name].toString());
    product["sellingPrice"] = column[C::SellingPrice].toDouble();
    product["purchasePrice"] = numberOrNull(column[C::PurchasePrice]);
    product["barCode"] = jtextOrNull(column[C::BarCode]);
    // Read as an integer so that 12 goes out as 12; the JSON library would write a double as 12.0.
    product["quantity"] = column[C::Quantity].isNull() ? json(nullptr) : json(column[C::Quantity].toLongLong());
    product["user"] = jtext(column[C::ShopId].toString());
    product["image"] = column[C::Image].isNull() ? json(nullptr) : jtext(imageUrl(baseUrl, column[C::Image]));
    product["GSTRate"] = jtextOrNull(column[C::GstRate]);
    product["saleCGST"] = jtextOrNull(column[C::SaleCgst]);
    product["saleSGST"] = jtextOrNull(column[C::SaleSgst]);
    product["saleIGST"] = jtextOrNull(column[C::SaleIgst]);
    product["baseSellingPrice"] = jtextOrNull(column[C::BaseSellingPrice]);
    product["purchaseCGST"] = jtextOrNull(column[C::PurchaseCgst]);
    product["purchaseSGST"] = jtextOrNull(column[C::PurchaseSgst]);
    product["purchaseIGST"] = jtextOrNull(column[C::PurchaseIgst]);
    product["basePurchasePrice"] = jtextOrNull(column[C::BasePurchasePrice]);
    product["sellerName"] = jtextOrNull(column[C::SellerName]);
    product["batchNumber"] = jtextOrNull(column[C::BatchNumber]);
    // A stored 2025-03-31 goes out as 2025-03-31T00:00:00.000Z, the start of that day in UTC.
    product["expiryDate"] = column[C::ExpiryDate].isNull()
        ? json(nullptr)
        : jtext(column[C::ExpiryDate].toString() + QStringLiteral("T00:00:00.000Z"));
    product["hsnCode"] = jtextOrNull(column[C::HsnCode]);
    product["uqc"] = jtextOrNull(column[C::Uqc]);
    product["createdAt"] = jtext(isoTime(column[C::CreatedMs].toLongLong()));
    product["updatedAt"] = jtext(isoTime(column[C::UpdatedMs].toLongLong()));
    // The row's revision; updateProduct takes it back under the same name as the revision the
    // client had read.
    product["__v"] = column[C::Version].toLongLong();
    return product;
}

namespace {

// The form of a product as sent: multipart (the client) or a JSON object, read into one JSON
// object of fields (empty texts dropped) and an optional picture.
struct ProductForm {
    // Starts as an empty object rather than null, so a form without fields still reaches
    // readProductFields as an object.
    json fields = json::object();
    // Stays absent when no picture came or its part was empty; a JSON body cannot set it.
    std::optional<QByteArray> image;
};

// The fields whose empty text in a form clears what is stored, rather than counting as left out.
bool clearable(const std::string& name)
{
    // readForm lets an empty text through for these names, and insertProduct stores it as null.
    return name == "hsnCode" || name == "uqc";
}

// Multipart values arrive as texts while JSON values keep their type, so a price may be "12.5"
// from one and 12.5 from the other; whatever reads the fields must take both.
ProductForm readForm(const Ctx& ctx)
{
    ProductForm form;
    const QByteArray type = ctx.req.header("content-type");
    // Lower case serves the comparison only: the boundary is case-sensitive, so multipartBoundary
    // gets the header as it was sent.
    if (type.toLower().startsWith("multipart/form-data")) {
        const auto parts = parseMultipart(ctx.req.body, multipartBoundary(type));
        if (!parts)
            fail(400, QStringLiteral("The multipart body cannot be read"));
        for (const FormPart& part : *parts) {
            // Only an image part with a file name counts as a picture; without one it is treated
            // as an ordinary text field. An empty file part, which browsers send when no file was
            // picked, is the same as no picture.
            if (part.name == QLatin1String("image") && part.fileName) {
                if (!part.data.isEmpty())
                    form.image = part.data;
                continue;
            }
            // The limit counts bytes before decoding and trimming, so a text in a script of three
            // bytes a letter reaches it after 666 letters. Pictures have left the loop body by now
            // and have their own limit in storeImage.
            if (part.data.size() > 2000)
                fail(400, QStringLiteral("%1 is too long").arg(part.name.left(40)));
            const QString value = QString::fromUtf8(part.data);
            const std::string name = part.name.toStdString();
            // Trimming only decides whether the text is blank: " abc " keeps its spaces, while an
            // hsnCode of two spaces becomes an empty text. A later part of the same name that is
            // kept replaces the earlier one.
            if (!value.trimmed().isEmpty() || clearable(name))
                form.fields[name] = value.trimmed().isEmpty() ? std::string() : value.toStdString();
        }
    } else {
        const json body = ctx.body();
        for (auto it = body.begin(); it != body.end(); ++it) {
            // Only strings can be blank; null, numbers, booleans and nested values pass on
            // unchanged.
            const bool blank = it->is_string() && qstr(it->get<std::string>()).trimmed().isEmpty();
            if (blank && !clearable(it.key()))
                continue;
            form.fields[it.key()] = blank ? json(std::string()) : *it;
        }
    }
    return form;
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
    // The kind is decided from the bytes alone; the file name and content type sent with the
    // picture play no part.
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format().toLower();
    static const QList<QByteArray> allowed = {"png", "jpeg", "jpg", "gif"};
    // Bytes of no recognised kind give an empty format, which is not in the list and so ends here
    // too.
    if (!allowed.contains(format))
        fail(400, QStringLiteral("The picture must be a PNG, JPEG or GIF image"));
    // The size from the header, before anything is decoded: a small file may claim a huge picture.
    const QSize size = reader.size();
    if (!size.isValid())
        fail(400, QStringLiteral("The picture is not a readable image"));
    if (size.width() > kMaxPictureSide || size.height() > kMaxPictureSide)
        fail(413,
             QStringLiteral("The picture is %1 × %2 pixels; at most %3 × %3 are taken")
                 .arg(size.width())
                 .arg(size.height())
                 .arg(kMaxPictureSide));
    // Decodes the whole picture, since a good header says nothing about the rest. The decoded
    // image is dropped; the bytes as received are what gets stored.
    if (reader.read().isNull())
        fail(400, QStringLiteral("The picture is not a readable image"));
    // Both spellings of the format share one extension, so a JPEG is always stored as an id
    // followed by ".jpeg".
    const QString ext = format == "jpg" ? QStringLiteral("jpeg") : QString::fromLatin1(format);
    const QString name = newId() + u'.' + ext;
    const QDir dir(settings().dataDir + QStringLiteral("/uploads"));
    QSaveFile file(dir.filePath(name));
    // QSaveFile writes to a temporary file and puts it under its real name at commit, so a failed
    // write leaves no half picture under that name. It does not create the uploads directory,
    // which must already exist.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error("cannot store the picture");
    return name;
}

// An empty name means there was no picture; without the test the path would be the uploads
// directory itself. The result is ignored, so a file already gone does not fail the request.
void removeImage(const QString& name)
{
    if (!name.isEmpty())
        QFile::remove(settings().dataDir + QStringLiteral("/uploads/") + name);
}

// The shop is part of the condition, so another shop's product gives the same 404 as a missing or
// deleted one. Create and update also answer through here, so their reply shows the row as stored.
json loadProduct(const Shop& shop, const QString& id, const QString& baseUrl)
{
    const auto row = Db::current().row(
        QStringLiteral("SELECT %1 FROM products p WHERE p.id = ? AND p.shop_id = ? AND p.deleted = 0")
            .arg(productColumns()),
        {id, shop.id});
    if (!row)
        fail(404, QStringLiteral("Product not found"));
    return productJson(*row, 0, baseUrl);
}

// The JSON text of products, per worker thread, by id; valid while the product's revision (__v,
// raised by every change including stock moves) and the address the client uses are the same.
// A page then costs one narrow query when nothing changed.
struct CachedProduct {
    // Below the lowest revision updateProduct accepts, 0, so an entry not yet filled does not pass
    // for a stored product.
    qint64 v = -1;
    // The text contains the picture's full address, so it can only be reused for the base URL it
    // was made with.
    QString baseUrl;
    std::string text;
};
// Each thread has its own map, so no lock is needed. Changes made by other threads are still
// noticed, because the revisions are read from the database on every listing.
thread_local QHash<QByteArray, CachedProduct> t_productTexts; // by id, as UTF-8
constexpr qsizetype kProductTextsMax = 20'000;
constexpr qint64 kWholeSearchMax = 500;

// A page of products: its ids and revisions, and its whole rows; all of them, those whose name
// holds a keyword (on SQLite found through the index of the names' three-letter runs when the
// keyword has three letters or more), or those with exactly one barcode. A page starts after a
// seq (0: from the first) and skips an offset.
enum class PageFilter { All, Name, IndexedName, Barcode };
// Both texts share everything after the column list, so one parameter list serves either and they
// select by the same rule in the same order.
struct PageQueries {
    QString revisions, rows;
};
// The texts are built once, on first use, and live as long as the program, so the reference stays
// valid. Their parameters are the shop, then the filter's own, then the seq to start after, the
// limit and the offset.
const PageQueries& pageQueries(PageFilter filter)
{
    static const auto make = [](QLatin1String join, QLatin1String condition,
                                QLatin1String order = QLatin1String("p.seq")) {
        // For a barcode this gives: WHERE p.shop_id = ? AND p.deleted = 0 AND p.bar_code = ? AND
        // p.seq > ? ORDER BY p.seq LIMIT ? OFFSET ?
        const QString from = QStringLiteral(" FROM products p") + join
            + QStringLiteral(" WHERE p.shop_id = ? AND p.deleted = 0") + condition + QStringLiteral(" AND ") + order
            + QStringLiteral(" > ? ORDER BY ") + order + QStringLiteral(" LIMIT ? OFFSET ?");
        return PageQueries{QStringLiteral("SELECT p.id, p.v") + from,
                           QStringLiteral("SELECT %1").arg(productColumns()) + from};
    };
    // The indexed query keeps LIKE beside MATCH, so a row found through the index must still pass
    // the same test as in the plain name search.
    static const PageQueries all = make(QLatin1String(), QLatin1String()),
                             named = make(QLatin1String(), QLatin1String(" AND p.name_key LIKE ? ESCAPE '\\'")),
                             indexed = make(QLatin1String(" JOIN products_search ON products_search.rowid = p.seq"),
                                            QLatin1String(" AND products_search MATCH ? AND p.name_key LIKE ? ESCAPE '\\'"),
                                            // the same order (rowid is seq), read from the index as it goes
                                            QLatin1String("products_search.rowid")),
                             barcode = make(QLatin1String(), QLatin1String(" AND p.bar_code = ?"));
    switch (filter) {
    case PageFilter::Name:
        return named;
    case PageFilter::IndexedName:
        return indexed;
    case PageFilter::Barcode:
        return barcode;
    case PageFilter::All:
        break;
    }
    return all;
}

// The index needs three whole characters, and toUcs4() counts those where size() would count
// UTF-16 units: two emoji have a size of four but are two characters, so they take the plain LIKE
// search.
PageFilter keywordFilter(const QString& keyword)
{
    if (keyword.isEmpty())
        return PageFilter::All;
    const bool indexed = Db::engine() == Engine::Sqlite && keyword.toUcs4().size() >= 3;
    return indexed ? PageFilter::IndexedName : PageFilter::Name;
}

// The full-text query of names holding the keyword: the keyword as one quoted phrase.
QString phraseOf(const QString& keyword)
{
    // Doubling the quotes keeps them inside the phrase: 5" pipe becomes "5"" pipe". Quoted like
    // this, words and signs of the query syntax, such as OR or *, are plain text.
    return u'"' + QString(keyword).replace(u'"', QLatin1String("\"\"")) + u'"';
}

// The seq of the product a page follows (`after`: the last id of the previous page), when that
// is one of the shop's products, deleted ones too; otherwise the page number counts.
std::optional<qint64> cursorSeq(const Ctx& ctx)
{
    const QString after = ctx.req.queryValue(QStringLiteral("after"));
    if (after.isEmpty())
        return std::nullopt;
    // Deleted rows are not left out, so a product deleted between two pages still marks the place
    // where the next page starts.
    const auto found = Db::current().row(QStringLiteral("SELECT seq FROM products WHERE id = ? AND shop_id = ?"),
                                         {after.left(100), ctx.shop().id});
    return found ? std::optional(found->value(0).toLongLong()) : std::nullopt;
}

// The body is joined as text, so a cached product is copied in without being parsed or written out
// again.
HttpResponse listProducts(Ctx& ctx)
{
    // Only parameters present in the query are put in, so an empty object later means that neither
    // page nor limit was sent. As JSON fields they can go through the same range checks as a body.
    json paging = json::object();
    for (const QString& key : {QStringLiteral("page"), QStringLiteral("limit")})
        if (ctx.req.hasQuery(key))
            paging[key.toStdString()] = ctx.req.queryValue(key).toStdString();
    // With at most page 1,000,000 and 100 products a page, the offset below stays under
    // 100,000,000, far from overflow.
    const qint64 page = in::integer(paging, "page", 1, 1'000'000).value_or(1);
    // Lower case, because name_key holds the name in lower case.
    const QString keyword = ctx.req.queryValue(QStringLiteral("keyword")).trimmed().left(100).toLower();
    // A barcode answers the products with exactly that code; a keyword, those whose name holds it.
    const bool byBarcode = ctx.req.hasQuery(QStringLiteral("barcode"));
    // The mere presence of a barcode parameter decides, so a keyword sent with it is ignored.
    const PageFilter filter = byBarcode ? PageFilter::Barcode : keywordFilter(keyword);
    // A search without page and limit answers every match, up to a bound.
    const bool wholeSearch = filter != PageFilter::All && paging.empty();
    // A keyword alone gives up to 500 matches; the same keyword with page=2 gives 20, starting
    // after the first 20.
    const qint64 limit = wholeSearch ? kWholeSearchMax : in::integer(paging, "limit", 1, 100).value_or(20);

    const PageQueries& queries = pageQueries(filter);
    // The values must follow the question marks of the chosen query: for an indexed search the
    // shop, phrase, pattern, seq, limit and offset.
    QVariantList params{ctx.shop().id};
    if (filter == PageFilter::IndexedName)
        params << phraseOf(keyword);
    if (filter == PageFilter::Name || filter == PageFilter::IndexedName)
        params << containsPattern(keyword);
    if (filter == PageFilter::Barcode)
        params << ctx.req.queryValue(QStringLiteral("barcode"));
    const std::optional<qint64> after = cursorSeq(ctx);
    // With a cursor, the seq condition already passes over the earlier pages, so nothing more is
    // skipped. Without one, page 3 at 20 a page starts from seq 0 and skips 40.
    params << after.value_or(0) << limit << (after ? 0 : (page - 1) * limit);

    std::string body = R"({"success":true,"page":)" + std::to_string(page) + R"(,"limit":)" + std::to_string(limit)
        + R"(,"inventories":[)";
    // The length before any product; a longer body tells append that a comma is due.
    const size_t head = body.size();
    auto append = [&body, head](const std::string& text) {
        if (body.size() > head)
            body += ',';
        body += text;
    };
    Db& db = Db::current();
    // These point into the cache, so nothing may be inserted or cleared until they are used. Only
    // the path where all were found uses them; the other changes the cache and leaves them alone.
    std::vector<const std::string*> hits;
    bool allHit = true;
    enum Revision { Id, Version }; // the columns of the SELECT just below
    db.eachRowView(queries.revisions, params, [&](const RowView& revision) {
        const std::string_view id = revision.text(Id);
        // The key wraps the row's own bytes without copying them, which is enough for a lookup but
        // must not be kept. After the first miss the lookups stop, as the whole page will be read
        // anyway.
        const auto it = allHit ? t_productTexts.constFind(QByteArray::fromRawData(id.data(), qsizetype(id.size())))
                               : t_productTexts.cend();
        if (it == t_productTexts.cend() || it->v != revision.integer(Version) || it->baseUrl != ctx.baseUrl)
            allHit = false;
        else
            hits.push_back(&it->text);
    });
    if (allHit) {
        for (const std::string* text : hits)
            append(*text);
    } else {
        // Checked once before the page is added, so the map can pass 20,000 by up to one page, at
        // most 500 entries, before the next refill empties it.
        if (t_productTexts.size() > kProductTextsMax)
            t_productTexts.clear();
        for (const Row& row : db.rows(queries.rows, params)) {
            const RowColumns<ProductColumn> column(row);
            // Inserting another key may move the entries, so this reference is used up before the
            // next turn of the loop.
            CachedProduct& cached = t_productTexts[column[ProductColumn::Id].toString().toUtf8()];
            // Written compactly with UTF-8 left as it is; bytes that are not valid UTF-8 become
            // the replacement character, where the default would throw and fail the whole listing.
            cached = {column[ProductColumn::Version].toLongLong(), ctx.baseUrl,
                      productJson(row, 0, ctx.baseUrl).dump(-1, ' ', false, json::error_handler_t::replace)};
            append(cached.text);
        }
    }
    body += "]}";
    HttpResponse response = HttpResponse::text(200, "application/json", QByteArray::fromStdString(body));
    response.addHeader("Cache-Control", "no-store");
    return response;
}

HttpResponse getProduct(Ctx& ctx)
{
    return reply(200,
                 json{{"success", true},
                      {"inventory", loadProduct(ctx.shop(), ctx.id(0, QStringLiteral("Product")), ctx.baseUrl)}});
}

HttpResponse createProduct(Ctx& ctx)
{
    const ProductForm form = readForm(ctx);
    // The fields are checked before the picture is stored, so a refused form leaves no file
    // behind.
    const ProductFields fields = readProductFields(form.fields);
    const std::optional<QString> image = form.image ? std::optional(storeImage(*form.image)) : std::nullopt;
    QString id;
    try {
        // Only the insert is guarded. Once it has committed, the row names the picture, so a
        // failure while building the reply must not remove the file.
        id = insertProduct(ctx.shop().id, fields, image, nowMs());
    } catch (...) {
        if (image)
            removeImage(*image);
        throw;
    }
    return reply(201, json{{"success", true}, {"inventory", loadProduct(ctx.shop(), id, ctx.baseUrl)}});
}

HttpResponse updateProduct(Ctx& ctx)
{
    const QString id = ctx.id(0, QStringLiteral("Product"));
    const ProductForm form = readForm(ctx);
    const ProductFields fields = readProductFields(form.fields);
    // The revision the client read, if it sent one; editProduct receives it together with the
    // change.
    const auto readAt = in::integer(form.fields, "__v", 0, std::numeric_limits<qint64>::max());
    const std::optional<QString> image = form.image ? std::optional(storeImage(*form.image)) : std::nullopt;
    QString oldImage;
    try {
        WriteTx tx;
        oldImage = editProduct(tx.db(), ctx.shop().id, id, fields, image, readAt, nowMs());
        tx.commit();
    } catch (...) {
        if (image)
            removeImage(*image);
        throw;
    }
    // The old file goes only after the commit: removed earlier, a rolled-back change would leave
    // the row naming a missing picture. Without a new picture the old one stays.
    if (image)
        removeImage(oldImage);
    return reply(200, json{{"success", true}, {"inventory", loadProduct(ctx.shop(), id, ctx.baseUrl)}});
}

HttpResponse deleteProduct(Ctx& ctx)
{
    const QString id = ctx.id(0, QStringLiteral("Product"));
    // When nothing was marked as deleted, fail() leaves before the commit. The picture file is not
    // touched here, since orders can still show the product.
    WriteTx tx;
    // Kept as deleted: the orders that sold or bought it still show it.
    if (!softDelete(tx.db(), KeptTable::Products, ctx.shop().id, id, nowMs()))
        fail(404, QStringLiteral("Product not found"));
    tx.commit();
    return reply(200, json{{"success", true}, {"message", "Product deleted"}});
}

} // namespace

// For callers without a transaction of their own: opens one, inserts and commits, so an exception
// on the way leaves no row.
QString insertProduct(const QString& shopId, const ProductFields& fields, std::optional<QString> image, qint64 atMs)
{
    WriteTx tx;
    const QString id = insertProduct(tx.db(), shopId, fields, image, atMs);
    tx.commit();
    return id;
}

// Runs inside the caller's transaction, and the row lasts only if the caller commits. The picture
// must already be stored, as only its name is written here.
QString insertProduct(Db& db, const QString& shopId, const ProductFields& fields, const std::optional<QString>& image,
                      qint64 atMs)
{
    const QString id = newId();
    // Columns and values are paired by position alone, so a new column needs its name, question
    // mark and value at the same place. The columns seq, v and deleted are not named and are left
    // to the table. An empty hsnCode or uqc is stored as null, like an absent one.
    db.exec(QStringLiteral("INSERT INTO products (id, shop_id, name, name_key, selling_price, purchase_price, "
                                "bar_code, quantity, image,"
                                " gst_rate, sale_cgst, sale_sgst, sale_igst, base_selling_price, purchase_cgst, "
                                "purchase_sgst, purchase_igst,"
                                " base_purchase_price, seller_name, batch_number, expiry_date, hsn_code, uqc, created_ms,"
                                " updated_ms) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {id,
                  shopId,
                  fields.name,
                  fields.name.toLower(),
                  fields.sellingPrice,
                  nullable(fields.purchasePrice),
                  nullable(fields.barCode),
                  nullable(fields.quantity),
                  nullable(image),
                  nullable(fields.gstRate),
                  nullable(fields.saleCGST),
                  nullable(fields.saleSGST),
                  nullable(fields.saleIGST),
                  nullable(fields.baseSellingPrice),
                  nullable(fields.purchaseCGST),
                  nullable(fields.purchaseSGST),
                  nullable(fields.purchaseIGST),
                  nullable(fields.basePurchasePrice),
                  nullable(fields.sellerName),
                  nullable(fields.batchNumber),
                  nullable(fields.expiryDate),
                  nullable(fields.hsnCode.value_or(QString()).isEmpty() ? std::nullopt : fields.hsnCode),
                  nullable(fields.uqc.value_or(QString()).isEmpty() ? std::nullopt : fields.uqc),
                  atMs,
                  atMs});
    return id;
}

// The :id in a path is what the handlers read with ctx.id(0, ...). Create and update go to the
// LongWork lane; both may decode and store a picture.
void registerProductRoutes(Router& router)
{
    router.add("GET", "/inventory/me", true, listProducts);
    router.add("GET", "/inventory/:id", true, getProduct);
    router.add("POST", "/inventory/new", true, createProduct, Lane::LongWork);
    router.add("PUT", "/update/inventory/:id", true, updateProduct, Lane::LongWork);
    router.add("DELETE", "/del/inventory/:id", true, deleteProduct);
}

} // namespace kestrova
