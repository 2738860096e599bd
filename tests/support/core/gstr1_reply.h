/*
 * Holds one fixed reply as text and derives from it the shorter file meant for the portal, so a
 * test can compare the two without a server. The sections repeat each other's figures: the b2b
 * lines of 200.09 and 100 give the 300.09 in the summary, and their camt of 5.01 and 0.13 give
 * 5.14. Whoever changes an amount in a line has to change the summary, and the matching hsn row
 * where there is one, to keep the reply consistent.
 */
#pragma once
#include <QByteArray>

// A GSTR-1 reply of the shop's server with every section filled, written out by hand: amounts with
// paise, a rate with decimals, a B2CL invoice without CGST, a bill kept out of B2B for two reasons.

inline const char* const gstr1ReplyText
    = R"({"gstin":"27AAPFU0939F1ZV","fp":"122026",)"
      R"("b2b":[{"ctin":"27AADCP1234H1ZO","inv":[{"inum":"INV-001","idt":"03-12-2026","val":328.1,"pos":"27","rchrg":"N","inv_typ":"R","itms":[)"
      R"({"num":1,"itm_det":{"rt":5,"txval":200.09,"iamt":0,"camt":5.01,"samt":5.01,"csamt":0}},)"
      R"({"num":2,"itm_det":{"rt":0.25,"txval":100,"iamt":0,"camt":0.13,"samt":0.12,"csamt":0}}]}]}],)"
      R"("b2cl":[{"pos":"29","inv":[{"inum":"INV-003","idt":"04-12-2026","val":118000,"itms":[{"num":1,"itm_det":{"rt":18,"txval":100000,"iamt":18000,"csamt":0}}]}]}],)"
      R"("b2cs":[{"sply_ty":"INTRA","pos":"27","typ":"OE","rt":18,"txval":1200.5,"iamt":0,"camt":108.05,"samt":108.05,"csamt":0}],)"
      R"("nil":{"inv":[{"sply_ty":"INTRAB2C","expt_amt":0,"nil_amt":90.75,"ngsup_amt":0}]},)"
      R"("hsn":{"hsn_b2b":[{"num":1,"hsn_sc":"1006","desc":"Basmati Rice 5kg","uqc":"BAG","qty":2,"rt":5,"txval":200.09,"iamt":0,"camt":5.01,"samt":5.01,"csamt":0}],)"
      R"("hsn_b2c":[{"num":1,"hsn_sc":"8528","desc":"LED TV","uqc":"NOS","qty":2,"rt":18,"txval":100000,"iamt":18000,"camt":0,"samt":0,"csamt":0}]},)"
      R"("doc_issue":{"doc_det":[{"doc_num":1,"doc_typ":"Invoices for outward supply","docs":[{"num":1,"from":"INV-001","to":"OLD-010","totnum":10,"cancel":1,"net_issue":9}]}]},)"
      R"("review":{"shopStateCode":"27","from":"01-12-2026","to":"31-12-2026","summary":[)"
      R"({"section":"b2b","count":1,"txval":300.09,"iamt":0,"camt":5.14,"samt":5.13,"csamt":0},)"
      R"({"section":"b2cl","count":1,"txval":100000,"iamt":18000,"camt":0,"samt":0,"csamt":0},)"
      R"({"section":"b2cs","count":1,"txval":1200.5,"iamt":0,"camt":108.05,"samt":108.05,"csamt":0},)"
      R"({"section":"nil","count":1,"txval":90.75,"iamt":0,"camt":0,"samt":0,"csamt":0},)"
      R"({"section":"hsn_b2b","count":1,"txval":200.09,"iamt":0,"camt":5.01,"samt":5.01,"csamt":0},)"
      R"({"section":"hsn_b2c","count":1,"txval":100000,"iamt":18000,"camt":0,"samt":0,"csamt":0},)"
      R"({"section":"doc_issue","count":10,"txval":0,"iamt":0,"camt":0,"samt":0,"csamt":0}],)"
      R"("outOfB2b":[{"inum":"INV-005","idt":"18-12-2026","gstin":"27AADCP1234H1ZP","reasons":[)"
      R"({"code":"gstin","message":"Check the GSTIN: its check character should be O"},)"
      R"({"code":"hsn","message":"A line has no HSN code"}]}],)"
      R"("derived":[{"inum":"OLD-010","idt":"20-12-2026","what":["rate and tax from the lines' GST texts","place of supply: the shop's state"]}],)"
      R"("counts":{"documents":10,"cancelled":1,"unregisteredForWrongGstin":1,"derivedBills":1,"linesWithoutHsn":1}}})";

// The same reply as the file for the portal: everything before "review", byte for byte.
inline QByteArray gstr1FileTextOf(const char* reply)
{
    // Cuts the text instead of parsing and writing it again, so key order and the spelling of
    // numbers cannot shift. The marker includes the comma before it, so none is left dangling, and
    // the added brace closes the outer object: {"a":1,"review":{}} becomes {"a":1}. The first
    // match counts, so the reply must contain "review" as a key, after all the sections that
    // belong in the file.
    const QByteArray text(reply);
    return text.left(text.indexOf(",\"review\":")) + '}';
}
