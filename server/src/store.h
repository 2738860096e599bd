#pragma once
// The writes that the endpoints, the command line and the demo shop share. Each runs in one
// transaction of its own and throws ApiError when the input is refused.
#include "api.h"

#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace kestrova {

class Db;

struct NewShop {
    QString email, password, businessName, phone, address, gstin, taxFile = QStringLiteral("monthly");
    QString stateCode; // for a shop without a GSTIN; with one, its first two digits
    bool demo = false;
};
QString createShop(const NewShop& s); // the new shop's id; 409 when the e-mail is taken
std::optional<Shop> shopByEmail(const QString& email);
std::optional<QString> demoShopEmail();

struct ProductFields {
    QString name;
    double sellingPrice = 0;
    std::optional<double> purchasePrice;
    std::optional<QString> barCode;
    std::optional<qint64> quantity;
    std::optional<QString> gstRate, saleCGST, saleSGST, saleIGST, baseSellingPrice;
    std::optional<QString> purchaseCGST, purchaseSGST, purchaseIGST, basePurchasePrice;
    std::optional<QString> batchNumber, sellerName, expiryDate; // expiryDate as YYYY-MM-DD
    // The HSN code and the unit of quantity; an edit sent with an empty one clears it.
    std::optional<QString> hsnCode, uqc;
};
QString insertProduct(const QString& shopId, const ProductFields& p, std::optional<QString> image, qint64 atMs);
// The same in the caller's write transaction.
QString insertProduct(Db& db, const QString& shopId, const ProductFields& p, const std::optional<QString>& image,
                      qint64 atMs);

struct NewParty {
    QString name, type;
    std::optional<QString> phone, address;
    std::optional<QString> gstin; // kept as typed, checked only by the GST returns
    bool gstinSent = false; // an update without "gstin" keeps the stored one
};
QString insertParty(const QString& shopId, const NewParty& p, qint64 atMs);

struct OrderLineIn {
    QString product;
    qint64 quantity = 1;
    double price = 0; // in rupees, as sent: stored in paise
    std::optional<QString> saleCGST, saleSGST, baseSellingPrice, saleIGST;
};
// The modes a payment may be split over, in the order replies list them.
enum class PaymentMode { Cash, Upi, Bank, Credit };
constexpr std::array kPaymentModeNames{"Cash", "UPI", "Bank Transfer", "Credit"};
using PaymentParts = std::array<std::optional<qint64>, kPaymentModeNames.size()>; // by PaymentMode
struct OrderIn {
    QString kind; // "sale" or "purchase"
    QString mode;
    std::optional<QString> party;
    QString invoiceNum;
    std::optional<QString> reciverName, businessName, businessAddress, gst;
    std::optional<QString> placeOfSupply; // a sale's state code as sent; none: the shop's state
    // The parts of a split payment in paise, by mode; none: the whole total in `mode`.
    std::optional<PaymentParts> payments;
    std::vector<OrderLineIn> lines;
    std::optional<QString> requestKey; // the Idempotency-Key of the request that sends it
};
struct PlacedOrder {
    QString id;
    bool created; // false: the same order had been stored before (a retry)
};
// 409 when another order of the shop and kind holds the invoice number, naming the request key
// that order was stored under ("requestKey", null when none).
PlacedOrder placeOrder(const Shop& shop, const OrderIn& order, qint64 atMs);
QString addCreditEntry(const Shop& shop, const QString& kind, const QString& partyId, const QString& mode,
                       qint64 amountPaise, qint64 atMs);

QString insertExpense(const QString& shopId, const QString& header, qint64 amount,
                      const std::optional<QString>& description, const std::optional<QString>& mode, qint64 atMs);

struct OnlineLineIn {
    QString productId;
    qint64 quantity = 1;
};
QString placeOnlineOrder(const Shop& shop, const std::optional<QString>& consumer, const std::optional<json>& address,
                         const std::vector<OnlineLineIn>& lines, const QString& status, qint64 atMs);

// Balance rule (amounts in paise): "Credit" (a credit sale or purchase, or credit given) adds its total to what the
// party owes or is owed; "Settle" (a payment) takes it off; any other mode leaves the balance.
qint64 balanceEffect(const QString& mode, qint64 total);

} // namespace kestrova
