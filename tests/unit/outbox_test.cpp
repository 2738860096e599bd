// The outbox: which failures it takes, what each send comes to, the back-off, the file that keeps
// the orders across a restart, and the sender's order and notices against a scripted server.
#include "common/private_files.h"
#include "common/request_owner.h"
#include "common/service_settings.h"
#include "services/api_v1/api_v1_service.h"
#include "services/api_v1/reply.h"
#include "services/invoice_clash.h"
#include "services/outbox_reply_rules.h"
#include "services/outbox_sender.h"
#include "stores/outbox.h"
#include "stores/outbox_store.h"
#include "stores/till_store.h"
#include "support/core/await_task.h"
#include "support/core/manual_network_time.h"
#include "support/core/platform_recorders.h"
#include "support/core/recording_notices.h"
#include "support/core/scripted_client_test.h"
#include "support/core/wait_until.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace std::chrono_literals;
using models::json;

namespace {

// With no status the failure carries no reply at all, as when the connection is refused, and the
// body is dropped. With a status it carries a reply of that status and body. Those two shapes are
// what the outbox rules tell apart.
api::RequestFailure failureWith(std::optional<int> status, json body = json{{"message", "Invoice already used"}})
{
    if (!status)
        return api::RequestFailure(std::nullopt, "Connection refused");
    return api::RequestFailure(api::Reply{status, std::move(body)}, "failed");
}

// Everything is derived from the number, so a test can foretell the key: number 7 gives key-7 and
// is repeated as invoiceNum in the body. The total stays at 100.0 whatever the lines are, and
// neither the state nor ownKeys is set here, so a test that needs them sets them on the returned
// entry.
OutboxEntry order(OrderType kind, const QString& number, std::vector<std::pair<std::string, int>> lines = {})
{
    // Starting from an explicit array makes an order without lines carry an empty list; a default
    // json value would be null.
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

// The entries' own order is kept, so comparing the result checks the sequence as well as which
// orders are there.
std::vector<QString> numbersOf(const std::vector<OutboxEntry>& entries)
{
    std::vector<QString> numbers;
    for (const OutboxEntry& entry : entries)
        numbers.push_back(entry.invoiceNumber);
    return numbers;
}

} // namespace

// An order may enter the outbox only when no reply came, because any reply means the server has
// spoken. For an order already in the outbox the same failure is read differently: 500 and 503 are
// not offered, yet once waiting they mean another try, while 401 blames the session and not the
// order.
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
        // The status is printed when a case fails; 0 stands for the case without a reply.
        EXPECT_EQ(offeredForOutbox(failure), c.offered) << c.status.value_or(0);
        EXPECT_EQ(sendOutcomeOf(failure), c.outcome) << c.status.value_or(0);
    }
    // An exception that is not a RequestFailure says nothing about whether the server was reached,
    // so the order is not offered.
    const std::runtime_error unreadable("broken reply");
    EXPECT_FALSE(offeredForOutbox(unreadable));
}

// Each call to next doubles the wait until the ceiling cuts it off: after 16 seconds the doubled
// 32 becomes 20 and stays there, which is why seven calls end in three twenties.
TEST(OutboxRules, BackoffDoublesFromTwoSecondsToTwentyAndStartsAgainAfterReset)
{
    Backoff backoff;
    std::vector<long> seconds;
    for (int attempt = 0; attempt < 7; ++attempt)
        seconds.push_back(long(backoff.next().count() / 1000));
    EXPECT_EQ(seconds, (std::vector<long>{2, 4, 8, 16, 20, 20, 20}));
    backoff.reset();
    EXPECT_EQ(backoff.next(), 2000ms);

    // The first wait and the ceiling can be given: 50, then 100, then 200 cut to 120. The sender
    // tests use this to retry within milliseconds.
    Backoff quick(50ms, 120ms);
    EXPECT_EQ(quick.next(), 50ms);
    EXPECT_EQ(quick.next(), 100ms);
    EXPECT_EQ(quick.next(), 120ms);
}

