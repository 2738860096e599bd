#include "demo.h"

#include "db.h"
#include "gst_figures.h"
#include "money.h"
#include "secrets.h"
#include "store.h"

#include <QDateTime>
#include <QSet>
#include <random>

namespace kestrova {

namespace {

struct DemoProduct {
    const char* name;
    double selling;
    double purchase;
    int gstRate; // 0: no GST details
    int stock;
};

const DemoProduct kCatalogue[] = {
    {"Masala Tea", 20, 8, 5, 200},         {"Filter Coffee", 30, 12, 5, 150},
    {"Samosa (2 pcs)", 40, 18, 0, 120},    {"Veg Sandwich", 90, 45, 5, 60},
    {"Paneer Roll", 120, 60, 5, 50},       {"Idli Sambar", 60, 25, 0, 80},
    {"Masala Dosa", 110, 45, 5, 70},       {"Gulab Jamun (2 pcs)", 50, 20, 0, 90},
    {"Mango Lassi", 80, 35, 12, 60},       {"Cold Coffee", 110, 45, 18, 40},
    {"Bottled Water 1L", 20, 12, 18, 300}, {"Biscuits Pack", 30, 24, 18, 150},
    {"Basmati Rice 5kg", 650, 540, 5, 40}, {"Toor Dal 1kg", 160, 132, 0, 60},
    {"Sunflower Oil 1L", 175, 150, 5, 50}, {"Sugar 1kg", 48, 42, 5, 100},
    {"Wheat Atta 10kg", 420, 370, 0, 30},  {"Tea Leaves 500g", 260, 210, 5, 45},
    {"Instant Noodles", 14, 11, 18, 240},  {"Hand Wash 200ml", 99, 72, 18, 35},
    {"Detergent 1kg", 130, 104, 18, 40},   {"Notebook A5", 45, 30, 12, 80},
    {"Ball Pen (blue)", 10, 6, 18, 400},   {"Phone Charger", 499, 320, 18, 15},
    {"LED Bulb 9W", 120, 80, 12, 50},      {"Fresh Paneer 200g", 90, 72, 0, 25},
    {"Curd 400g", 45, 38, 0, 40},          {"Chocolate Bar", 40, 31, 18, 120},
    {"Potato Chips", 20, 15, 12, 200},     {"Ghee 500ml", 330, 285, 12, 20},
};

const char* const kCustomers[][3] = {
    {"Anita Sharma", "9876543210", "12 MG Road, Pune"},
    {"Ravi Kumar", "9823012345", "4 Station Road, Nashik"},
    {"Meera Iyer", "9900112233", "88 Brigade Road, Bengaluru"},
    {"Hotel Sagar", "9822001100", "Main Bazaar, Satara"},
    {"Imran Shaikh", "9811223344", "21 Camp, Pune"},
    {"Priya Nair", "9845098450", "7 Lake View, Kochi"},
};
const char* const kSuppliers[][3] = {
    {"Shree Traders", "9011223344", "Market Yard, Pune"},
    {"Fresh Dairy Co.", "9022334455", "MIDC, Chakan"},
    {"Metro Wholesale", "9033445566", "Wakad, Pune"},
    {"Sai Electricals", "9044556677", "Laxmi Road, Pune"},
};

ProductFields productFields(const DemoProduct& demo)
{
    ProductFields fields;
    fields.name = QString::fromUtf8(demo.name);
    fields.sellingPrice = demo.selling;
    fields.purchasePrice = demo.purchase;
    fields.quantity = demo.stock;
    if (demo.gstRate > 0)
        fields.gstRate = QString::number(demo.gstRate);
    deriveGstFigures(fields);
    return fields;
}

// The invoice number the desktop program makes: day, month, year, hour, minute, second.
QString invoiceAt(qint64 ms, QSet<QString>& used)
{
    for (;; ms += 1000) {
        const QString n = QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("ddMMyyyyHHmmss"));
        if (!used.contains(n)) {
            used.insert(n);
            return n;
        }
    }
}

} // namespace

