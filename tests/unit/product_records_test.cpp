/*
 * Checks how a product moves between server JSON, the Product record, the editor's form and the
 * request body. Reading is strict: a wrong type or a missing creation time throws ReadError, and
 * one bad product fails its whole page. Writing goes the other way, from a ProductFormInput to a
 * map or to form-data parts, where the presence of a key carries meaning and not just its value.
 * Absent values appear as empty optionals or as the text "null", depending on the field. The last
 * test takes a form whose picture is gone through the cubit and follows the published states and
 * the notice.
 */
#include "models/input/product_form_input.h"
#include "models/product.h"
#include "state/product_cubit.h"
#include "support/core/await_task.h"
#include "support/core/recording_notices.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using models::json;

namespace {

// A product that reads without error; keys in extra are added or replace these, so a case can
// break just one field.
json productObject(json extra = json::object())
{
    json p = {{"_id", "p1"}, {"name", "Tea"}, {"createdAt", "2024-01-05T10:00:00.000Z"}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        p[it.key()] = *it;
    return p;
}

// Keys come in the map's own order, so comparing the result also checks the order in which toMap
// wrote them.
std::vector<std::string> keysOf(const json& map)
{
    std::vector<std::string> keys;
    for (auto it = map.begin(); it != map.end(); ++it)
        keys.push_back(it.key());
    return keys;
}

} // namespace

// The text "null" stands for an absent GST figure and hasGst turns on it, whereas an absent or
// null price reads as 0.
TEST(ProductFromMap, GstFiguresAreTextFormsAndPricesAcceptNumbersAndNumericTexts)
{
    struct Case {
        json extra;
        QString gstRate;
        double sellingPrice;
    };
    const Case cases[] = {
        {json::object(), "null", 0.0},
        {{{"GSTRate", 18}, {"sellingPrice", 120}}, "18", 120.0},
        {{{"GSTRate", "5"}, {"sellingPrice", "120"}}, "5", 120.0},
        {{{"GSTRate", 12.5}, {"sellingPrice", 99.5}}, "12.5", 99.5},
        {{{"GSTRate", 18.0}, {"sellingPrice", nullptr}}, "18.0", 0.0},
    };
    for (const Case& c : cases) {
        const Product p = Product::fromMap(productObject(c.extra));
        EXPECT_EQ(p.GSTRate, c.gstRate) << c.extra.dump();
        EXPECT_EQ(p.hasGst(), c.gstRate != "null");
        EXPECT_DOUBLE_EQ(p.sellingPrice, c.sellingPrice) << c.extra.dump();
    }
    const Product p = Product::fromMap(productObject({{"saleIGST", "15.25"},
                                                      {"baseSellingPrice", 84.75},
                                                      {"quantity", 7},
                                                      {"expiryDate", "2025-03-31T00:00:00.000Z"},
                                                      {"__v", 2}}));
    EXPECT_EQ(p.saleIGST, "15.25");
    EXPECT_EQ(p.baseSellingPrice, "84.75");
    EXPECT_EQ(p.saleCGST, "null");
    EXPECT_EQ(p.sellerName, "null");
    EXPECT_EQ(p.quantity, 7);
    EXPECT_EQ(p.expiryDate, QDate(2025, 3, 31));
    EXPECT_EQ(p.id, "p1");
    EXPECT_EQ(p.v, 2);
    EXPECT_EQ(p.createdAt, QDateTime(QDate(2024, 1, 5), QTime(10, 0), Qt::UTC));
    EXPECT_FALSE(Product::fromMap(productObject({{"quantity", nullptr}})).quantity.has_value());
    EXPECT_FALSE(Product::fromMap(productObject({{"expiryDate", nullptr}})).expiryDate.has_value());
}

TEST(ProductFromMap, TheReturnCodesAreReadAndAnOldProductHasNone)
{
    const Product coded = Product::fromMap(productObject({{"hsnCode", "0902"}, {"uqc", "PAC"}}));
    EXPECT_EQ(coded.hsnCode, "0902");
    EXPECT_EQ(coded.uqc, "PAC");
    EXPECT_EQ(Product::fromMap(coded.toMap()).hsnCode, "0902") << "a parked bill keeps them";
    EXPECT_EQ(Product::fromMap(coded.toMap()).uqc, "PAC");
    // Unlike the GST figures, absent codes are empty optionals, not the text "null".
    for (const json& old : {productObject(), productObject({{"hsnCode", nullptr}, {"uqc", nullptr}})}) {
        const Product product = Product::fromMap(old);
        EXPECT_FALSE(product.hsnCode || product.uqc) << old.dump();
    }
    // A number is refused: 902 has already lost the leading zero of 0902.
    EXPECT_THROW(Product::fromMap(productObject({{"hsnCode", 902}})), models::ReadError);
}

TEST(ProductFromMap, BrokenObjectsFailTheRead)
{
    json noCreatedAt = productObject();
    noCreatedAt.erase("createdAt");
    // A quantity is accepted neither as a fraction nor as text, although prices may be texts.
    // "inf" is refused although many number parsers accept it, and a date needs a real month and a
    // day.
    const json broken[] = {
        noCreatedAt,
        productObject({{"createdAt", "yesterday"}}),
        productObject({{"quantity", 7.5}}),
        productObject({{"quantity", "7"}}),
        productObject({{"sellingPrice", "12 rupees"}}),
        productObject({{"purchasePrice", "inf"}}),
        productObject({{"expiryDate", "2025-03"}}),
        productObject({{"expiryDate", "2025-13-01T00:00"}}),
        productObject({{"name", 5}}),
        productObject({{"image", false}}),
        json::array(),
    };
    for (const json& object : broken)
        EXPECT_THROW(Product::fromMap(object), models::ReadError) << object.dump();
}

TEST(ProductFromMap, OneBrokenProductFailsTheWholePage)
{
    const json good = {{"inventories", {productObject(), productObject({{"_id", "p2"}})}}};
    const ProductList products = readInventories(good);
    ASSERT_EQ(products.size(), 2u);
    EXPECT_EQ(products[1]->id, "p2");

    // The read fails as a whole instead of dropping the bad entry, so the caller gets no silently
    // shortened page.
    json bad = good;
    bad["inventories"].push_back(productObject({{"quantity", 1.5}}));
    EXPECT_THROW(readInventories(bad), models::ReadError);
    // A list that is no array and a reply without the key are errors, not empty pages.
    EXPECT_THROW(readInventories(json{{"inventories", "none"}}), models::ReadError);
    EXPECT_THROW(readInventories(json{{"message", "ok"}}), models::ReadError);
}

TEST(ProductFormInput, FromMapGivesTextFormsAndNullForMissingKeys)
{
    const ProductFormInput form = ProductFormInput::fromMap(productObject(
        {{"sellingPrice", 120}, {"purchasePrice", 99.5}, {"quantity", 4}, {"GSTRate", "18"}, {"batchNumber", "B1"}}));
    EXPECT_EQ(form.name, "Tea");
    EXPECT_EQ(form.id, "p1");
    EXPECT_EQ(form.sellingPrice, "120");
    EXPECT_EQ(form.purchasePrice, "99.5");
    EXPECT_EQ(form.quantity, "4");
    EXPECT_EQ(form.GSTRate, "18");
    EXPECT_EQ(form.barCode, "null");
    EXPECT_EQ(form.image, "null");
    EXPECT_EQ(form.basePurchasePrice, "null");
    // The rate alone does not turn GST on here; editableForm does that for the editor.
    EXPECT_FALSE(form.condition);
    EXPECT_FALSE(form.batchNumber.has_value());
    EXPECT_FALSE(form.expiryDate.has_value());
    EXPECT_FALSE(form.pickedImage.has_value());
}

TEST(ProductFormInput, ToMapKeysFollowThePresenceRules)
{
    ProductFormInput plain;
    plain.name = "Tea";
    plain.sellingPrice = "120";
    plain.quantity = "5";

    ProductFormInput withPrices = plain;
    withPrices.purchasePrice = "90";
    withPrices.barCode = "8901";

    // An absent price or barcode still sends its key, while the price "null" and the empty barcode
    // drop theirs, so the two kinds of nothing are not interchangeable.
    ProductFormInput nullPrices = plain;
    nullPrices.purchasePrice = "null";
    nullPrices.barCode = "";

    // The id makes this an edit, and the quantity is still sent because no loadedQuantity is set
    // to compare it with.
    ProductFormInput withGst = withPrices;
    withGst.condition = true;
    withGst.GSTRate = "18";
    withGst.id = "p1";
    withGst.expiryDate = QDate(2025, 3, 31);

    // The ten keys after expiryDate appear only with condition set, even where their values are
    // absent.
    const std::vector<std::string> all
        = {"name",         "purchasePrice", "sellingPrice", "barCode",          "quantity",         "id",
           "expiryDate",   "GSTRate",       "saleSGST",     "saleCGST",         "saleIGST",         "purchaseSGST",
           "purchaseCGST", "purchaseIGST",  "condition",    "baseSellingPrice", "basePurchasePrice"};
    struct Case {
        const char* what;
        ProductFormInput form;
        std::vector<std::string> keys;
    };
    const Case cases[] = {
        {"absent prices are sent",
         plain,
         {"name", "purchasePrice", "sellingPrice", "barCode", "quantity", "id", "expiryDate"}},
        {"given prices",
         withPrices,
         {"name", "purchasePrice", "sellingPrice", "barCode", "quantity", "id", "expiryDate"}},
        {"null and empty omitted", nullPrices, {"name", "sellingPrice", "quantity", "id", "expiryDate"}},
        {"with GST", withGst, all},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keysOf(c.form.toMap()), c.keys) << c.what;

    const json newMap = withPrices.toMap();
    // An absent id or date goes out as an empty text, while an absent tax figure goes out as JSON
    // null.
    EXPECT_EQ(newMap["id"], "");
    EXPECT_EQ(newMap["expiryDate"], "");
    const json gstMap = withGst.toMap();
    EXPECT_EQ(gstMap["condition"], true);
    EXPECT_EQ(gstMap["id"], "p1");
    // A date without a time is written as midnight, to the millisecond and with a space instead of
    // T.
    EXPECT_EQ(gstMap["expiryDate"], "2025-03-31 00:00:00.000");
    EXPECT_TRUE(gstMap["saleIGST"].is_null());
}

TEST(ProductFormInput, TheReturnCodesGoLastOnlyWhenTheFormHasThem)
{
    ProductFormInput old = ProductFormInput::fromMap(productObject({{"sellingPrice", 120}}));
    EXPECT_FALSE(old.hsnCode || old.uqc);
    EXPECT_FALSE(old.toMap().contains("hsnCode")) << "what is stored stays";
    EXPECT_FALSE(old.toMap().contains("uqc"));

    ProductFormInput coded = ProductFormInput::fromMap(productObject({{"hsnCode", "0902"}, {"uqc", "PAC"}}));
    EXPECT_EQ(coded.hsnCode, "0902");
    EXPECT_EQ(coded.uqc, "PAC");
    coded.condition = true;
    const std::vector<std::string> keys = keysOf(coded.toMap());
    ASSERT_GE(keys.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(keys.end() - 2, keys.end()), (std::vector<std::string>{"hsnCode", "uqc"}));

    const api::FormData parts = coded.toFormData();
    EXPECT_EQ(parts.fields.back(), std::make_pair(QString("uqc"), QString("PAC")));
    coded.hsnCode = "";
    coded.uqc = "";
    ASSERT_TRUE(coded.id);
    EXPECT_EQ(coded.toMap()["hsnCode"], "") << "an edit emptying them clears them";
    EXPECT_EQ(coded.toMap()["uqc"], "");
    coded.id.reset();
    EXPECT_FALSE(coded.toMap().contains("hsnCode")) << "a new product without them leaves them out";
    EXPECT_FALSE(coded.toMap().contains("uqc"));
}

TEST(ProductFormInput, WireFormIsTextPartsInOrderThenThePicture)
{
    QTemporaryDir dir;
    // The space in the name checks that the file name reaches the part unchanged and without its
    // folder.
    const QString picture = dir.filePath("tea cup.jpg");
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // write stops at the terminating zero, so the sample bytes must not contain one; closing the
    // file flushes them before the form reads it.
    file.write("\xFF\xD8\xFFpicture");
    file.close();

    ProductFormInput form;
    form.name = "Tea";
    form.sellingPrice = "118";
    form.condition = true;
    form.GSTRate = "18";
    form.pickedImage = picture;
    const api::FormData body = form.toFormData();
    // With GST on there are 17 keys and so 17 parts, even though most have no value; the indexes
    // below follow the map's order.
    ASSERT_EQ(body.fields.size(), 17u);
    EXPECT_EQ(body.fields[0], std::make_pair(QString("name"), QString("Tea")));
    EXPECT_EQ(body.fields[1], std::make_pair(QString("purchasePrice"), QString("")));
    EXPECT_EQ(body.fields[7], std::make_pair(QString("GSTRate"), QString("18")));
    EXPECT_EQ(body.fields[14], std::make_pair(QString("condition"), QString("true")));
    ASSERT_EQ(body.files.size(), 1u);
    EXPECT_EQ(body.files[0].fieldName, "image");
    EXPECT_EQ(body.files[0].fileName, "tea cup.jpg");
    EXPECT_EQ(body.files[0].contentType, "application/octet-stream");
    EXPECT_EQ(body.files[0].content, QByteArray("\xFF\xD8\xFFpicture"));

    form.pickedImage = "";
    EXPECT_TRUE(form.toFormData().files.empty());
    // This file is never created. The error comes while the body is built, before anything could
    // be sent.
    form.pickedImage = dir.filePath("gone.jpg");
    EXPECT_THROW(form.toFormData(), PictureUnreadable);
}

// createProduct must handle the unreadable picture itself: the awaited task ends normally, and the
// failure shows as a notice and a state.
TEST(ProductCubitCreate, AFormThatCannotBeSentIsAnErrorWithItsOwnNoticeEvenAfterTheEditorClosed)
{
    QTemporaryDir dir;
    ProductFormInput form;
    form.name = "Tea";
    form.sellingPrice = "10";
    form.pickedImage = dir.filePath("gone.jpg");
    for (const bool closed : {false, true}) {
        RecordingNotices notices;
        ProductCubit cubit;
        std::vector<std::size_t> published;
        cubit.listen([&](const ProductState& state) { published.push_back(state.index()); });
        // After close no state may be published, but the notice must still appear, or the user
        // would not learn that nothing was saved.
        if (closed)
            cubit.close();
        awaitTask(cubit.createProduct(form));
        ASSERT_EQ(notices.notices.size(), 1u) << "closed: " << closed;
        EXPECT_EQ(notices.notices[0].first, NoticeKind::error);
        EXPECT_TRUE(notices.notices[0].second.contains("gone.jpg")) << notices.notices[0].second.toStdString();
        if (closed) {
            EXPECT_TRUE(published.empty());
            continue;
        }
        // The numbers are places in the ProductState variant, so reordering its alternatives
        // changes them. The starting state is not in the list, as listening alone reports nothing.
        EXPECT_EQ(published, (std::vector<std::size_t>{1, 4})) << "loading, then the error";
        ASSERT_TRUE(std::holds_alternative<ProductsError>(cubit.state()));
        EXPECT_TRUE(std::get<ProductsError>(cubit.state()).message.contains("gone.jpg"));
    }
}