// For tea only orders 1 and 2 count, 2 + 3 = 5. The 4 of the refused sale and the 10 of the
// purchase are left out, and a product found in no order gives 0.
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
    // The shop's file, kept by a store that has closed, with `numbers` waiting.
    QString fileWith(const std::vector<QString>& numbers)
    {
        // The store is local, so it closes when the function returns, after the path has been
        // worked out. Callers can then damage, lock or remove the file without a connection of
        // this test still holding it.
        OutboxStore store(folder);
        store.open("owner@shop.test");
        for (const QString& number : numbers)
            store.add(order(OrderType::sale, number));
        // The file's name is chosen by the store, so it is found by pattern. With no match,
        // value(0) gives an empty QFileInfo and the path is empty.
        return QDir(folder).entryInfoList({"outbox-*.sqlite"}).value(0).filePath();
    }
    // ReadWrite does not truncate, so only the bytes from the offset on are replaced and the rest
    // of the file stays. The function returns void because ASSERT_TRUE needs that; a failed
    // assertion leaves this helper but not the calling test.
    static void overwrite(const QString& path, qint64 offset, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.seek(offset);
        file.write(bytes);
    }
    // A file that cannot be opened gives an empty array, so a missing file and an empty one look
    // the same to the caller.
    static QByteArray contentOf(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The directory and all in it are deleted with the fixture. It must be declared before folder,
    // whose initial value reads its path.
    QTemporaryDir root;
    QString folder = root.path() + "/till";
};

// Another program's connection to a file, for as long as it lives.
class OtherConnection {
public:
    // The connection is registered under a random name, so several can live at once and the
    // store's own connection is not replaced. The local handle is gone before the destructor
    // removes the name.
    explicit OtherConnection(const QString& path)
    {
        QSqlDatabase database = QSqlDatabase::addDatabase("QSQLITE", name);
        database.setDatabaseName(path);
        database.open();
    }
    ~OtherConnection()
    {
        // The handle here is a temporary that ends with the statement. Qt expects no handle to be
        // left when removeDatabase runs, so closing and removing must stay two statements; passing
        // false keeps the lookup from opening the database again.
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
    // Runs `statement`; the value of its first row, if any.
    QVariant run(const QString& statement)
    {
        // The query ends with the call, so no unfinished read is left to hold a lock. A statement
        // without rows, such as an UPDATE, returns an invalid QVariant.
        QSqlQuery query(QSqlDatabase::database(name, false));
        EXPECT_TRUE(query.exec(statement)) << query.lastError().text().toStdString();
        return query.next() ? query.value(0) : QVariant();
    }

private:
    QString name = QUuid::createUuid().toString();
};

// Order 3 is removed and order 2 refused before the store closes, so the reopened file must show
// 1, 2, 4 with the refusal and its message still on 2. The inner block matters: it ends the first
// store, so the second one can only know what was written to the file.
TEST_F(OutboxStoreTest, OrdersSurviveAReopeningInOrderWithEveryFieldAndStayWithTheirShop)
{
    qint64 refusedSeq = 0;
    {
        OutboxStore store(folder);
        // The return value tells whether a file had to be set aside; a shop opened for the first
        // time has none, so it is false.
        EXPECT_FALSE(store.open("owner@shop.test"));
        store.add(order(OrderType::sale, "1", {{"tea", 2}}));
        refusedSeq = store.add(order(OrderType::purchase, "2"));
        const qint64 sent = store.add(order(OrderType::sale, "3"));
        store.add(order(OrderType::sale, "4"));
        store.remove(sent);
        store.markRefused(refusedSeq, "Invoice already used");
    }
    OutboxStore reopened(folder);
    // Capitals and a trailing space in the address must lead to the same shop's file, or a
    // different way of typing it at sign-in would hide the waiting orders.
    reopened.open("OWNER@shop.test ");
    const std::vector<OutboxEntry> kept = reopened.entries();
    ASSERT_EQ(numbersOf(kept), (std::vector<QString>{"1", "2", "4"}));
    const OutboxEntry expected = order(OrderType::sale, "1", {{"tea", 2}});
    EXPECT_EQ(kept[0].kind, OrderType::sale);
    EXPECT_EQ(kept[0].path, "/salesOrder/new");
    EXPECT_EQ(kept[0].key, "key-1");
    // Comparing the dumped text, not the parsed value, also catches a changed order of keys.
    EXPECT_EQ(kept[0].body.dump(), expected.body.dump()) << "the very body, keys in order";
    EXPECT_EQ(kept[0].state, OutboxState::waiting);
    EXPECT_EQ(kept[1].kind, OrderType::purchase);
    EXPECT_EQ(kept[1].seq, refusedSeq);
    EXPECT_EQ(kept[1].state, OutboxState::refused);
    EXPECT_EQ(kept[1].message, "Invoice already used");

    reopened.open("other@shop.test");
    EXPECT_TRUE(reopened.entries().empty()) << "another shop's orders are never shown";

    struct stat info {};
    // The store is still open, so files SQLite keeps beside the database are checked too. The mask
    // 0077 covers the group's and others' rights: mode 0600 leaves 0, while 0644 would leave 044
    // and fail.
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        ::stat(QFile::encodeName(folder + "/" + name).constData(), &info);
        EXPECT_EQ(info.st_mode & 0077, 0u) << name.toStdString();
    }
}

