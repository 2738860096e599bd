// The outbox: which failures it takes, what each send comes to, the back-off, the file that keeps
// the orders across a restart, and the sender's order and notices against a scripted server.
#include "common/private_files.h"
#include "services/api_v1/api_v1_service.h"
#include "services/api_v1/reply.h"
#include "services/outbox_sender.h"
#include "stores/outbox.h"
#include "stores/outbox_store.h"
#include "stores/till_store.h"
#include "support/core/await_task.h"
#include "support/core/recording_notices.h"
#include "support/core/scripted_client_test.h"
#include "support/core/wait_until.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace std::chrono_literals;
using models::json;

namespace {

api::RequestFailure failureWith(std::optional<int> status, json body = json{{"message", "Invoice already used"}})
{
    if (!status)
        return api::RequestFailure(std::nullopt, "Connection refused");
    return api::RequestFailure(api::Reply{status, std::move(body)}, "failed");
}

OutboxEntry order(OrderType kind, const QString& number, std::vector<std::pair<std::string, int>> lines = {})
{
    json items = json::array();
    for (const auto& [product, quantity] : lines)
        items.push_back({{"price", 50.0}, {"quantity", quantity}, {"product", product}});
    return {.kind = kind,
            .path = kind == OrderType::sale ? "/salesOrder/new" : "/purchaseOrder/new",
            .invoiceNumber = number,
            .key = "key-" + number.toLatin1(),
            .body = {{"orderItems", items}, {"modeOfPayment", "Cash"}, {"invoiceNum", number.toStdString()}},
            .party = "Cash",
            .total = "100.0"};
}

std::vector<QString> numbersOf(const std::vector<OutboxEntry>& entries)
{
    std::vector<QString> numbers;
    for (const OutboxEntry& entry : entries)
        numbers.push_back(entry.invoiceNumber);
    return numbers;
}

} // namespace

TEST(OutboxRules, OnlyAnUnansweredSaveIsOfferedAndEachSendOutcomeFollowsTheReply)
{
    struct Case {
        std::optional<int> status;
        bool offered;
        SendOutcome outcome;
    };
    const std::vector<Case> cases = {
        {std::nullopt, true, SendOutcome::tryLater}, {400, false, SendOutcome::refused},
        {409, false, SendOutcome::refused},          {404, false, SendOutcome::refused},
        {401, false, SendOutcome::sessionRefused},   {500, false, SendOutcome::tryLater},
        {503, false, SendOutcome::tryLater},
    };
    for (const Case& c : cases) {
        const api::RequestFailure failure = failureWith(c.status);
        EXPECT_EQ(offeredForOutbox(failure), c.offered) << c.status.value_or(0);
        EXPECT_EQ(sendOutcomeOf(failure), c.outcome) << c.status.value_or(0);
    }
    const std::runtime_error unreadable("broken reply");
    EXPECT_FALSE(offeredForOutbox(unreadable));
}

TEST(OutboxRules, BackoffDoublesFromTwoSecondsToFiveMinutesAndStartsAgainAfterReset)
{
    Backoff backoff;
    std::vector<long> seconds;
    for (int attempt = 0; attempt < 10; ++attempt)
        seconds.push_back(long(backoff.next().count() / 1000));
    EXPECT_EQ(seconds, (std::vector<long>{2, 4, 8, 16, 32, 64, 128, 256, 300, 300}));
    backoff.reset();
    EXPECT_EQ(backoff.next(), 2000ms);
}

TEST(OutboxRules, WaitingUnitsCountOnlySalesStillWaiting)
{
    OutboxEntry refused = order(OrderType::sale, "3", {{"tea", 4}});
    refused.state = OutboxState::refused;
    const std::vector<OutboxEntry> entries = {
        order(OrderType::sale, "1", {{"tea", 2}, {"rusk", 1}}),
        order(OrderType::sale, "2", {{"tea", 3}}),
        refused,
        order(OrderType::purchase, "4", {{"tea", 10}}),
    };
    EXPECT_EQ(waitingUnits(entries, "tea"), 5);
    EXPECT_EQ(waitingUnits(entries, "rusk"), 1);
    EXPECT_EQ(waitingUnits(entries, "milk"), 0);
}

class OutboxStoreTest : public ::testing::Test {
protected:
    QTemporaryDir root;
    QString folder = root.path() + "/till";
};