DemoResult ensureDemoShop()
{
    if (const auto existing = demoShopEmail())
        return {*existing, {}};

    NewShop s;
    s.email = QStringLiteral("demo@kestrova.shop");
    s.password = randomHex(8);
    s.businessName = QStringLiteral("Kestrova Demo Cafe & Store");
    s.phone = QStringLiteral("9812345678");
    s.address = QStringLiteral("14 Tilak Road, Shivaji Nagar, Pune 411005");
    s.gstin = QStringLiteral("27AAHCK7788M1ZJ");
    s.taxFile = QStringLiteral("monthly");
    s.demo = true;
    createShop(s);
    const Shop shop = *shopByEmail(s.email);

    std::mt19937 rng(20240501);
    auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng)); };
    const qint64 day = 24LL * 3600 * 1000;
    const qint64 now = nowMs();
    const QDateTime startDay = QDateTime(QDateTime::currentDateTime().date().addDays(-21), QTime(0, 0));
    const qint64 start = startDay.toMSecsSinceEpoch();

    std::vector<QString> products;
    std::vector<const DemoProduct*> catalogue;
    for (const DemoProduct& product : kCatalogue) {
        products.push_back(insertProduct(shop.id, productFields(product), std::nullopt, start - 7 * day));
        catalogue.push_back(&product);
    }
    std::vector<QString> customers, suppliers;
    for (const auto& c : kCustomers)
        customers.push_back(insertParty(
            shop.id,
            {QString::fromUtf8(c[0]), QStringLiteral("customer"), QString::fromUtf8(c[1]), QString::fromUtf8(c[2])},
            start - 7 * day));
    for (const auto& c : kSuppliers)
        suppliers.push_back(insertParty(
            shop.id,
            {QString::fromUtf8(c[0]), QStringLiteral("supplier"), QString::fromUtf8(c[1]), QString::fromUtf8(c[2])},
            start - 7 * day));

    QSet<QString> usedSale, usedPurchase;
    for (int dayNumber = 0; dayNumber < 21; ++dayNumber) {
        const qint64 dayStart = start + dayNumber * day;
        // Sales between 9:00 and 21:00.
        const int sales = 3 + pick(5);
        for (int i = 0; i < sales; ++i) {
            const qint64 at = dayStart + 9 * 3600 * 1000LL + qint64(pick(12 * 3600)) * 1000;
            if (at > now)
                continue;
            OrderIn order;
            order.kind = QStringLiteral("sale");
            const int m = pick(20);
            order.mode = m < 10 ? QStringLiteral("Cash")
                : m < 15        ? QStringLiteral("UPI")
                : m < 18        ? QStringLiteral("Credit")
                                : QStringLiteral("Bank Transfer");
            if (order.mode == QLatin1String("Credit") || pick(4) == 0)
                order.party = customers[pick(int(customers.size()))];
            order.invoiceNum = invoiceAt(at, usedSale);
            if (pick(5) == 0) {
                order.reciverName = QStringLiteral("Suresh Patil");
                order.businessName = QStringLiteral("Patil Caterers");
                order.businessAddress = QStringLiteral("Sadashiv Peth, Pune");
                order.gst = QStringLiteral("27PQRSX9876K1Z2");
            }
            QSet<int> seen;
            const int lines = 1 + pick(4);
            for (int k = 0; k < lines; ++k) {
                const int index = pick(int(products.size()));
                if (seen.contains(index))
                    continue;
                seen.insert(index);
                const ProductFields fields = productFields(*catalogue[index]);
                OrderLineIn line;
                line.product = products[index];
                line.quantity = 1 + pick(3);
                line.price = fields.sellingPrice;
                line.saleCGST = fields.saleCGST.value_or(QStringLiteral("0"));
                line.saleSGST = fields.saleSGST.value_or(QStringLiteral("0"));
                line.baseSellingPrice = fields.baseSellingPrice.value_or(QStringLiteral("0"));
                line.saleIGST = fields.saleIGST.value_or(QStringLiteral("0"));
                order.lines.push_back(line);
            }
            placeOrder(shop, order, at);
        }
        // A purchase every third day, in the morning.
        if (dayNumber % 3 == 1) {
            const qint64 at = dayStart + 8 * 3600 * 1000LL + qint64(pick(3600)) * 1000;
            OrderIn order;
            order.kind = QStringLiteral("purchase");
            order.mode = pick(2) ? QStringLiteral("Credit") : QStringLiteral("Cash");
            order.party = suppliers[pick(int(suppliers.size()))];
            order.invoiceNum = invoiceAt(at, usedPurchase);
            QSet<int> seen;
            for (int k = 0; k < 2 + pick(4); ++k) {
                const int index = pick(int(products.size()));
                if (seen.contains(index))
                    continue;
                seen.insert(index);
                order.lines.push_back(
                    {products[index], qint64(10 + pick(40)), catalogue[index]->purchase, {}, {}, {}, {}});
            }
            placeOrder(shop, order, at);
        }
        // Payments: a customer settles part of the dues, the shop pays a supplier.
        if (dayNumber % 5 == 3) {
            addCreditEntry(shop, QStringLiteral("sale"), customers[pick(int(customers.size()))],
                           QStringLiteral("Settle"), (200 + 50 * pick(10)) * kPaisePerRupee,
                           dayStart + 18 * 3600 * 1000LL);
            addCreditEntry(shop, QStringLiteral("purchase"), suppliers[pick(int(suppliers.size()))],
                           QStringLiteral("Settle"), (1000 + 250 * pick(8)) * kPaisePerRupee,
                           dayStart + 11 * 3600 * 1000LL);
        }
        if (dayNumber == 6)
            addCreditEntry(shop, QStringLiteral("sale"), customers[3], QStringLiteral("Credit"), 1500 * kPaisePerRupee,
                           dayStart + 13 * 3600 * 1000LL);
        // Expenses.
        if (dayNumber == 0)
            insertExpense(shop.id, QStringLiteral("Shop rent"), 18000, QStringLiteral("Monthly rent"),
                          QStringLiteral("Bank Transfer"), dayStart + 10 * 3600 * 1000LL);
        if (dayNumber % 7 == 5)
            insertExpense(shop.id, QStringLiteral("Staff wages"), 7000, QStringLiteral("Weekly wages, two helpers"),
                          QStringLiteral("Cash"), dayStart + 20 * 3600 * 1000LL);
        if (dayNumber % 4 == 2)
            insertExpense(shop.id, QStringLiteral("Milk and supplies"), 600 + 50 * pick(10), std::nullopt,
                          QStringLiteral("Cash"), dayStart + 7 * 3600 * 1000LL);
        if (dayNumber == 10)
            insertExpense(shop.id, QStringLiteral("Electricity bill"), 4320, QStringLiteral("MSEDCL"),
                          QStringLiteral("Bank Transfer"), dayStart + 12 * 3600 * 1000LL);
    }

    // Online orders, one in every state.
    const char* const states[]
        = {"pending", "pending", "confirmed", "on the way", "delivered", "completed", "returned", "rejected"};
    const char* const names[] = {"Kavya Rao",   "Arjun Mehta", "Sneha Kulkarni", "Vikram Singh",
                                 "Fatima Khan", "Rahul Joshi", "Neha Gupta",     "Aditya Desai"};
    for (int i = 0; i < 8; ++i) {
        json address{{"name", names[i]},
                     {"state", "Maharashtra"},
                     {"city", "Pune"},
                     {"phoneNumber", 9800000000LL + i * 111111},
                     {"pinCode", "411005"},
                     {"streetAddress", QStringLiteral("%1 FC Road").arg(10 + i).toStdString()},
                     {"additionalInfo", nullptr},
                     {"landmark", "Near the post office"},
                     {"latitude", "18.5204"},
                     {"longitude", "73.8567"}};
        std::vector<OnlineLineIn> lines;
        QSet<int> seen;
        for (int k = 0; k < 1 + pick(3); ++k) {
            const int index = pick(int(products.size()));
            if (!seen.contains(index)) {
                seen.insert(index);
                lines.push_back({products[index], qint64(1 + pick(3))});
            }
        }
        placeOnlineOrder(shop, QStringLiteral("consumer-%1").arg(i + 1), address, lines, QString::fromLatin1(states[i]),
                         std::min(now, start + (13 + i) * day + 15 * 3600 * 1000LL));
    }
    return {shop.email, s.password};
}

} // namespace kestrova