// A separate process is needed because destroying a store inside this one would close its file in
// good order. The child gets the folder, the shop and how many orders to keep.
TEST_F(OutboxStoreTest, WhatATillKeptIsThereAfterItWasKilled)
{
    QProcess till;
    till.start(KESTROVA_TILL_CHILD, {folder, "owner@shop.test", "3"});
    // The kill must wait for the child's word that it has kept its data; killed earlier, it would
    // prove nothing about what was already written.
    ASSERT_TRUE(till.waitForReadyRead(20000));
    ASSERT_EQ(till.readAll().trimmed(), "kept");
    till.kill(); // SIGKILL: nothing is closed or flushed by the till itself
    ASSERT_TRUE(till.waitForFinished(10000));
    // CrashExit shows that the child was still running when it was killed, and had not ended by
    // itself and closed its files.
    EXPECT_EQ(till.exitStatus(), QProcess::CrashExit);

    OutboxStore outbox(folder);
    EXPECT_FALSE(outbox.open("owner@shop.test"));
    EXPECT_EQ(numbersOf(outbox.entries()), (std::vector<QString>{"1", "2", "3"}));
    const TillStore::Loaded tables = TillStore(folder).load("owner@shop.test");
    EXPECT_FALSE(tables.setAside);
    ASSERT_TRUE(tables.tables.sales.contains("table 7"));
    EXPECT_EQ(tables.tables.sales.value("table 7")->tableNo, "7");
}

// The whole file is replaced with bytes that are no database, and the files beside it are removed,
// so nothing can be read back. The old order is lost, one error notice says so, and the shop can
// go on at once with a new file.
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
    // Truncating makes the 4096 bytes the entire file, so no sound page remains behind them.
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
    // Only order 2 is counted, so order 1 did not come back from the damaged file.
    EXPECT_EQ(outbox.waitingCount(), 1);
}

// A locked file and a damaged one both fail to open, but only the damaged one may be moved away.
// Here the outbox must show no orders, refuse new ones and leave the file alone until the lock is
// gone.
TEST_F(OutboxStoreTest, AFileHeldByAnotherProgramIsNeverSetAsideAndItsOrdersAreThereOnceItLetsGo)
{
    const QString path = fileWith({"1", "2", "3"});
    RecordingNotices notices;
    Outbox outbox(folder, 20ms);
    {
        OtherConnection holder(path);
        holder.run("PRAGMA locking_mode=EXCLUSIVE");
        holder.run("UPDATE waiting_orders SET message = message"); // its write takes the whole file
        outbox.openShop("owner@shop.test");
        EXPECT_TRUE(outbox.entries().empty());
        ASSERT_EQ(notices.notices.size(), 1u);
        EXPECT_EQ(notices.notices[0].second,
                  "The waiting sales of this till are in use by another program: they are "
                  "left as they are and read again when a sale is kept.");
        EXPECT_FALSE(outbox.keep(order(OrderType::sale, "4"))) << "still held: the sale stays with its bill";
        EXPECT_EQ(notices.notices.size(), 2u);
        EXPECT_EQ(QDir(folder).entryList({"*.damaged*"}), QStringList()) << "a held file is never set aside";
    }
    // openShop is not called again: keeping an order is enough to read the file once more. The
    // three earlier orders must come first, so the new one is added behind them.
    EXPECT_TRUE(outbox.keep(order(OrderType::sale, "4")));
    EXPECT_EQ(numbersOf(outbox.entries()), (std::vector<QString>{"1", "2", "3", "4"}));
    EXPECT_EQ(outbox.waitingCount(), 4);
}

