/*
 * Validates the product editor's boxes and prepares the form after loading and before saving. Each
 * message function returns nothing for acceptable text, testing the more specific mistakes first.
 * Loading goes through editableForm, which tidies the figures read back from the web service and
 * records the starting stock; fillPurchasePrice belongs before sending, as it supplies a missing
 * price and recalculates.
 */
#include "models/input/product_form_rules.h"

#include "models/gst_calculation.h"

#include <QRegularExpression>
#include <nlohmann/json.hpp>

namespace productFormRules {

namespace {

constexpr int maximumQuantity = 99999;

const QString separatorsMessage = QStringLiteral("(. ,) characters are not allowed");
const QString wholeNumberMessage = QStringLiteral("Enter a whole number (digits only)");

bool hasSeparator(const QString& text)
{
    return text.contains(QLatin1Char('.')) || text.contains(QLatin1Char(','));
}

// An absent value is not the "null" text, so callers that care about both test for each.
bool isNullText(const std::optional<QString>& text)
{
    return text == QStringLiteral("null");
}

// A price stored as a whole number comes back as 120.0; the editor takes it as the 120 it was.
void takeWholePrice(std::optional<QString>& price)
{
    // The pattern must cover the whole text: "120.0" becomes "120", while "120.5" and "120.00"
    // stay as they are.
    static const QRegularExpression wholeDouble(
        QRegularExpression::anchoredPattern(QStringLiteral("([+-]?[0-9]+)\\.0")));
    // An absent price yields an empty match and is left absent.
    if (const auto match = price ? wholeDouble.match(*price) : QRegularExpressionMatch(); match.hasMatch())
        price = match.captured(1);
}

} // namespace

std::optional<QString> sellingPriceMessage(const QString& text)
{
    // Separators are tested before the digits, so "12.5" gets the message about the point instead
    // of the general one.
    if (hasSeparator(text))
        return separatorsMessage;
    if (text.isEmpty())
        return QStringLiteral("Please enter selling price");
    if (!gst::isWholeNumberText(text))
        return wholeNumberMessage;
    return std::nullopt;
}

std::optional<QString> purchasePriceMessage(const QString& text)
{
    if (hasSeparator(text))
        return separatorsMessage;
    // An empty box passes, because fillPurchasePrice turns it into "0".
    if (!text.isEmpty() && !gst::isWholeNumberText(text))
        return wholeNumberMessage;
    return std::nullopt;
}

std::optional<QString> gstRateMessage(const QString& text)
{
    if (text.isEmpty())
        return QStringLiteral("Enter Rate");
    // No divisor means the text does not read as a rate. A rate of -100 or less gives a divisor of
    // zero or below, which is refused separately.
    const auto divisor = gst::rateDivisor(text);
    if (!divisor)
        return QStringLiteral("Enter a rate in digits, such as 18 or 0.25");
    if (*divisor <= 0)
        return QStringLiteral("Enter a rate above -100");
    return std::nullopt;
}

std::optional<QString> quantityMessage(const QString& text)
{
    if (hasSeparator(text))
        return separatorsMessage;
    if (text.isEmpty())
        return std::nullopt;
    if (!gst::isWholeNumberText(text))
        return wholeNumberMessage;
    // Comparing as a double lets a digit string too long for an int still exceed the limit. 99999
    // passes and 100000 does not.
    if (text.toDouble() > maximumQuantity)
        return QStringLiteral("Maximum value is 99999");
    return std::nullopt;
}

std::optional<QString> hsnCodeMessage(const QString& text)
{
    if (text.isEmpty() || isHsnCode(text))
        return std::nullopt;
    return QStringLiteral("An HSN/SAC code has 4 to 8 digits");
}

bool isHsnCode(const QString& text)
{
    // Anchoring makes the whole text count, so nine digits fail instead of matching on their first
    // eight.
    static const QRegularExpression code(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{4,8}")));
    return code.match(text).hasMatch();
}

const QStringList& gstUnitCodes()
{
    static const QStringList codes{"NOS", "PCS", "KGS", "GMS", "LTR", "MLT", "MTR", "BOX", "BTL", "DOZ",
                                   "PAC", "SET", "BAG", "CAN", "PRS", "ROL", "TBS", "UNT", "OTH"};
    return codes;
}

QString basePriceText(const std::optional<QString>& figure)
{
    // "null" shows as "0", but an absent figure shows as an empty box.
    return isNullText(figure) ? QStringLiteral("0") : figure.value_or(QString());
}

QString boxText(const std::optional<QString>& value)
{
    return isNullText(value) ? QString() : value.value_or(QString());
}

ProductFormInput editableForm(const models::json& replyBody)
{
    const models::json& body = models::requireObject(replyBody, "a product reply");
    // A missing "inventory" is reported here; one that is not an object is refused by fromMap.
    const auto inventory = body.find("inventory");
    if (inventory == body.end())
        throw models::ReadError("a product reply without \"inventory\"");
    ProductFormInput form = ProductFormInput::fromMap(*inventory);
    takeWholePrice(form.sellingPrice);
    takeWholePrice(form.purchasePrice);
    if (isNullText(form.quantity))
        form.quantity = QString(); // no stock figure stays none
    // Copied only after "null" has become empty, so both figures start equal and toMap leaves the
    // quantity out until someone changes it.
    form.loadedQuantity = form.quantity;
    // A rate of "0" also switches the GST details on; only an absent, empty or "null" rate leaves
    // them off.
    form.condition = form.GSTRate && !isNullText(form.GSTRate) && !form.GSTRate->isEmpty();
    return form;
}

void fillPurchasePrice(ProductFormInput& form)
{
    const auto& purchase = form.purchasePrice;
    // A typed price, "0" included, returns here with its figures untouched.
    if (purchase && !purchase->isEmpty() && !isNullText(purchase))
        return;
    // The price has to be set before calculate runs, or the purchase figures would be worked out
    // without it.
    form.purchasePrice = QStringLiteral("0");
    calculate(form); // the purchase figures follow the price that is sent
}

} // namespace productFormRules