TEST_F(OutboxStoreTest, OrdersSurviveAReopeningInOrderWithEveryFieldAndStayWithTheirShop)
{
    qint64 refusedSeq = 0;
    {
        OutboxStore store(folder);
        EXPECT_FALSE(store.open("owner@shop.test"));
        store.add(order(OrderType::sale, "1", {{"tea", 2}}));
        refusedSeq = store.add(order(OrderType::purchase, "2"));
        const qint64 sent = store.add(order(OrderType::sale, "3"));
        store.add(order(OrderType::sale, "4"));
        store.remove(sent);
        store.markRefused(refusedSeq, "Invoice already used");
    }
    OutboxStore reopened(folder);
    reopened.open("OWNER@shop.test ");
    const std::vector<OutboxEntry> kept = reopened.entries();
    ASSERT_EQ(numbersOf(kept), (std::vector<QString>{"1", "2", "4"}));
    const OutboxEntry expected = order(OrderType::sale, "1", {{"tea", 2}});
    EXPECT_EQ(kept[0].kind, OrderType::sale);
    EXPECT_EQ(kept[0].path, "/salesOrder/new");
    EXPECT_EQ(kept[0].key, "key-1");
    EXPECT_EQ(kept[0].body.dump(), expected.body.dump()) << "the very body, keys in order";
    EXPECT_EQ(kept[0].state, OutboxState::waiting);
    EXPECT_EQ(kept[1].kind, OrderType::purchase);
    EXPECT_EQ(kept[1].seq, refusedSeq);
    EXPECT_EQ(kept[1].state, OutboxState::refused);
    EXPECT_EQ(kept[1].message, "Invoice already used");

    reopened.open("other@shop.test");
    EXPECT_TRUE(reopened.entries().empty()) << "another shop's orders are never shown";

    struct stat info {};
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        ::stat(QFile::encodeName(folder + "/" + name).constData(), &info);
        EXPECT_EQ(info.st_mode & 0077, 0u) << name.toStdString();
    }
}

TEST_F(OutboxStoreTest, WhatATillKeptIsThereAfterItWasKilled)
{
    QProcess till;
    till.start(KESTROVA_TILL_CHILD, {folder, "owner@shop.test", "3"});
    ASSERT_TRUE(till.waitForReadyRead(20000));
    ASSERT_EQ(till.readAll().trimmed(), "kept");
    till.kill(); // SIGKILL: nothing is closed or flushed by the till itself
    ASSERT_TRUE(till.waitForFinished(10000));
    EXPECT_EQ(till.exitStatus(), QProcess::CrashExit);

    OutboxStore outbox(folder);
    EXPECT_FALSE(outbox.open("owner@shop.test"));
    EXPECT_EQ(numbersOf(outbox.entries()), (std::vector<QString>{"1", "2", "3"}));
    const TillStore::Loaded tables = TillStore(folder).load("owner@shop.test");
    EXPECT_FALSE(tables.setAside);
    ASSERT_TRUE(tables.tables.sales.contains("table 7"));
    EXPECT_EQ(tables.tables.sales.value("table 7")->tableNo, "7");
}

TEST_F(OutboxStoreTest, ADamagedFileIsSetAsideWithOneNoticeAndANewOneStarted)
{
    QString path;
    {
        OutboxStore store(folder);
        store.open("owner@shop.test");
        store.add(order(OrderType::sale, "1"));
        path = QDir(folder).entryInfoList({"outbox-*.sqlite"}).value(0).filePath();
    }
    ASSERT_FALSE(path.isEmpty());
    for (const QString& companion : {QString("-wal"), QString("-shm")})
        QFile::remove(path + companion);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray(4096, 'x'));
    file.close();

    RecordingNotices notices;
    Outbox outbox(folder);
    outbox.openShop("owner@shop.test");
    EXPECT_TRUE(outbox.entries().empty());
    EXPECT_TRUE(QFile::exists(path + ".damaged"));
    ASSERT_EQ(notices.notices.size(), 1u);
    EXPECT_EQ(notices.notices[0].first, NoticeKind::error);
    EXPECT_TRUE(outbox.keep(order(OrderType::sale, "2"))) << "the new file takes orders";
    EXPECT_EQ(outbox.waitingCount(), 1);
}

TEST_F(OutboxStoreTest, NothingIsKeptWhileNoShopIsOpen)
{
    RecordingNotices notices;
    Outbox outbox(folder);
    EXPECT_FALSE(outbox.keep(order(OrderType::sale, "1")));
    EXPECT_EQ(notices.notices.size(), 1u);
}