// The steps build a copy with order 1 in the main file, orders 2 and 3 only in the log, and one
// bad page in a table that holds no orders. All three can therefore still be read, and the log
// must be moved together with its file for that to work.
TEST_F(OutboxStoreTest, ADamagedFileIsSetAsideWithItsLogAndTheOrdersStillInThemAreCarriedOver)
{
    // A till that crashed: its last orders only in the log, and a page of its file damaged since.
    const QString crashed = root.path() + "/crashed";
    QString name;
    QByteArray log;
    qint64 damagedPage = 0;
    qint64 pageSize = 0;
    {
        OutboxStore store(folder);
        store.open("owner@shop.test");
        store.add(order(OrderType::sale, "1"));
        const QString path = QDir(folder).entryInfoList({"outbox-*.sqlite"}).value(0).filePath();
        name = QFileInfo(path).fileName();
        {
            OtherConnection side(path);
            side.run("CREATE TABLE filler (text TEXT)");
            // Thirty rows of 500 characters make about 15,000, enough to give the table pages of
            // its own that can be damaged without touching an order.
            for (int row = 0; row < 30; ++row)
                side.run("INSERT INTO filler VALUES ('" + QString(500, 'x') + "')");
            // This moves everything so far into the main file and empties the log. Orders added
            // afterwards are then in the log alone.
            side.run("PRAGMA wal_checkpoint(TRUNCATE)");
            damagedPage = side.run("SELECT rootpage FROM sqlite_master WHERE name = 'filler'").toLongLong();
            pageSize = side.run("PRAGMA page_size").toLongLong();
        }
        store.add(order(OrderType::sale, "2"));
        OutboxEntry purchase = order(OrderType::purchase, "3");
        // Two keys on one order show later that the whole list is carried over, not just the
        // current key.
        purchase.ownKeys = {"first-key-3", "key-3"};
        store.add(purchase);
        ASSERT_TRUE(QDir().mkpath(crashed));
        // The copy is made while the store is open, because closing it would write the log into
        // the main file. The -shm file is not needed: SQLite builds it again from the log.
        for (const QString& suffix : {QString(), QString("-wal")})
            ASSERT_TRUE(QFile::copy(path + suffix, crashed + "/" + name + suffix)); // as the crash left them
        log = contentOf(path + "-wal");
    }
    // Page 1 holds the file header and the schema; damaging it would spoil the whole file and not
    // just the filler.
    ASSERT_GT(damagedPage, 1);
    // Pages are numbered from 1, so page 5 of 4096 bytes, for example, starts at byte 4 * 4096 =
    // 16384.
    overwrite(crashed + "/" + name, (damagedPage - 1) * pageSize, QByteArray(int(pageSize), '\xff'));

    RecordingNotices notices;
    {
        Outbox outbox(crashed);
        outbox.openShop("owner@shop.test");
        EXPECT_EQ(numbersOf(outbox.entries()), (std::vector<QString>{"1", "2", "3"}));
        ASSERT_EQ(notices.notices.size(), 1u);
        EXPECT_EQ(notices.notices[0].first, NoticeKind::error);
        EXPECT_EQ(notices.notices[0].second,
                  "The waiting sales kept on this till were damaged and have been set "
                  "aside; 3 waiting sales were read back from them and still waiting.");
    }
    // The log takes the new name of its file plus -wal, which is where SQLite looks for it, so the
    // pair can still be opened together.
    EXPECT_EQ(contentOf(crashed + "/" + name + ".damaged-wal"), log) << "the log is kept beside its file, as it was";
    OutboxStore reopened(crashed);
    EXPECT_FALSE(reopened.open("owner@shop.test")) << "the carried orders are in a sound new file";
    const std::vector<OutboxEntry> carried = reopened.entries();
    ASSERT_EQ(numbersOf(carried), (std::vector<QString>{"1", "2", "3"}));
    EXPECT_EQ(carried[2].kind, OrderType::purchase);
    EXPECT_EQ(carried[2].key, "key-3");
    EXPECT_EQ(carried[2].ownKeys, (std::vector<QByteArray>{"first-key-3", "key-3"}));
    EXPECT_EQ(carried[2].body.dump(), order(OrderType::purchase, "3").body.dump());
}

