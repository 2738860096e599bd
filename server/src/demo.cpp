/*
 * Fills a demo shop with made-up trade: 21 days of sales, purchases, payments and expenses ending
 * yesterday, a few bills from the last minutes, and eight online orders. ensureDemoShop does the
 * work and returns early if such a shop exists. The helpers above it turn rows of the constant
 * tables into the inputs that the store's functions take, so products, parties and bills come from
 * one set of data. One random generator drives the choices in sequence, so a draw added or removed
 * shifts those after it. Products and parties are inserted first, because the orders refer to
 * their ids.
 */
#include "demo.h"

#include "db.h"
#include "gst_figures.h"
#include "money.h"
#include "secrets.h"
#include "store.h"

#include <QDateTime>
#include <QSet>
#include <random>
#include <stdexcept>

namespace kestrova {

namespace {

// One row serves both the stored product and its sale lines. The name is read as UTF-8, hsnCode
// and uqc as Latin-1, so a non-ASCII character belongs in the name only.
struct DemoProduct {
    const char* name;
    double selling;
    double purchase;
    int gstRate; // 0: no GST details
    int stock;
    const char* hsnCode;
    const char* uqc;
};

// The café's dishes are restaurant service (SAC 996331); the store's goods carry their HSN codes.
const DemoProduct kCatalogue[] = {
    {"Masala Tea", 20, 8, 5, 200, "996331", "NOS"},       {"Filter Coffee", 30, 12, 5, 150, "996331", "NOS"},
    {"Samosa (2 pcs)", 40, 18, 0, 120, "996331", "NOS"},  {"Veg Sandwich", 90, 45, 5, 60, "996331", "NOS"},
    {"Paneer Roll", 120, 60, 5, 50, "996331", "NOS"},     {"Idli Sambar", 60, 25, 0, 80, "996331", "NOS"},
    {"Masala Dosa", 110, 45, 5, 70, "996331", "NOS"},     {"Gulab Jamun (2 pcs)", 50, 20, 0, 90, "996331", "NOS"},
    {"Mango Lassi", 80, 35, 12, 60, "996331", "NOS"},     {"Cold Coffee", 110, 45, 18, 40, "996331", "NOS"},
    {"Bottled Water 1L", 20, 12, 18, 300, "2201", "BTL"}, {"Biscuits Pack", 30, 24, 18, 150, "1905", "PAC"},
    {"Basmati Rice 5kg", 650, 540, 5, 40, "1006", "BAG"}, {"Toor Dal 1kg", 160, 132, 0, 60, "0713", "KGS"},
    {"Sunflower Oil 1L", 175, 150, 5, 50, "1512", "BTL"}, {"Sugar 1kg", 48, 42, 5, 100, "1701", "KGS"},
    {"Wheat Atta 10kg", 420, 370, 0, 30, "1101", "BAG"},  {"Tea Leaves 500g", 260, 210, 5, 45, "0902", "PAC"},
    {"Instant Noodles", 14, 11, 18, 240, "1902", "PAC"},  {"Hand Wash 200ml", 99, 72, 18, 35, "3401", "BTL"},
    {"Detergent 1kg", 130, 104, 18, 40, "3402", "PAC"},   {"Notebook A5", 45, 30, 12, 80, "4820", "NOS"},
    {"Ball Pen (blue)", 10, 6, 18, 400, "9608", "PCS"},   {"Phone Charger", 499, 320, 18, 15, "8504", "NOS"},
    {"LED Bulb 9W", 120, 80, 12, 50, "8539", "PCS"},      {"Fresh Paneer 200g", 90, 72, 0, 25, "0406", "PAC"},
    {"Curd 400g", 45, 38, 0, 40, "0403", "PAC"},          {"Chocolate Bar", 40, 31, 18, 120, "1806", "PCS"},
    {"Potato Chips", 20, 15, 12, 200, "2005", "PAC"},     {"Ghee 500ml", 330, 285, 12, 20, "0405", "BTL"},
};
// Sold only in this month's large inter-state sale, never in the everyday ones.
const DemoProduct kTelevision{"LED Television 43in", 32000, 26500, 18, 10, "8528", "NOS"};

// Name, phone, address, GSTIN (empty: an unregistered buyer).
const char* const kCustomers[][4] = {
    {"Anita Sharma", "9876543210", "12 MG Road, Pune", ""},
    {"Ravi Kumar", "9823012345", "4 Station Road, Nashik", ""},
    {"Meera Iyer", "9900112233", "88 Brigade Road, Bengaluru", ""},
    {"Hotel Sagar", "9822001100", "Main Bazaar, Satara", "27AAGFH5521R1ZW"},
    {"Imran Shaikh", "9811223344", "21 Camp, Pune", ""},
    {"Priya Nair", "9845098450", "7 Lake View, Kochi", ""},
    {"Iyer Caterers", "9900445566", "3 Residency Road, Bengaluru", "29AABCI6620K1ZE"},
};
// The columns are those of kCustomers, since demoParty reads both tables. Row 0 is also the seller
// of this month's purchase further down, which has to be a registered supplier, so keep one with a
// GSTIN there.
const char* const kSuppliers[][4] = {
    {"Shree Traders", "9011223344", "Market Yard, Pune", "27AAKFS2211L1Z4"},
    {"Fresh Dairy Co.", "9022334455", "MIDC, Chakan", "27AAFCF3344D1ZX"},
    {"Metro Wholesale", "9033445566", "Wakad, Pune", "27AAFCM9012W1ZM"},
    {"Sai Electricals", "9044556677", "Laxmi Road, Pune", ""},
};

// Used for the stored product and again by saleLine. A gstRate of 0 leaves the field unset instead
// of storing the text of a zero rate.
ProductFields productFields(const DemoProduct& demo)
{
    ProductFields fields;
    fields.name = QString::fromUtf8(demo.name);
    fields.sellingPrice = demo.selling;
    fields.purchasePrice = demo.purchase;
    fields.quantity = demo.stock;
    if (demo.gstRate > 0)
        fields.gstRate = QString::number(demo.gstRate);
    // Comes after the prices and the rate because it works from them. The figures that saleLine
    // reads, such as saleCGST and baseSellingPrice, are set nowhere else here.
    deriveGstFigures(fields);
    fields.hsnCode = QString::fromLatin1(demo.hsnCode);
    fields.uqc = QString::fromLatin1(demo.uqc);
    return fields;
}

// A sale line as checkout sends it: the price and the product's GST texts ("0" where it has none).
OrderLineIn saleLine(const QString& productId, const DemoProduct& demo, qint64 quantity)
{
    // Derived again from the table row, not read back from the database, so the line agrees with
    // what the product was inserted with. The initialiser below goes by position: CGST, SGST, base
    // price, then IGST.
    const ProductFields fields = productFields(demo);
    return {productId,
            quantity,
            fields.sellingPrice,
            fields.saleCGST.value_or(QStringLiteral("0")),
            fields.saleSGST.value_or(QStringLiteral("0")),
            fields.baseSellingPrice.value_or(QStringLiteral("0")),
            fields.saleIGST.value_or(QStringLiteral("0"))};
}

// NewParty takes the type second, between name and phone, so the columns cannot be passed straight
// through. The gstin stays unset unless the fourth column holds text.
NewParty demoParty(const char* const (&party)[4], const char* type)
{
    NewParty out{QString::fromUtf8(party[0]), QString::fromLatin1(type), QString::fromUtf8(party[1]),
                 QString::fromUtf8(party[2])};
    if (*party[3])
        out.gstin = QString::fromLatin1(party[3]);
    return out;
}

// The invoice number the desktop program makes: day, month, year, hour, minute, second.
QString invoiceAt(qint64 ms, QSet<QString>& used)
{
    // Numbers are only as fine as a second, so a taken one moves on a second at a time: a second
    // sale at 12:30:05 gets a number ending in 123006. Only the number moves; ms is a copy, and
    // the caller's order keeps its own time.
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
    // Read back to get the stored shop, whose id the inserts below need.
    const Shop shop = *shopByEmail(s.email);

    // The seed is fixed, so a build draws the same sequence on each run; the password does not
    // come from this generator.
    std::mt19937 rng(20240501);
    // Gives 0 to n - 1, both included. n must be at least 1, as the distribution needs a range
    // that is not reversed.
    auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng)); };
    const qint64 day = 24LL * 3600 * 1000;
    const qint64 now = nowMs();
    // Local midnight 21 days ago, so dayNumber 0 is that day and dayNumber 20 is yesterday.
    const QDateTime startDay = QDateTime(QDateTime::currentDateTime().date().addDays(-21), QTime(0, 0));
    const qint64 start = startDay.toMSecsSinceEpoch();

    // The two vectors run in parallel: products[i] is the stored id of the row catalogue[i] points
    // to. Push to both or neither, since one random index is used for both.
    std::vector<QString> products;
    std::vector<const DemoProduct*> catalogue;
    for (const DemoProduct& product : kCatalogue) {
        products.push_back(insertProduct(shop.id, productFields(product), std::nullopt, start - 7 * day));
        catalogue.push_back(&product);
    }
    std::vector<QString> customers, suppliers;
    for (const auto& c : kCustomers)
        customers.push_back(insertParty(shop.id, demoParty(c, "customer"), start - 7 * day));
    for (const auto& c : kSuppliers)
        suppliers.push_back(insertParty(shop.id, demoParty(c, "supplier"), start - 7 * day));

    // Kept for the whole function, as this month's bills add to them too. Sales and purchases have
    // a set each, so a number is unique within its kind but may occur in both.
    QSet<QString> usedSale, usedPurchase;
    for (int dayNumber = 0; dayNumber < 21; ++dayNumber) {
        const qint64 dayStart = start + dayNumber * day;
        // Sales between 9:00 and 21:00.
        const int sales = 3 + pick(5);
        for (int i = 0; i < sales; ++i) {
            // The draw is 0 to 43199 seconds after 9:00, so the latest sale falls at 20:59:59.
            const qint64 at = dayStart + 9 * 3600 * 1000LL + qint64(pick(12 * 3600)) * 1000;
            if (at > now)
                continue;
            OrderIn order;
            order.kind = QStringLiteral("sale");
            // Of 20 equally likely values, 0 to 9 mean cash (50%), 10 to 14 UPI (25%), 15 to 17
            // credit (15%), and 18 and 19 bank transfer (10%).
            const int m = pick(20);
            order.mode = m < 10 ? QStringLiteral("Cash")
                : m < 15        ? QStringLiteral("UPI")
                : m < 18        ? QStringLiteral("Credit")
                                : QStringLiteral("Bank Transfer");
            // A credit sale must have a customer to owe the money; other sales get one about a
            // quarter of the time. For a credit sale the short circuit skips the pick(4) draw.
            if (order.mode == QLatin1String("Credit") || pick(4) == 0)
                order.party = customers[pick(int(customers.size()))];
            order.invoiceNum = invoiceAt(at, usedSale);
            if (pick(5) == 0) {
                order.reciverName = QStringLiteral("Suresh Patil");
                order.businessName = QStringLiteral("Patil Caterers");
                order.businessAddress = QStringLiteral("Sadashiv Peth, Pune");
                order.gst = QStringLiteral("27PQRSX9876K1Z2");
            }
            // A product appears once on a bill. A repeated index is dropped, not drawn again, so
            // four tries may give fewer lines, but the first cannot repeat and the bill is never
            // empty.
            QSet<int> seen;
            const int lines = 1 + pick(4);
            for (int k = 0; k < lines; ++k) {
                const int index = pick(int(products.size()));
                if (seen.contains(index))
                    continue;
                seen.insert(index);
                order.lines.push_back(saleLine(products[index], *catalogue[index], 1 + pick(3)));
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
            // The bound is drawn anew at each check and lies between 2 and 5: k = 0 and 1 always
            // pass and k = 5 never does, so there are two to five tries.
            for (int k = 0; k < 2 + pick(4); ++k) {
                const int index = pick(int(products.size()));
                if (seen.contains(index))
                    continue;
                seen.insert(index);
                // Bought at the purchase price, 10 to 49 pieces, with the four tax texts left
                // empty where saleLine would fill them.
                order.lines.push_back(
                    {products[index], qint64(10 + pick(40)), catalogue[index]->purchase, {}, {}, {}, {}});
            }
            placeOrder(shop, order, at);
        }
        // Payments: a customer settles part of the dues, the shop pays a supplier.
        if (dayNumber % 5 == 3) {
            // Runs on days 3, 8, 13 and 18. The customer pays 200 to 650 rupees and the shop 1000
            // to 2750. Credit entries are multiplied into paise, while the expenses below are
            // passed without that factor.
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
        // Days 2, 6, 10, 14 and 18, with 600 to 1050 each time.
        if (dayNumber % 4 == 2)
            insertExpense(shop.id, QStringLiteral("Milk and supplies"), 600 + 50 * pick(10), std::nullopt,
                          QStringLiteral("Cash"), dayStart + 7 * 3600 * 1000LL);
        if (dayNumber == 10)
            insertExpense(shop.id, QStringLiteral("Electricity bill"), 4320, QStringLiteral("MSEDCL"),
                          QStringLiteral("Bank Transfer"), dayStart + 12 * 3600 * 1000LL);
    }

    // This month's bills that fill every part of the GST returns: sales to registered buyers in
    // the shop's state and in another, a large sale to a buyer in another state, a small one, and
    // a purchase from a registered supplier. Made minutes ago, so they fall in this month.
    const QString television = insertProduct(shop.id, productFields(kTelevision), std::nullopt, start - 7 * day);
    // Finds the stored id and the table row by exact name. A name missing from kCatalogue throws,
    // so a renamed product stops the set-up instead of leaving a bill short of a line.
    auto product = [&](const char* name) {
        for (size_t i = 0; i < catalogue.size(); ++i)
            if (qstrcmp(catalogue[i]->name, name) == 0)
                return std::pair{products[i], catalogue[i]};
        throw std::logic_error(name);
    };
    auto line = [&](const char* name, qint64 quantity) {
        const auto [id, demo] = product(name);
        return saleLine(id, *demo, quantity);
    };
    // Steps back to the first of the month: on the 17th, 1 - 17 = -16 days.
    const qint64 monthStart
        = QDateTime(QDate::currentDate().addDays(1 - QDate::currentDate().day()), QTime(0, 0)).toMSecsSinceEpoch();
    qint64 minutesAgo = 10;
    // Each call gives a later time than the one before. The first makes minutesAgo 9 and returns
    // ten minutes ago, the second nine minutes ago, and so on. Just after midnight on the 1st
    // those times would fall in the previous month, so the maximum picks one second, then two
    // seconds, after monthStart instead.
    auto recently = [&] {
        --minutesAgo;
        return std::max(monthStart + (10 - minutesAgo) * 1000, now - (minutesAgo + 1) * 60 * 1000);
    };
    // The customer is a position in kCustomers. Business name, address and GSTIN go on the bill
    // only if that row has a GSTIN; a null placeOfSupply leaves the order's field unset.
    auto recentSale
        = [&](const QString& mode, int customer, const char* placeOfSupply, std::vector<OrderLineIn> lines) {
              OrderIn order;
              order.kind = QStringLiteral("sale");
              order.mode = mode;
              order.party = customers[customer];
              order.reciverName = QString::fromUtf8(kCustomers[customer][0]);
              if (*kCustomers[customer][3]) {
                  order.businessName = order.reciverName;
                  order.businessAddress = QString::fromUtf8(kCustomers[customer][2]);
                  order.gst = QString::fromLatin1(kCustomers[customer][3]);
              }
              if (placeOfSupply)
                  order.placeOfSupply = QString::fromLatin1(placeOfSupply);
              order.lines = std::move(lines);
              const qint64 at = recently();
              order.invoiceNum = invoiceAt(at, usedSale);
              placeOrder(shop, order, at);
          };
    // The buyer's GSTIN begins with 27, the same state code as the shop's, so no place of supply
    // is given. Reordering kCustomers would change which GST case these four sales cover.
    recentSale(QStringLiteral("Credit"), 3, nullptr,
               {line("Basmati Rice 5kg", 10), line("Sunflower Oil 1L", 6), line("Toor Dal 1kg", 5)});
    recentSale(QStringLiteral("Bank Transfer"), 6, "29", {line("Tea Leaves 500g", 8), line("Ghee 500ml", 4)});
    // The television is not in catalogue, so line() would throw for it and the row is passed
    // directly. Four at 32000 make 128000, which is what makes this the large sale.
    recentSale(QStringLiteral("UPI"), 2, "29", {saleLine(television, kTelevision, 4)});
    recentSale(QStringLiteral("Cash"), 5, "32", {line("Phone Charger", 1), line("Curd 400g", 2)});
    {
        OrderIn order;
        order.kind = QStringLiteral("purchase");
        order.mode = QStringLiteral("Credit");
        order.party = suppliers[0];
        const qint64 at = recently();
        order.invoiceNum = invoiceAt(at, usedPurchase);
        for (const auto& [name, quantity] : {std::pair{"Basmati Rice 5kg", 20}, std::pair{"Sunflower Oil 1L", 10}}) {
            const auto [id, demo] = product(name);
            order.lines.push_back({id, quantity, demo->purchase, {}, {}, {}, {}});
        }
        placeOrder(shop, order, at);
    }

    // The weeks before count as closed; the day still open holds what was sold in its last minutes.
    {
        // The daily trade above ends by about 21:00 yesterday, some three hours or more before
        // now, so the two-hour limit takes in all of it. The bills just made are at most ten
        // minutes old and stay open.
        WriteTx tx;
        for (const char* table : {"orders", "expenses"})
            tx.db().exec(QStringLiteral("UPDATE %1 SET closing_no = 0 WHERE shop_id = ? AND created_ms < ?")
                             .arg(QLatin1String(table)),
                         {shop.id, now - 2 * 3600 * 1000LL});
        tx.commit();
    }

    // Online orders, one in every state.
    const char* const states[]
        = {"pending", "pending", "confirmed", "on the way", "delivered", "completed", "returned", "rejected"};
    const char* const names[] = {"Kavya Rao",   "Arjun Mehta", "Sneha Kulkarni", "Vikram Singh",
                                 "Fatima Khan", "Rahul Joshi", "Neha Gupta",     "Aditya Desai"};
    // The count must match both arrays above; a new state needs a name and a higher limit here.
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
        // The orders fall at 15:00 on consecutive days, from day 13 (eight days ago) for i = 0 to
        // day 20 (yesterday) for i = 7.
        placeOnlineOrder(shop, QStringLiteral("consumer-%1").arg(i + 1), address, lines, QString::fromLatin1(states[i]),
                         std::min(now, start + (13 + i) * day + 15 * 3600 * 1000LL));
    }
    return {shop.email, s.password};
}

} // namespace kestrova
