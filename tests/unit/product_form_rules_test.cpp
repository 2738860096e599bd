// The product editor's field rules: messages in the order they are tested, the texts the boxes show,
// the form a product reply gives, and the purchase price "Save" fills in.
#include "models/input/product_form_rules.h"
#include "models/gst_calculation.h"

#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace productFormRules;

namespace {

const char* const separators = "(. ,) characters are not allowed";
const char* const wholeNumber = "Enter a whole number (digits only)";

// A message is the refusal and an empty optional the acceptance. Only the first broken rule is
// given, so the rows also pin the order of the checks: "12.50" is not digits only either, yet it
// must give the separator text.
TEST(ProductFormRules, EachFieldGivesItsFirstBrokenRule)
{
    using Rule = std::function<std::optional<QString>(const QString&)>;
    struct Case {
        const char* field;
        Rule rule;
        const char* text;
        std::optional<QString> message;
    };
    const Rule selling = sellingPriceMessage, purchase = purchasePriceMessage, rate = gstRateMessage,
               quantity = quantityMessage;
    // An empty selling price or rate is refused, while an empty purchase price or quantity passes.
    // The rate's bound is open: -99.5 passes, -100 does not. The 23-digit quantity fits no 64-bit
    // integer and must still give the maximum text, so a failed conversion may not be taken for a
    // text that is no number.
    const std::vector<Case> cases = {
        {"selling", selling, "118", std::nullopt},
        {"selling", selling, "12.50", separators},
        {"selling", selling, "1,000", separators},
        {"selling", selling, "", "Please enter selling price"},
        {"selling", selling, "12a", wholeNumber},
        {"purchase", purchase, "", std::nullopt},
        {"purchase", purchase, "59", std::nullopt},
        {"purchase", purchase, "59.5", separators},
        {"purchase", purchase, "fifty", wholeNumber},
        {"rate", rate, "18", std::nullopt},
        {"rate", rate, "0.25", std::nullopt},
        {"rate", rate, "1.5", std::nullopt},
        {"rate", rate, "-99.5", std::nullopt},
        {"rate", rate, "", "Enter Rate"},
        {"rate", rate, "5%", "Enter a rate in digits, such as 18 or 0.25"},
        {"rate", rate, "1,5", "Enter a rate in digits, such as 18 or 0.25"},
        {"rate", rate, "-100", "Enter a rate above -100"},
        {"rate", rate, "-100.5", "Enter a rate above -100"},
        {"quantity", quantity, "", std::nullopt},
        {"quantity", quantity, "99999", std::nullopt},
        {"quantity", quantity, "-3", std::nullopt},
        {"quantity", quantity, "100000", "Maximum value is 99999"},
        {"quantity", quantity, "99999999999999999999999", "Maximum value is 99999"},
        {"quantity", quantity, "1.5", separators},
        {"quantity", quantity, "1,000", separators},
        {"quantity", quantity, "ten", wholeNumber},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.rule(QString::fromLatin1(c.text)), c.message) << c.field << " " << c.text;
}

TEST(ProductFormRules, AnHsnOrSacCodeIsEmptyOrFourToEightDigits)
{
    // Leading zeros count as digits, which is why the code stays text: 0902 read as a number would
    // be 902, three digits and refused.
    for (const char* right : {"", "0902", "09021", "998314", "1006300", "10063010"})
        EXPECT_EQ(hsnCodeMessage(right), std::nullopt) << right;
    // Spaces are not trimmed, and the last entry holds Arabic-Indic digits, which a Unicode-wide
    // test such as QChar::isDigit would let through. fromUtf8 keeps them intact, where fromLatin1
    // would break them up.
    for (const char* wrong : {"090", "100630101", "09 02", " 0902", "0902 ", "09A2", "09.02", "-902", "٠٩٠٢"})
        EXPECT_EQ(hsnCodeMessage(QString::fromUtf8(wrong)), "An HSN/SAC code has 4 to 8 digits") << wrong;
    EXPECT_EQ(gstUnitCodes().size(), 19);
    EXPECT_EQ(gstUnitCodes().front(), "NOS");
    // The lookup is case-sensitive, so a unit typed as kgs has to be put in capitals before it is
    // compared.
    EXPECT_TRUE(gstUnitCodes().contains("KGS"));
    EXPECT_FALSE(gstUnitCodes().contains("kgs"));
}

TEST(ProductFormRules, BoxesShowNothingForNullAndBasePricesShowZero)
{
    // An absent value and the text "null" are different inputs. Both leave an ordinary box empty,
    // but only the text becomes 0 in a base price box.
    const std::vector<std::tuple<std::optional<QString>, QString, QString>> cases = {
        // value, box text, base price box text
        {std::nullopt, "", ""},
        {"null", "", "0"},
        {"", "", ""},
        {"84.75", "84.75", "84.75"},
    };
    for (const auto& [value, box, base] : cases) {
        EXPECT_EQ(boxText(value), box) << value.value_or("(none)").toStdString();
        EXPECT_EQ(basePriceText(value), base) << value.value_or("(none)").toStdString();
    }
}

TEST(ProductFormRules, AProductReplyGivesTheFormToEdit)
{
    // The figures are JSON numbers while the form holds texts: 120.0 must become "120", because
    // "120.0" would break the selling price's own separator rule.
    const models::json stored = {{"inventory",
                                  {{"_id", "p1"},
                                   {"name", "Ghee"},
                                   {"sellingPrice", 120.0},
                                   {"purchasePrice", 84.75},
                                   {"quantity", nullptr},
                                   {"GSTRate", 18},
                                   {"createdAt", "2024-01-05T10:00:00.000Z"}}}};
    const ProductFormInput form = editableForm(stored);
    EXPECT_EQ(form.id, "p1");
    EXPECT_EQ(form.sellingPrice, "120") << "a whole price is edited as typed";
    EXPECT_EQ(form.purchasePrice, "84.75");
    EXPECT_EQ(form.quantity, "") << "no stock figure stays none";
    EXPECT_EQ(form.GSTRate, "18");
    // The GST switch is derived from the rate, since the reply has no condition key of its own.
    EXPECT_TRUE(form.condition);

    const std::vector<std::function<void(models::json&)>> withoutGst = {
        [](models::json& product) { product.erase("GSTRate"); },
        [](models::json& product) { product["GSTRate"] = nullptr; },
        [](models::json& product) { product["GSTRate"] = ""; },
    };
    for (const auto& change : withoutGst) {
        models::json reply = stored;
        change(reply["inventory"]);
        EXPECT_FALSE(editableForm(reply).condition) << reply.dump();
    }

    // The first reply is no object, the second has the product under another key. Both must throw
    // rather than open an empty form.
    for (const models::json& broken : {models::json::array(), models::json{{"product", stored["inventory"]}}})
        EXPECT_THROW(editableForm(broken), models::ReadError) << broken.dump();
}

// The form keeps the stock it was read with, and toMap sends the quantity only if it differs: 100
// against 100 is left out, 120 against 100 is sent. The revision goes along as text, so the number
// 4 comes back as "4".
TEST(ProductFormRules, AnEditCarriesItsRevisionAndTheStockOnlyWhenTheUserChangedIt)
{
    const models::json stored = {{"inventory",
                                  {{"_id", "p1"},
                                   {"name", "Tea"},
                                   {"sellingPrice", 10},
                                   {"quantity", 100},
                                   {"__v", 4},
                                   {"createdAt", "2024-01-05T10:00:00.000Z"}}}};
    ProductFormInput form = editableForm(stored);
    EXPECT_EQ(form.v, "4");
    form.sellingPrice = "12";
    const models::json priceEdit = form.toMap();
    EXPECT_FALSE(priceEdit.contains("quantity")) << "the stock as read is not sent: sales made meanwhile stay";
    EXPECT_EQ(priceEdit["__v"], "4");
    QStringList parts;
    for (const auto& [name, value] : form.toFormData().fields)
        parts << name + "=" + value;
    EXPECT_TRUE(parts.contains("__v=4")) << parts.join(", ").toStdString();
    EXPECT_TRUE(parts.filter("quantity").isEmpty()) << parts.join(", ").toStdString();

    form.quantity = "120";
    EXPECT_EQ(form.toMap()["quantity"], "120") << "a stock count the user typed";
    form.quantity = "100";
    EXPECT_FALSE(form.toMap().contains("quantity")) << "typed back to the figure read";

    // A reply without a revision must send no __v at all, neither an empty text nor "null".
    models::json unversioned = stored;
    unversioned["inventory"].erase("__v");
    EXPECT_FALSE(editableForm(unversioned).toMap().contains("__v"));

    // No id is set, which makes this a new product. The equal loadedQuantity and the revision are
    // planted to show that neither the stock comparison nor __v applies without an id.
    ProductFormInput created;
    created.name = "Rusk";
    created.sellingPrice = "5";
    created.quantity = "100";
    created.loadedQuantity = "100";
    created.v = "4";
    const models::json newProduct = created.toMap();
    EXPECT_EQ(newProduct["quantity"], "100") << "a new product always sends its stock";
    EXPECT_FALSE(newProduct.contains("__v"));
}

TEST(ProductFormRules, SaveSendsAMissingPurchasePriceAsZeroWithItsFigures)
{
    for (const std::optional<QString>& missing :
         {std::optional<QString>(), std::optional<QString>(""), std::optional<QString>("null")}) {
        ProductFormInput form
            = editableForm({{"inventory", {{"sellingPrice", 118}, {"purchasePrice", 59}, {"GSTRate", 18}}}});
        // The order matters: the figures of 59 have to exist first, a base of 50.00 at 18 percent
        // (59 / 1.18). Filling in 0 without calculating again would leave them beside the new
        // price.
        calculate(form); // the purchase figures of 59
        form.purchasePrice = missing;
        fillPurchasePrice(form);
        EXPECT_EQ(form.purchasePrice, "0");
        EXPECT_EQ(form.basePurchasePrice, "0.00") << "not the figures of 59";
        EXPECT_EQ(form.purchaseIGST, "0.00");
        EXPECT_EQ(form.baseSellingPrice, "100.00");
    }
    // A price already given is left alone and nothing is calculated, so the base price stays
    // absent.
    ProductFormInput typed;
    typed.purchasePrice = "59";
    fillPurchasePrice(typed);
    EXPECT_EQ(typed.purchasePrice, "59");
    EXPECT_FALSE(typed.basePurchasePrice);
}

} // namespace