// The second round damages the file that the first round's open started in the same place. The
// name ending in .damaged is taken by then, so the second copy must get a number and must not
// overwrite the first.
TEST_F(OutboxStoreTest, EverySetAsideCopyIsKeptUnderANumberOfItsOwn)
{
    const std::vector<std::pair<QByteArray, QString>> damages
        = {{QByteArray(4096, '1'), ".damaged"}, {QByteArray(4096, '2'), ".damaged.1"}};
    QString path;
    for (const auto& [damage, copy] : damages) {
        path = fileWith({"1"});
        // The damage starts at byte 0 and hits the file header, so no order can be read back and
        // recovered() is 0. The different fill bytes tell the two copies apart afterwards.
        overwrite(path, 0, damage);
        OutboxStore store(folder);
        EXPECT_TRUE(store.open("owner@shop.test"));
        EXPECT_EQ(store.recovered(), 0);
    }
    for (const auto& [damage, copy] : damages)
        EXPECT_EQ(contentOf(path + copy).left(4096), damage) << copy.toStdString();
}

// The table is made without a column for an order's own keys. Opening it must neither fail nor
// count as damage, and adding order 8 shows that the file also takes new orders after the change.
// Both orders come back with their current key as their only own key, though neither was given a
// list.
TEST_F(OutboxStoreTest, AFileOfTheEarlierLayoutIsReadWithItsKeyAsItsOwn)
{
    QDir().mkpath(folder);
    // Opening and closing a store with no orders is just a way to learn the file name; the file is
    // then removed so the older table can be made under that name.
    const QString path = fileWith({}); // named as the shop's file
    QFile::remove(path);
    {
        OtherConnection earlier(path);
        earlier.run("CREATE TABLE waiting_orders (seq INTEGER PRIMARY KEY AUTOINCREMENT, kind TEXT NOT NULL,"
                    " path TEXT NOT NULL, invoice_number TEXT NOT NULL, action_key TEXT NOT NULL, body TEXT NOT NULL,"
                    " party TEXT, total TEXT, state TEXT NOT NULL, message TEXT)");
        earlier.run("INSERT INTO waiting_orders (kind, path, invoice_number, action_key, body, state) VALUES"
                    " ('sale', '/salesOrder/new', '7', 'key-7', '{\"invoiceNum\":\"7\"}', 'Waiting')");
    }
    OutboxStore store(folder);
    EXPECT_FALSE(store.open("owner@shop.test"));
    store.add(order(OrderType::sale, "8"));
    const std::vector<OutboxEntry> kept = store.entries();
    ASSERT_EQ(numbersOf(kept), (std::vector<QString>{"7", "8"}));
    EXPECT_EQ(kept[0].ownKeys, std::vector<QByteArray>{"key-7"});
    EXPECT_EQ(kept[1].ownKeys, std::vector<QByteArray>{"key-8"});
}

// openShop is left out on purpose: without a shop there is no file to write to, so keep must
// return false and tell the user once.
TEST_F(OutboxStoreTest, NothingIsKeptWhileNoShopIsOpen)
{
    RecordingNotices notices;
    Outbox outbox(folder);
    EXPECT_FALSE(outbox.keep(order(OrderType::sale, "1")));
    EXPECT_EQ(notices.notices.size(), 1u);
}

class OutboxSenderTest : public ScriptedClientTest {
protected:
    // The members are built before this body runs, so the sender already watches the outbox when
    // the shop opens. No test order goes out yet, because the sender also needs resume().
    OutboxSenderTest() { outbox.openShop("owner@shop.test"); }

    // Sales and purchases both end in Order/new, so both are listed in the order they arrived;
    // other requests, such as /me, are passed over. A retried order appears once for each try.
    QStringList sentNumbers() const
    {
        QStringList numbers;
        for (const auto& request : server.received())
            if (request.target.endsWith("Order/new"))
                numbers << QString::fromStdString(
                    json::parse(request.body.toStdString())["invoiceNum"].get<std::string>());
        return numbers;
    }

    // The order of these members matters: the outbox needs the directory's path, and the sender
    // refers to the outbox and so must be destroyed before it.
    QTemporaryDir root;
    RecordingNotices notices;
    Outbox outbox{root.path() + "/till"};
    OutboxSender sender{outbox};
};