class OutboxSenderTest : public ScriptedClientTest {
protected:
    OutboxSenderTest() { outbox.openShop("owner@shop.test"); }

    QStringList sentNumbers() const
    {
        QStringList numbers;
        for (const auto& request : server.received())
            if (request.target.endsWith("Order/new"))
                numbers << QString::fromStdString(
                    json::parse(request.body.toStdString())["invoiceNum"].get<std::string>());
        return numbers;
    }

    QTemporaryDir root;
    RecordingNotices notices;
    Outbox outbox{root.path() + "/till"};
    OutboxSender sender{outbox};
};

TEST_F(OutboxSenderTest, SendsOldestFirstWithTheFirstKeysARefusalMarkedAndNotBlockingTheNext)
{
    server.answer("/api/v1/salesOrder/new", {200, R"({"success":true})"});
    server.answer("/api/v1/purchaseOrder/new", {409, R"({"message":"Invoice number 2 is taken"})"});
    for (const auto& [kind, number] : std::vector<std::pair<OrderType, QString>>{
             {OrderType::sale, "1"}, {OrderType::purchase, "2"}, {OrderType::sale, "3"}})
        ASSERT_TRUE(outbox.keep(order(kind, number)));

    sender.wake();
    EXPECT_TRUE(server.received().isEmpty()) << "nothing goes out before the shop has signed in";
    sender.resume();
    ASSERT_TRUE(waitUntil([&] { return !sender.isSending() && server.received().size() == 3; }));
    EXPECT_EQ(sentNumbers(), (QStringList{"1", "2", "3"}));
    for (const auto& request : server.received())
        EXPECT_EQ(request.headers.value("idempotency-key").toStdString(),
                  "key-" + json::parse(request.body.toStdString())["invoiceNum"].get<std::string>());
    ASSERT_EQ(outbox.entries().size(), 1u);
    EXPECT_EQ(outbox.entries()[0].invoiceNumber, "2");
    EXPECT_EQ(outbox.entries()[0].state, OutboxState::refused);
    EXPECT_EQ(outbox.entries()[0].message, "Invoice number 2 is taken");
    EXPECT_EQ(notices.notices,
              (std::vector<std::pair<NoticeKind, QString>>{
                  {NoticeKind::error, "The waiting purchase 2 was refused: Invoice number 2 is taken"},
                  {NoticeKind::success, "The waiting sales have all been sent"}}));
}

TEST_F(OutboxSenderTest, NoAnswerKeepsTheOrderFirstInLineQuietlyUntilAnotherRequestSucceeds)
{
    server.answer("/api/v1/salesOrder/new", {503, R"({"message":"busy"})"});
    server.answer("/api/v1/me", {200, R"({"user":{}})"});
    ASSERT_TRUE(outbox.keep(order(OrderType::sale, "1")));
    ASSERT_TRUE(outbox.keep(order(OrderType::sale, "2")));
    sender.resume();
    ASSERT_TRUE(waitUntil([&] { return !sender.isSending() && server.received().size() == 1; }));
    EXPECT_EQ(outbox.waitingCount(), 2) << "the round stops at the first order that did not go";
    EXPECT_TRUE(notices.notices.empty()) << "a background failure shows no notice";

    server.answer("/api/v1/salesOrder/new", {200, R"({"success":true})"});
    awaitTask(ApiV1Service().getRequest("/me")); // any request that succeeds wakes the sender
    ASSERT_TRUE(waitUntil([&] { return outbox.entries().empty(); }));
    EXPECT_EQ(sentNumbers(), (QStringList{"1", "1", "2"}));
}

TEST_F(OutboxSenderTest, ASessionRefusalStopsSendingUntilTheNextSignIn)
{
    server.answer("/api/v1/salesOrder/new", {401, R"({"message":"Please sign in"})"});
    ASSERT_TRUE(outbox.keep(order(OrderType::sale, "1")));
    ASSERT_TRUE(outbox.keep(order(OrderType::sale, "2")));
    sender.resume();
    ASSERT_TRUE(waitUntil([&] { return !sender.isSending() && server.received().size() == 1; }));
    sender.wake();
    EXPECT_FALSE(sender.isSending());
    EXPECT_EQ(outbox.waitingCount(), 2) << "a refused session refuses no order";

    server.answer("/api/v1/salesOrder/new", {200, R"({"success":true})"});
    sender.resume();
    ASSERT_TRUE(waitUntil([&] { return outbox.entries().empty(); }));
}
