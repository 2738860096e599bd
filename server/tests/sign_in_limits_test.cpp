// Sign-in tries under attack: counted per account and client address, unknown e-mails answered
// like known ones, and password checks that leave the rest of the server answering.
#include "harness.h"

#include <QRegularExpression>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace kt;

namespace {

class SignInLimitsTest : public ::testing::Test {
protected:
    TestServer server;
    Client shop = server.newShop(QStringLiteral("Guarded Shop"));

    Reply tryFrom(const QString& from, const QString& email, const QString& password)
    {
        return signInFrom(from, server.port(), email, password);
    }
};

// A refusal's message with its figures taken out, so that two waits of a second apart compare equal.
std::string shapeOf(const Reply& r)
{
    return std::to_string(r.status) + ' '
        + QString::fromStdString(r.message()).replace(QRegularExpression(QStringLiteral("\\d+")), "N").toStdString();
}

TEST_F(SignInLimitsTest, AStrangerWhoFailsTenTimesIsStoppedAndTheOwnerStillSignsInFromElsewhere)
{
    const QString stranger = QStringLiteral("127.0.0.2");
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(tryFrom(stranger, shop.email, QStringLiteral("guess %1").arg(i)).status, 401) << i;
    const Reply stopped = tryFrom(stranger, shop.email, shop.password);
    EXPECT_EQ(stopped.status, 429) << "the right password from the failing address waits too";
    EXPECT_NE(stopped.message().find("try again in"), std::string::npos) << stopped.message();

    const Reply owner = tryFrom(QStringLiteral("127.0.0.1"), shop.email, shop.password);
    ASSERT_EQ(owner.status, 200) << owner.body.constData();
    EXPECT_EQ(owner.data["token"].get<std::string>().size(), 64u);
}

TEST_F(SignInLimitsTest, AnUnknownEmailIsAnsweredExactlyLikeAKnownOne)
{
    // The same wrong tries against a shop's e-mail and an e-mail no shop has, each from an address of its own.
    struct Trial {
        QString from, email;
    };
    const Trial trials[] = {{QStringLiteral("127.0.0.3"), shop.email},
                            {QStringLiteral("127.0.0.4"), QStringLiteral("nobody-") + shop.email}};
    std::vector<std::vector<std::string>> answers;
    for (const Trial& trial : trials) {
        std::vector<std::string>& seen = answers.emplace_back();
        for (int i = 0; i < 12; ++i) {
            const Reply r = tryFrom(trial.from, trial.email, QStringLiteral("wrong password"));
            seen.push_back(shapeOf(r));
            EXPECT_FALSE(r.data.contains("token"));
        }
    }
    EXPECT_EQ(answers[0], answers[1]) << ::testing::PrintToString(answers);
    EXPECT_EQ(answers[0].front(), "401 Invalid email or password");
    EXPECT_EQ(answers[0].back(), "429 Too many failed attempts; try again in N seconds");
}

TEST_F(SignInLimitsTest, OneAddressIsStoppedAcrossEveryEmailItTries)
{
    const QString guesser = QStringLiteral("127.0.0.5");
    for (int i = 0; i < 30; ++i) {
        const QString email = QStringLiteral("target%1@shop.test").arg(i % 5); // six tries each, under the ten
        ASSERT_EQ(tryFrom(guesser, email, QStringLiteral("guess")).status, 401) << i;
    }
    EXPECT_EQ(tryFrom(guesser, QStringLiteral("someone-else@shop.test"), QStringLiteral("guess")).status, 429);
    EXPECT_EQ(tryFrom(guesser, shop.email, shop.password).status, 429);
    EXPECT_EQ(tryFrom(QStringLiteral("127.0.0.6"), shop.email, shop.password).status, 200);
}

TEST_F(SignInLimitsTest, PasswordChecksWaitOnTheirOwnPoolWhileOtherRequestsAreAnswered)
{
    // Eight sign-ins from four addresses (two waiting checks each): a second of password work or more.
    const QByteArray body
        = json{{"email", shop.email.toStdString()}, {"password", shop.password.toStdString()}}.dump().c_str();
    const QByteArray signIn = "POST /api/v1/login HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
                              "Content-Length: "
        + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    std::vector<std::unique_ptr<QTcpSocket>> signIns;
    for (int i = 0; i < 8; ++i) {
        auto& socket = signIns.emplace_back(std::make_unique<QTcpSocket>());
        ASSERT_TRUE(socket->bind(QHostAddress(QStringLiteral("127.0.0.%1").arg(10 + i / 2))));
        socket->connectToHost(QStringLiteral("127.0.0.1"), server.port());
        ASSERT_TRUE(socket->waitForConnected(5000));
        socket->write(signIn);
        ASSERT_TRUE(socket->waitForBytesWritten(5000));
    }
    // A third check from an address with two waiting is refused at once, with a message.
    const Reply third = tryFrom(QStringLiteral("127.0.0.10"), shop.email, shop.password);
    EXPECT_EQ(third.status, 429);
    EXPECT_NE(third.message().find("waiting"), std::string::npos) << third.message();

    EXPECT_EQ(shop.get("/me").status, 200);
    int answered = 0;
    for (auto& socket : signIns)
        answered += socket->bytesAvailable() > 0 || socket->waitForReadyRead(0) ? 1 : 0;
    EXPECT_LT(answered, 8) << "GET /me was answered only after every password check";
    for (auto& socket : signIns) {
        QByteArray in;
        while (!isWholeReply(in) && socket->waitForReadyRead(120'000))
            in += socket->readAll();
        EXPECT_TRUE(in.startsWith("HTTP/1.1 200 ")) << in.left(200).constData();
    }
}

} // namespace
