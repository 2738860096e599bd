// What a refused new order says about its invoice number, and the number it takes instead.
#include "services/api_v1/reply.h"
#include "services/invoice_clash.h"

#include <gtest/gtest.h>

using api::json;

// A 409 counts as a clash only when its body has a requestKey field. A key found in the bill's own
// list means an earlier send of this same bill was stored; a foreign key, or a null one, means
// another order holds the number. Without the field, as in "another 409", the result is none.
TEST(InvoiceClash, TheHoldersKeyTellsTheBillsOwnOrderFromAnotherTills)
{
    const std::vector<QByteArray> own = {"first-key", "edited-key"};
    struct Case {
        const char* what;
        // Empty stands for a request that got no reply; the loop then builds the failure without a
        // Reply and the body goes unused.
        std::optional<int> status;
        json body;
        InvoiceClash clash;
    };
    const std::vector<Case> cases = {
        {"held under the first key",
         409,
         {{"message", "taken"}, {"requestKey", "first-key"}},
         InvoiceClash::storedAsFirstSent},
        {"held under a later key",
         409,
         {{"message", "taken"}, {"requestKey", "edited-key"}},
         InvoiceClash::storedAsFirstSent},
        {"held under another key",
         409,
         {{"message", "taken"}, {"requestKey", "till-2-key"}},
         InvoiceClash::takenByAnother},
        {"held under no key", 409, {{"message", "taken"}, {"requestKey", nullptr}}, InvoiceClash::takenByAnother},
        {"another 409", 409, {{"message", "The same request is being handled; try again"}}, InvoiceClash::none},
        {"a 409 without an object", 409, json::array(), InvoiceClash::none},
        {"another status", 400, {{"message", "bad"}, {"requestKey", "till-2-key"}}, InvoiceClash::none},
        {"no answer", std::nullopt, nullptr, InvoiceClash::none},
    };
    for (const Case& c : cases) {
        const api::RequestFailure failure = c.status ? api::RequestFailure(api::Reply{c.status, c.body}, "failed")
                                                     : api::RequestFailure(std::nullopt, "Connection refused");
        EXPECT_EQ(invoiceClashOf(failure, own), c.clash) << c.what;
    }
    // An exception that is not a RequestFailure carries no reply to read, so it must give none and
    // not throw.
    EXPECT_EQ(invoiceClashOf(std::runtime_error("broken reply"), own), InvoiceClash::none);
}

// The number is the time written as day, month, year, hour, minute and second, so two bills in one
// second would share it.
TEST(InvoiceClash, TheFreshNumberIsTheNumberOfNowAndNeverTheTakenOne)
{
    struct Case {
        QDateTime now;
        QString taken;
        QString fresh;
    };
    // Only equality with the taken number moves the result on. At 10:30:00 the taken
    // 17122026103000 becomes 17122026103001, while 10:29:59 is used as it stands although it is
    // earlier. The step is made on the time and not on the digits: one second after 31122026235959
    // is 01012027000000.
    const std::vector<Case> cases = {
        {QDateTime(QDate(2026, 12, 17), QTime(10, 30, 4)), "17122026103000", "17122026103004"},
        {QDateTime(QDate(2026, 12, 17), QTime(10, 30, 0)), "17122026103000", "17122026103001"},
        {QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)), "31122026235959", "01012027000000"},
        {QDateTime(QDate(2026, 12, 17), QTime(10, 29, 59)), "17122026103000", "17122026102959"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nextInvoiceNumber(c.now, c.taken), c.fresh) << c.taken.toStdString();
}
