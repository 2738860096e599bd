/*
 * Turns the orders of a return period into classified bills. One query yields a row per bill line;
 * eachBill groups consecutive rows with the same seq, and a single BillReader collects them and
 * hands each finished bill to the callback. Lines that kept their tax figures are read as stored,
 * the others are derived from texts or from the product as it is now. Place of supply is settled
 * before the lines, because derived tax depends on it, and the B2B decision on a sale comes after
 * them, because it needs the count of lines without HSN code.
 */
#include "gst_sales.h"

#include "db.h"
#include "gst_codes.h"
#include "gst_line.h"

#include <QDateTime>
#include <QRegularExpression>

namespace kestrova {

namespace {

QString textOf(const RowView& row, int column)
{
    const std::string_view text = row.text(column);
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

qint64 localMs(int year, int month)
{
    return QDateTime(QDate(year, month, 1), QTime(0, 0)).toMSecsSinceEpoch();
}

// The portal takes invoice numbers of up to 16 letters, digits, "/" and "-".
std::optional<QString> invoiceNumberProblem(const QString& number)
{
    static const QRegularExpression shape(QStringLiteral("^[A-Za-z0-9/-]{1,16}$"));
    if (shape.match(number).hasMatch())
        return std::nullopt;
    return number.size() > 16 ? QStringLiteral("The invoice number has more than 16 characters")
                              : QStringLiteral("The invoice number may hold only letters, digits, \"/\" and \"-\"");
}

// Each bill's columns, then each line's (none for a bill without lines), then the product's as it
// is now (read only for lines stored before their figures were kept).
enum Column {
    // The order must match the SELECT list of kBillsSql, since rows are read by position; a column
    // added to one alone shifts all that follow it.
    Seq,
    InvoiceNum,
    CreatedMs,
    Total,
    Deleted,
    Gst,
    PartyGstin,
    PlaceOfSupply,
    LineNo,
    Quantity,
    Price,
    GstRate,
    TaxablePaise,
    CgstPaise,
    SgstPaise,
    IgstPaise,
    CessPaise,
    HsnCode,
    Uqc,
    ProductName,
    SaleCgst,
    SaleSgst,
    BaseSellingPrice,
    SaleIgst,
    NowHsnCode,
    NowUqc,
    NowName,
    NowGstRate
};
// The LEFT JOIN keeps bills without lines, which still count as documents. The product is joined
// only where taxable_paise is NULL, so its columns are NULL for lines with kept figures. Sorting
// by time, then seq, keeps a bill's rows together, which the grouping in eachBill relies on.
const char* const kBillsSql
    = "SELECT o.seq, o.invoice_num, o.created_ms, o.total, o.deleted, o.gst, o.party_gstin, o.place_of_supply,"
      " l.line_no, l.quantity, l.price, l.gst_rate, l.taxable_paise, l.cgst_paise, l.sgst_paise, l.igst_paise,"
      " l.cess_paise, l.hsn_code, l.uqc, l.product_name, l.sale_cgst, l.sale_sgst, l.base_selling_price, l.sale_igst,"
      " p.hsn_code, p.uqc, p.name, p.gst_rate"
      " FROM orders o LEFT JOIN order_lines l ON l.order_id = o.id"
      " LEFT JOIN products p ON l.taxable_paise IS NULL AND p.id = l.product_id"
      " WHERE o.shop_id = ? AND o.kind = ? AND o.entry = 0 AND o.deleted IN (0, 1)"
      " AND o.created_ms >= ? AND o.created_ms < ? ORDER BY o.created_ms, o.seq, l.line_no";

std::optional<QString> optionalText(const RowView& row, int column)
{
    return row.isNull(column) ? std::nullopt : std::optional(textOf(row, column));
}

// Holds one bill at a time: begin resets it from the first row, addLine runs for each row with a
// line, and finish gives a reference that stays right only until the next begin.
class BillReader {
public:
    BillReader(const Shop& shop, bool sales) : m_shop(shop), m_sales(sales) {}

    // The bill's own columns, from its first row.
    void begin(const RowView& row)
    {
        m_bill.invoiceNumber = textOf(row, InvoiceNum);
        m_bill.createdMs = row.integer(CreatedMs);
        m_bill.totalPaise = row.integer(Total);
        m_bill.cancelled = row.integer(Deleted) != 0;
        const QString typed = textOf(row, Gst).trimmed();
        // On a sale the typed GSTIN wins over the party's; a purchase reads the party's alone.
        m_bill.buyerGstin = m_sales && !typed.isEmpty() ? typed : textOf(row, PartyGstin).trimmed();
        m_bill.registered = isValidGstin(m_bill.buyerGstin);
        m_bill.lines.clear();
        m_bill.b2bBars.clear();
        m_bill.derived.clear();
        m_bill.linesWithoutHsn = 0;
        m_keptPlace = !row.isNull(PlaceOfSupply);
        // A sale's place of supply as kept, else (a sale stored before, or a purchase) the state of
        // the valid GSTIN of the other side, else the shop's own.
        const std::optional<QString> otherState = m_bill.registered ? gstinState(m_bill.buyerGstin) : std::nullopt;
        m_bill.placeOfSupply
            = m_sales && m_keptPlace ? textOf(row, PlaceOfSupply) : otherState.value_or(m_shop.stateCode);
        // If either state is unknown the bill counts as intra-state, so derived tax goes to CGST
        // and SGST. deriveLine reads this flag, so it must be set before the first line.
        m_bill.interState = !m_bill.placeOfSupply.isEmpty() && !m_shop.stateCode.isEmpty()
            && m_bill.placeOfSupply != m_shop.stateCode;
    }

    void addLine(const RowView& row)
    {
        GstLine line;
        line.quantity = row.integer(Quantity);
        // A NULL taxable value marks a line stored without its figures.
        if (!row.isNull(TaxablePaise)) {
            line.tax = {textOf(row, GstRate).toDouble(), row.integer(TaxablePaise), row.integer(CgstPaise),
                        row.integer(SgstPaise),          row.integer(IgstPaise),    row.integer(CessPaise)};
            line.hsnCode = textOf(row, HsnCode);
            line.uqc = textOf(row, Uqc);
            line.description = textOf(row, ProductName);
        } else {
            deriveLine(row, line);
        }
        if (line.hsnCode.isEmpty())
            ++m_bill.linesWithoutHsn;
        m_bill.lines.push_back(std::move(line));
    }

    const GstBill& finish()
    {
        // Only sales with a GSTIN are judged here. A purchase keeps the plain validity set in
        // begin, and a sale without a GSTIN is already unregistered, as an empty text fails the
        // length test.
        if (m_sales && !m_bill.buyerGstin.isEmpty()) {
            if (const auto problem = gstinProblem(m_bill.buyerGstin))
                m_bill.b2bBars.push_back({QStringLiteral("gstin"), QStringLiteral("Check the GSTIN: ") + *problem});
            if (m_bill.linesWithoutHsn > 0)
                m_bill.b2bBars.push_back(
                    {QStringLiteral("hsn"),
                     m_bill.linesWithoutHsn == 1
                         ? QStringLiteral("A line has no HSN code")
                         : QStringLiteral("%1 lines have no HSN code").arg(m_bill.linesWithoutHsn)});
            if (const auto problem = invoiceNumberProblem(m_bill.invoiceNumber))
                m_bill.b2bBars.push_back({QStringLiteral("invoiceNumber"), *problem});
            // From here registered means fit for B2B, not just a valid GSTIN: one line without HSN
            // code is enough to clear it.
            m_bill.registered = m_bill.b2bBars.empty();
        }
        return m_bill;
    }

private:
    // A line stored before lines kept their figures: from its GST texts (a sale) or its product's
    // rate as it is now (a purchase), its HSN code and unit from the product as it is now.
    void deriveLine(const RowView& row, GstLine& line)
    {
        const UnitGstTexts texts{optionalText(row, BaseSellingPrice), optionalText(row, SaleCgst),
                                 optionalText(row, SaleSgst), optionalText(row, SaleIgst)};
        bool rated = false;
        const double productRate = textOf(row, NowGstRate).toDouble(&rated);
        // A missing or unreadable product rate makes a purchase line nil-rated. A sale never takes
        // the product's rate of today, because its own texts tell what was charged.
        const double rate = m_sales ? rateOfTexts(texts) : (rated ? productRate : 0);
        line.tax = lineTax(line.quantity, row.integer(Price), rate, texts, m_bill.interState);
        line.hsnCode = textOf(row, NowHsnCode);
        line.uqc = textOf(row, NowUqc);
        line.description = textOf(row, NowName);
        // The notes speak for the whole bill, so only its first derived line adds them.
        if (!m_bill.derived.isEmpty())
            return;
        m_bill.derived << (m_sales ? QStringLiteral("rate and tax from the lines' GST texts")
                                   : QStringLiteral("rate and tax from the products' GST rates as they are now"));
        m_bill.derived << QStringLiteral("HSN code and unit from the products as they are now");
        // registered still means only that the GSTIN is valid at this point, which is just what
        // decided the place in begin.
        if (m_sales && !m_keptPlace)
            m_bill.derived << (m_bill.registered ? QStringLiteral("place of supply from the buyer's GSTIN")
                                                 : QStringLiteral("place of supply: the shop's state"));
    }

    const Shop& m_shop;
    const bool m_sales;
    GstBill m_bill;
    bool m_keptPlace = false;
};

void eachBill(const Shop& shop, const ReturnPeriod& period, bool sales,
              const std::function<void(const GstBill&)>& onBill)
{
    BillReader reader(shop, sales);
    // -1 stands for no bill yet, which relies on stored seq values not being negative.
    qint64 currentSeq = -1;
    Db::current().eachRowView(
        QString::fromLatin1(kBillsSql),
        {shop.id, sales ? QStringLiteral("sale") : QStringLiteral("purchase"), period.fromMs, period.toMs},
        [&](const RowView& row) {
            // A new seq ends the bill before it, so that bill is handed over before begin
            // overwrites it.
            if (const qint64 seq = row.integer(Seq); seq != currentSeq) {
                if (currentSeq >= 0)
                    onBill(reader.finish());
                currentSeq = seq;
                reader.begin(row);
            }
            if (!row.isNull(LineNo))
                reader.addLine(row);
        });
    // No later row closes the last bill, so it is handed over here; a period without rows makes no
    // call.
    if (currentSeq >= 0)
        onBill(reader.finish());
}

} // namespace

ReturnPeriod returnPeriod(const QString& period, const QString& quarter)
{
    static const QRegularExpression shape(QStringLiteral("^(0[1-9]|1[0-2])(\\d{4})$"));
    const auto match = shape.match(period);
    int month = match.captured(1).toInt();
    int year = match.captured(2).toInt();
    if (!match.hasMatch() || year * 100 + month < 201707) // GST began in July 2017
        fail(400, QStringLiteral("period must be MMYYYY, a month from July 2017 on (072017)"));
    int months = 1;
    if (!quarter.isEmpty()) {
        if (quarter.size() != 1 || quarter[0] < u'1' || quarter[0] > u'4')
            fail(400, QStringLiteral("quarter must be 1, 2, 3 or 4"));
        // Quarter 1 is April to June of the financial year that holds the period's month.
        const int yearStart = month >= 4 ? year : year - 1;
        // For 022024 with quarter 4 the financial year starts in 2023 and firstMonth is 13, which
        // becomes January 2024. The return is then named 032024 and runs from 1 January up to, not
        // including, 1 April.
        const int firstMonth = 4 + 3 * (quarter[0].unicode() - u'1'); // 4, 7, 10, 13
        year = yearStart + (firstMonth > 12 ? 1 : 0);
        month = (firstMonth - 1) % 12 + 1;
        months = 3;
    }
    // Quarters start in month 1, 4, 7 or 10, so this never passes 12.
    const int lastMonth = month + months - 1;
    ReturnPeriod out;
    out.fp = QStringLiteral("%1%2").arg(lastMonth, 2, 10, QLatin1Char('0')).arg(year);
    out.fromMs = localMs(year, month);
    out.toMs = lastMonth == 12 ? localMs(year + 1, 1) : localMs(year, lastMonth + 1);
    return out;
}

void eachSale(const Shop& shop, const ReturnPeriod& period, const std::function<void(const GstBill&)>& onBill)
{
    eachBill(shop, period, true, onBill);
}

void eachPurchase(const Shop& shop, const ReturnPeriod& period, const std::function<void(const GstBill&)>& onBill)
{
    // Deleted purchases are dropped here and not in the query, because sales share the query and
    // need their cancelled bills for the document counts.
    eachBill(shop, period, false, [&](const GstBill& bill) {
        if (!bill.cancelled)
            onBill(bill);
    });
}

QString invoiceDate(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("dd-MM-yyyy"));
}

} // namespace kestrova