// A refusal is final for its own order only: purchase 2 stays in the outbox marked with the
// server's message, while sale 3 still goes in the same round. Each request must carry the key
// stored with its order.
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
    // Counting requests is not enough, since the third one arrives before its reply has been
    // handled; isSending() turns false only after the round is over.
    ASSERT_TRUE(waitUntil([&] { return !sender.isSending() && server.received().size() == 3; }));
    EXPECT_EQ(sentNumbers(), (QStringList{"1", "2", "3"}));
    for (const auto& request : server.received())
        EXPECT_EQ(request.headers.value("idempotency-key").toStdString(),
                  "key-" + json::parse(request.body.toStdString())["invoiceNum"].get<std::string>());
    ASSERT_EQ(outbox.entries().size(), 1u);
    EXPECT_EQ(outbox.entries()[0].invoiceNumber, "2");
    EXPECT_EQ(outbox.entries()[0].state, OutboxState::refused);
    EXPECT_EQ(outbox.entries()[0].message, "Invoice number 2 is taken");
    // The success notice comes although purchase 2 is still listed, because a refused order no
    // longer waits.
    EXPECT_EQ(notices.notices,
              (std::vector<std::pair<NoticeKind, QString>>{
                  {NoticeKind::error, "The waiting purchase 2 was refused: Invoice number 2 is taken"},
                  {NoticeKind::success, "The waiting sales have all been sent"}}));
}

// After a 503 the round ends without trying order 2, which keeps the orders in sequence. The
// numbers 1, 1, 2 at the end are the failed try, its repeat and then the next order.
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

// A 401 concerns the sign-in and would meet every order alike, so both stay waiting and unmarked.
// From then on wake() must do nothing; only resume(), called at sign-in, starts a round again.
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

// Nothing but the back-off timer can bring about the second try here, so its waits are cut to 20
// to 100 ms. The fixture's own sender shares the outbox but is never resumed, which is why exactly
// one request arrives.
TEST_F(OutboxSenderTest, AnOrderKeptWhileTheServerIsDownGoesOnceAServerAnswersThereWithNoOtherAction)
{
    const QString address = refusingRootUrl(); // nothing answers there yet
    settings::setApiRootUrl(address);
    OutboxSender quick(outbox, Backoff(20ms, 100ms));
    quick.resume(); // signed in with nothing waiting: no round, no timer
    ASSERT_TRUE(outbox.keep(order(OrderType::sale, "1")));
    deliverPostedEvents(); // keeping wakes the sender ...
    ASSERT_TRUE(waitUntilRepliesRead()); // ... whose try finds no server
    EXPECT_EQ(outbox.waitingCount(), 1);

    // The new server must take the very port that refused before, since the sender goes on trying
    // the same address.
    ScriptedHttpServer later(QUrl(address).port());
    later.answer("/api/v1/salesOrder/new", {200, R"({"success":true})"});
    ASSERT_TRUE(waitUntil([&] { return outbox.entries().empty(); }));
    ASSERT_EQ(later.received().size(), 1);
    EXPECT_EQ(later.received()[0].headers.value("idempotency-key"), "key-1");
    EXPECT_TRUE(server.received().isEmpty());
}

