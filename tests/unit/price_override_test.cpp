/*
 * Checks how price_override::apply turns a typed subtotal or total into a product's price and tax
 * figures. Each case starts from a newly built product, applies the two texts, then compares the
 * return value and the five resulting figures. A subtotal is kept as typed and the total worked
 * out from it; a total is divided by one plus the rate to get the base. Unusable input must return
 * false and leave the product as it was.
 */
#include "models/price_override.h"

#include <gtest/gtest.h>

namespace {

// The starting figures, 50 plus 9 tax making 59, match none of the recalculated results, so a
// figure that apply failed to write shows up.
Product priced(const QString& rate)
{
    Product product;
    product.GSTRate = rate;
    product.sellingPrice = 59.0;
    product.baseSellingPrice = "50";
    product.saleIGST = "9";
    product.saleCGST = "4.5";
    product.saleSGST = "4.5";
    return product;
}

struct Figures {
    double sellingPrice;
    QString baseSellingPrice, saleIGST, saleCGST, saleSGST;
    bool operator==(const Figures&) const = default;
};

Figures figuresOf(const Product& product)
{
    return {product.sellingPrice, product.baseSellingPrice, product.saleIGST, product.saleCGST, product.saleSGST};
}

void PrintTo(const Figures& f, std::ostream* out)
{
    *out << f.sellingPrice << " " << f.baseSellingPrice.toStdString() << " " << f.saleIGST.toStdString() << " "
         << f.saleCGST.toStdString() << " " << f.saleSGST.toStdString();
}

} // namespace

TEST(PriceOverride, WritesTheLineFiguresFromTheTypedPrice)
{
    // The rate is not among the figures, so this one snapshot also serves the case whose rate is
    // no number.
    const Figures unchanged = figuresOf(priced("18"));
    const struct {
        const char* rate;
        const char* subtotal;
        const char* total;
        bool changes;
        Figures expected;
    } cases[] = {
        {"18", "", "118", true, {118.0, "100.0", "18.00", "9.00", "9.00"}},
        {"18", "100", "", true, {118.0, "100", "18.00", "9.00", "9.00"}},
        {"18", "100", "500", true, {118.0, "100", "18.00", "9.00", "9.00"}}, // the subtotal wins
        {"null", "", "100", true, {100.0, "100.0", "0.00", "0.00", "0.00"}},
        {"null", "75.50", "", true, {75.5, "75.50", "0.00", "0.00", "0.00"}},
        {"5", "", "100", true, {100.0, "95.23809523809524", "4.76", "2.38", "2.38"}},
        {"12", "", "10.01", true, {10.01, "8.9375", "1.07", "0.54", "0.54"}}, // the tax lies just below 1.0725
        {"18", "10.5", "", true, {12.39, "10.5", "1.89", "0.94", "0.94"}}, // 0.945 is just below the half
        {"18", "", "abc", false, unchanged},
        {"18", "12a", "118", false, unchanged}, // a subtotal that is typed but no number
        {"18", "", "", false, unchanged},
        {"abc", "", "118", false, unchanged}, // a rate that is no number
    };
    for (const auto& c : cases) {
        Product product = priced(c.rate);
        EXPECT_EQ(price_override::apply(product, c.subtotal, c.total), c.changes) << c.subtotal << " / " << c.total;
        const Figures shown = figuresOf(product);
        EXPECT_EQ(shown.baseSellingPrice, c.expected.baseSellingPrice)
            << c.rate << " " << c.subtotal << " / " << c.total;
        EXPECT_EQ(shown.saleIGST, c.expected.saleIGST) << c.subtotal << " / " << c.total;
        EXPECT_EQ(shown.saleCGST, c.expected.saleCGST) << c.subtotal << " / " << c.total;
        EXPECT_EQ(shown.saleSGST, c.expected.saleSGST) << c.subtotal << " / " << c.total;
        // The price is binary floating point, so a sum such as 10.5 plus 1.89 is compared within a
        // few units in the last place.
        EXPECT_DOUBLE_EQ(shown.sellingPrice, c.expected.sellingPrice) << c.subtotal << " / " << c.total;
    }
}
