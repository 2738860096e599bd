/*
 * Carries a product between the web service's JSON, the editor's text fields and a multipart
 * request. Loading keeps nearly everything as text, with "null" standing for an absent figure.
 * Saving goes through toMap, which decides the keys to send by whether the form has an id and
 * whether its GST details are on; toFormData then flattens that map into text parts and adds a
 * newly picked picture.
 */
#include "models/input/product_form_input.h"

#include "conventions/json_text.h"

#include <QFile>
#include <QFileInfo>
#include <nlohmann/json.hpp>

namespace {

using models::json;

json valueOf(const std::optional<QString>& text)
{
    return text ? json(text->toStdString()) : json(nullptr);
}

// Omitted when typed empty or read back as "null"; an absent value is sent.
bool isGiven(const std::optional<QString>& text)
{
    return !text || (!text->isEmpty() && *text != QLatin1String("null"));
}

// Handles just the null, boolean and string values that toMap produces. A number would make
// get<std::string> throw, so a numeric key added to toMap needs its own case here.
QString wireText(const json& value)
{
    if (value.is_null())
        return {};
    if (value.is_boolean())
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    return QString::fromStdString(value.get<std::string>());
}

} // namespace

ProductFormInput ProductFormInput::fromMap(const json& map)
{
    models::requireObject(map, "a product");
    using conventions::jsonText;
    ProductFormInput form;
    form.name = models::optionalText(map, "name");
    // Absent keys come back from jsonText as the text "null", not as an empty optional, which is
    // why isGiven tests for that text.
    form.purchasePrice = jsonText(map, "purchasePrice");
    form.sellingPrice = jsonText(map, "sellingPrice");
    form.barCode = jsonText(map, "barCode");
    form.quantity = jsonText(map, "quantity");
    form.image = jsonText(map, "image");
    form.id = jsonText(map, "_id");
    form.GSTRate = jsonText(map, "GSTRate");
    form.saleCGST = jsonText(map, "saleCGST");
    form.saleIGST = jsonText(map, "saleIGST");
    form.saleSGST = jsonText(map, "saleSGST");
    form.purchaseCGST = jsonText(map, "purchaseCGST");
    form.purchaseIGST = jsonText(map, "purchaseIGST");
    form.purchaseSGST = jsonText(map, "purchaseSGST");
    form.baseSellingPrice = jsonText(map, "baseSellingPrice");
    form.basePurchasePrice = jsonText(map, "basePurchasePrice");
    form.hsnCode = models::optionalText(map, "hsnCode");
    form.uqc = models::optionalText(map, "uqc");
    // The revision must be an integer, or optionalInt throws; it is kept as text because it goes
    // back as text.
    if (const std::optional<qint64> revision = models::optionalInt(map, "__v"))
        form.v = QString::number(*revision);
    return form;
}

json ProductFormInput::toMap() const
{
    json map = json::object();
    map["name"] = valueOf(name);
    if (isGiven(purchasePrice))
        map["purchasePrice"] = valueOf(purchasePrice);
    map["sellingPrice"] = valueOf(sellingPrice);
    if (isGiven(barCode))
        map["barCode"] = valueOf(barCode);
    // A new product sends its quantity in any case. An edit loaded with "12" sends nothing while
    // the box still says "12", and sends "15" once changed, so editing a name does not write an
    // old stock figure back.
    if (!id || quantity != loadedQuantity)
        map["quantity"] = valueOf(quantity);
    map["id"] = id.value_or(QString()).toStdString();
    if (id && v)
        map["__v"] = v->toStdString();
    // The day goes out as midnight, such as "2026-03-31 00:00:00.000"; no date gives an empty text
    // rather than null.
    map["expiryDate"] = expiryDate ? (expiryDate->toString(Qt::ISODate) + QStringLiteral(" 00:00:00.000")).toStdString()
                                   : std::string();
    // With the flag off, none of these keys is sent, "condition" itself included.
    if (condition) {
        map["GSTRate"] = valueOf(GSTRate);
        map["saleSGST"] = valueOf(saleSGST);
        map["saleCGST"] = valueOf(saleCGST);
        map["saleIGST"] = valueOf(saleIGST);
        map["purchaseSGST"] = valueOf(purchaseSGST);
        map["purchaseCGST"] = valueOf(purchaseCGST);
        map["purchaseIGST"] = valueOf(purchaseIGST);
        map["condition"] = true;
        map["baseSellingPrice"] = valueOf(baseSellingPrice);
        map["basePurchasePrice"] = valueOf(basePurchasePrice);
    }
    // An edit sends them empty too, clearing what is stored; a new product only when given.
    if (hsnCode && (id || !hsnCode->isEmpty()))
        map["hsnCode"] = hsnCode->toStdString();
    if (uqc && (id || !uqc->isEmpty()))
        map["uqc"] = uqc->toStdString();
    return map;
}

api::FormData ProductFormInput::toFormData() const
{
    api::FormData body;
    const json map = toMap();
    for (auto it = map.begin(); it != map.end(); ++it)
        body.fields.emplace_back(QString::fromStdString(it.key()), wireText(it.value()));
    // Only a newly picked file is uploaded; the stored picture's address in image is not part of
    // the body.
    if (pickedImage && !pickedImage->isEmpty()) {
        QFile file(*pickedImage);
        // Throwing here leaves the caller without a body, so the product cannot go out with its
        // picture silently dropped.
        if (!file.open(QIODevice::ReadOnly))
            throw PictureUnreadable(
                QStringLiteral("The picture %1 cannot be read").arg(QFileInfo(*pickedImage).fileName()).toStdString());
        // The part carries the bare file name without its folder, and the whole file is read into
        // memory.
        body.files.push_back({.fieldName = QStringLiteral("image"),
                              .fileName = QFileInfo(*pickedImage).fileName(),
                              .contentType = QStringLiteral("application/octet-stream"),
                              .content = file.readAll()});
    }
    return body;
}