// A 409 names the key that holds the invoice number, and the outcome depends on whose key it is. A
// key from the order's own list means an earlier try was stored, so the order leaves; a foreign
// key means another till has the number, so the order gets a new number and a new key.
TEST_F(OutboxSenderTest, ANumberAnotherTillTookIsRenumberedAndAnOrderHeldUnderItsOwnKeyLeavesAsStored)
{
    ManualNetworkTime& time = installRecorder<ManualNetworkTime, NetworkTime>();
    // The new number is this time written as day, month, year, hour, minute and second: 17 12 2026
    // 10 30 05 gives 17122026103005.
    time.answer(QDateTime(QDate(2026, 12, 17), QTime(10, 30, 5)));
    const auto numberHeldUnder = [](const char* key) {
        return ScriptedHttpServer::Answer{
            409, QByteArray(R"({"message":"Invoice number taken","requestKey":")") + key + R"("})"};
    };
    server.answer("/api/v1/salesOrder/new", [&](const ScriptedHttpServer::Received& request) {
        const std::string number = json::parse(request.body.toStdString())["invoiceNum"];
        if (number == "17122026103000")
            return numberHeldUnder("till-2-key");
        if (number == "17122026103100")
            return numberHeldUnder("first-key-2");
        // Any other number, here the new one, is answered as busy, so the renumbered order stays
        // in the outbox long enough to be examined.
        return ScriptedHttpServer::Answer{503, R"({"message":"busy"})"};
    });
    const OutboxEntry taken = order(OrderType::sale, "17122026103000");
    OutboxEntry edited = order(OrderType::sale, "17122026103100"); // sent before under its first key
    // The number is held under first-key-2, which is no longer the current key but is still in
    // this list; comparing the current key alone would wrongly renumber the order.
    edited.ownKeys = {"first-key-2", edited.key};
    ASSERT_TRUE(outbox.keep(edited));
    ASSERT_TRUE(outbox.keep(taken));
    sender.resume();
    ASSERT_TRUE(waitUntil([&] { return !sender.isSending() && server.received().size() == 3; }));
    EXPECT_EQ(sentNumbers(), (QStringList{"17122026103100", "17122026103000", "17122026103005"}));

    // The renumbered order waits under its new number and key, on disk too; the other has left.
    OutboxStore onDisk(root.path() + "/till");
    onDisk.open("owner@shop.test");
    // The same checks run on the orders in memory and on those read from the file, so a
    // renumbering that was not saved would show up here.
    for (const std::vector<OutboxEntry>& kept : {outbox.entries(), onDisk.entries()}) {
        ASSERT_EQ(numbersOf(kept), std::vector<QString>{"17122026103005"});
        EXPECT_NE(kept[0].key, taken.key);
        // The old key stays in the list beside the new one.
        EXPECT_EQ(kept[0].ownKeys, (std::vector<QByteArray>{taken.key, kept[0].key}));
        json body = taken.body;
        body["invoiceNum"] = "17122026103005";
        EXPECT_EQ(kept[0].body.dump(), body.dump());
    }
    server.answer("/api/v1/salesOrder/new", {200, R"({"success":true})"});
    sender.wake();
    ASSERT_TRUE(waitUntil([&] { return outbox.entries().empty(); }));
    // Index 2 is the first try under the new number. Its repeat must use the same key, so the
    // server can recognise both as one order.
    EXPECT_EQ(server.received().last().headers.value("idempotency-key"),
              server.received()[2].headers.value("idempotency-key"))
        << "the renumbered order goes again under its one new key";
    EXPECT_EQ(notices.notices,
              (std::vector<std::pair<NoticeKind, QString>>{
                  {NoticeKind::info, storedAsFirstSentNotice(OrderType::sale)},
                  {NoticeKind::info, renumberedNotice(OrderType::sale, "17122026103000", "17122026103005")},
                  {NoticeKind::success, "The waiting sales have all been sent"}}));
}

// Requests made inside a screen's owner scope belong to that screen and end with it. The sender's
// round is started from such a flow, yet its requests must not be tied to the screen, or closing
// it would break off an order on its way.
TEST_F(OutboxSenderTest, ARoundWokenInsideAScreensFlowKeepsItsRequestsWhenTheScreenGoes)
{
    server.answer("/api/v1/me", {200, R"({"user":{}})"});
    server.answer("/api/v1/salesOrder/new", {200, R"({"success":true})", {}, false, 300});
    ASSERT_TRUE(outbox.keep(order(OrderType::sale, "1")));
    deliverPostedEvents(); // keeping wakes the sender, which waits for the sign-in
    auto screen = std::make_unique<QObject>();
    // The coroutine uses the lambda's captures after it has been suspended, so the lambda must
    // outlive it; that is why it is a named local and not a temporary.
    auto signIn = [&]() -> QCoro::Task<> {
        co_await ApiV1Service().getRequest("/me");
        sender.resume(); // the round starts inside the screen's flow
    };
    {
        const api::RequestOwnerScope scope(screen.get());
        // The call returns at the first co_await, so the scope is already closed when the reply to
        // /me arrives and the rest of the flow runs.
        signIn();
    }
    // The order must have reached the server before the screen is destroyed; otherwise there would
    // be no request under way to put at risk.
    ASSERT_TRUE(server.waitForRequest("/api/v1/salesOrder/new"));
    screen.reset();
    ASSERT_TRUE(waitUntil([&] { return outbox.entries().empty(); }));
    EXPECT_EQ(sentNumbers(), QStringList{"1"}) << "sent once: the screen's going did not abort it";
}
