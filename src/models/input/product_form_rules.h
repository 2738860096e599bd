#pragma once
#include "models/input/product_form_input.h"
#include "models/json_reader.h"

#include <QString>
#include <QStringList>
#include <optional>

// The product editor's field rules: the message each box's text gets on "Save" (none when it is
// fine), the texts the boxes show for the form's values, and the form as loading and saving leave it.
namespace productFormRules {

std::optional<QString> sellingPriceMessage(const QString& text);
std::optional<QString> purchasePriceMessage(const QString& text);
std::optional<QString> gstRateMessage(const QString& text);
std::optional<QString> quantityMessage(const QString& text);
// "HSN/SAC": empty, or a code of 4 to 8 digits.
std::optional<QString> hsnCodeMessage(const QString& text);

// An HSN or SAC code: 4 to 8 digits.
bool isHsnCode(const QString& text);
// The GST unit codes a product's unit may be.
const QStringList& gstUnitCodes();

// A base price box: the figure, "0" for a figure read back as "null", empty when there is none.
QString basePriceText(const std::optional<QString>& figure);
// A box for a value that may be read back as "null": empty for it and for none.
QString boxText(const std::optional<QString>& value);

// The "inventory" object of a product reply as the form to edit: whole prices read back as 120.0
// are the 120 they were typed as, no stock figure stays none, and a product with a GST rate has its
// GST details switched on (`condition`). Throws models::ReadError when the reply is broken.
ProductFormInput editableForm(const models::json& replyBody);

// "Save" sends a missing purchase price as "0", with the purchase figures of that price.
void fillPurchasePrice(ProductFormInput& form);

} // namespace productFormRules
