// The account: sign-in, sessions, the signed-in user, password change and the PIN lock.
#include "api.h"
#include "db.h"
#include "secrets.h"
#include "store.h"

namespace kestrova {

namespace {

constexpr qint64 kSessionMs = 30LL * 24 * 3600 * 1000;
constexpr qint64 kAttemptWindowMs = 5 * 60 * 1000;
constexpr int kMaxFailedAttempts = 10;

QString normalEmail(const QString& email)
{
    return email.trimmed().toLower();
}

bool plausibleEmail(const QString& email)
{
    const qsizetype at = email.indexOf(u'@');
    return email.size() <= 254 && at > 0 && at < email.size() - 1 && !email.contains(u' ');
}

// Takes one of the shop's tries before a password or PIN is checked, so that at most ten checks
// fail in any five minutes, also across server processes. A right answer gives the try back.
QString reserveAttempt(const QString& shopId, const char* kind)
{
    const qint64 now = nowMs();
    WriteTx tx;
    Db& db = tx.db();
    if (Db::engine() == Engine::Postgres)
        db.row(QStringLiteral("SELECT id FROM shops WHERE id = ? FOR UPDATE"), {shopId});
    db.exec(QStringLiteral("DELETE FROM attempts WHERE shop_id = ? AND kind = ? AND at_ms <= ?"),
            {shopId, kind, now - kAttemptWindowMs});
    enum Recent { Count, Oldest }; // the columns of the SELECT just below
    const auto recent = db.row(
        QStringLiteral("SELECT COUNT(*), MIN(at_ms) FROM attempts WHERE shop_id = ? AND kind = ?"), {shopId, kind});
    if (recent && recent->value(Count).toLongLong() >= kMaxFailedAttempts) {
        tx.commit();
        const qint64 wait = (recent->value(Oldest).toLongLong() + kAttemptWindowMs - now) / 1000 + 1;
        fail(429, QStringLiteral("Too many failed attempts; try again in %1 seconds").arg(wait));
    }
    const QString id = newId();
    db.exec(QStringLiteral("INSERT INTO attempts (id, shop_id, kind, at_ms) VALUES (?, ?, ?, ?)"),
            {id, shopId, kind, now});
    tx.commit();
    return id;
}

void releaseAttempt(const QString& attemptId)
{
    Db::current().exec(QStringLiteral("DELETE FROM attempts WHERE id = ?"), {attemptId});
}

QString passwordHash(const QString& shopId)
{
    const auto shop = Db::current().row(QStringLiteral("SELECT password_hash FROM shops WHERE id = ?"), {shopId});
    return shop ? shop->value(0).toString() : QString();
}

const QString& dummyHash()
{
    static const QString hash = hashSecret(QByteArrayLiteral("no such account"));
    return hash;
}

json userJson(const Shop& shop)
{
    json user;
    user["_id"] = jtext(shop.id);
    user["email"] = jtext(shop.email);
    user["businessName"] = jtext(shop.businessName);
    if (!shop.businessType.isEmpty())
        user["businessType"] = jtext(shop.businessType);
    bool digits = !shop.phone.isEmpty() && shop.phone.size() <= 15;
    for (QChar c : shop.phone)
        digits = digits && c.isDigit();
    if (digits)
        user["phoneNumber"] = shop.phone.toLongLong();
    user["address"] = shop.address.isEmpty() ? json(nullptr) : jtext(shop.address);
    user["GstIN"] = shop.gstin.isEmpty() ? json(nullptr) : jtext(shop.gstin);
    user["taxFile"] = jtext(shop.taxFile);
    user["role"] = "owner";
    user["createdAt"] = jtext(isoTime(shop.createdMs));
    user["updatedAt"] = jtext(isoTime(shop.updatedMs));
    user["__v"] = shop.v;
    return user;
}

HttpResponse tokenReply(const QString& token, json body)
{
    body["token"] = jtext(token);
    HttpResponse response = reply(200, body);
    response.addHeader("Set-Cookie",
                       "token=" + token.toLatin1()
                           + "; Path=/; HttpOnly; SameSite=Lax; Max-Age=" + QByteArray::number(kSessionMs / 1000));
    return response;
}

// A PIN is six digits; the client sends it as the number they make (leading zeros dropped).
QByteArray pinText(const json& body, const char* key)
{
    const qint64 pin = in::requiredInteger(body, key, 0, 999999);
    return QByteArray::number(pin);
}

HttpResponse login(Ctx& ctx)
{
    const json body = ctx.body();
    const auto email = in::text(body, "email", 254);
    const auto password = in::text(body, "password", 1024);
    if (!email || !password || email->trimmed().isEmpty() || password->isEmpty())
        fail(400, QStringLiteral("email and password are required"));
    const auto shop = shopByEmail(normalEmail(*email));
    if (!shop) {
        verifySecret(dummyHash(), password->toUtf8()); // the same time as a real check
        fail(401, QStringLiteral("Invalid email or password"));
    }
    const QString attempt = reserveAttempt(shop->id, "login");
    if (!verifySecret(passwordHash(shop->id), password->toUtf8()))
        fail(401, QStringLiteral("Invalid email or password"));
    releaseAttempt(attempt);
    return tokenReply(issueToken(shop->id), json{{"success", true}, {"user", userJson(*shop)}});
}

HttpResponse me(Ctx& ctx)
{
    return reply(200, json{{"success", true}, {"user", userJson(ctx.shop())}});
}

HttpResponse getToken(Ctx& ctx)
{
    return tokenReply(issueToken(ctx.shop().id), json{{"success", true}});
}

HttpResponse updatePassword(Ctx& ctx)
{
    const json body = ctx.body();
    const QString oldPassword = in::text(body, "oldPassword", 1024).value_or(QString());
    const QString newPassword = in::text(body, "newPassword", 1024).value_or(QString());
    const QString confirm = in::text(body, "confirmPassword", 1024).value_or(QString());
    if (oldPassword.isEmpty())
        fail(400, QStringLiteral("oldPassword is required"));
    if (newPassword.size() < 8)
        fail(400, QStringLiteral("Password should have at least 8 characters"));
    if (newPassword != confirm)
        fail(400, QStringLiteral("Password not matched"));
    const QString attempt = reserveAttempt(ctx.shop().id, "login");
    if (!verifySecret(passwordHash(ctx.shop().id), oldPassword.toUtf8()))
        fail(403, QStringLiteral("The current password is wrong"));
    releaseAttempt(attempt);
    const QString hash = hashSecret(newPassword.toUtf8());
    const QString keep = digestHex(ctx.req.cookie("token"));
    WriteTx tx;
    tx.db().exec(QStringLiteral("UPDATE shops SET password_hash = ?, v = v + 1, updated_ms = ? WHERE id = ?"),
                 {hash, nowMs(), ctx.shop().id});
    // Every other session of the shop ends with the old password.
    tx.db().exec(QStringLiteral("DELETE FROM sessions WHERE shop_id = ? AND token_hash <> ?"), {ctx.shop().id, keep});
    tx.commit();
    return reply(200, json{{"success", true}, {"message", "Password changed"}});
}

HttpResponse pinStatus(Ctx& ctx)
{
    return reply(200, json{{"status", !ctx.shop().pinHash.isEmpty()}});
}

void requirePin(const Ctx& ctx)
{
    if (ctx.shop().pinHash.isEmpty())
        fail(400, QStringLiteral("No PIN is set"));
}

HttpResponse verifyPin(Ctx& ctx)
{
    const json body = ctx.body();
    const QByteArray pin = pinText(body, "pin");
    requirePin(ctx);
    const QString attempt = reserveAttempt(ctx.shop().id, "pin");
    if (!verifySecret(ctx.shop().pinHash, pin))
        return reply(200, json{{"success", false}, {"message", "Incorrect pin"}});
    releaseAttempt(attempt);
    return reply(200, json{{"success", true}});
}

void storePin(const QString& shopId, const std::optional<QByteArray>& pin)
{
    const QVariant hash = nullable(pin ? std::optional(hashSecret(*pin)) : std::nullopt);
    WriteTx tx;
    tx.db().exec(QStringLiteral("UPDATE shops SET pin_hash = ?, v = v + 1, updated_ms = ? WHERE id = ?"),
                 {hash, nowMs(), shopId});
    tx.commit();
}

HttpResponse setPin(Ctx& ctx)
{
    const QByteArray pin = pinText(ctx.body(), "pin");
    if (!ctx.shop().pinHash.isEmpty())
        fail(409, QStringLiteral("A PIN is already set; change it instead"));
    storePin(ctx.shop().id, pin);
    return reply(200, json{{"success", true}, {"message", "Pin lock has activated."}});
}

HttpResponse editPin(Ctx& ctx)
{
    const json body = ctx.body();
    const QByteArray newPin = pinText(body, "newPin");
    const QByteArray oldPin = pinText(body, "oldPin");
    requirePin(ctx);
    const QString attempt = reserveAttempt(ctx.shop().id, "pin");
    if (!verifySecret(ctx.shop().pinHash, oldPin))
        fail(403, QStringLiteral("Incorrect pin"));
    releaseAttempt(attempt);
    storePin(ctx.shop().id, newPin);
    return reply(200, json{{"success", true}, {"message", "Pin lock has changed."}});
}

HttpResponse deletePin(Ctx& ctx)
{
    const QByteArray pin = pinText(ctx.body(), "pin");
    requirePin(ctx);
    const QString attempt = reserveAttempt(ctx.shop().id, "pin");
    if (!verifySecret(ctx.shop().pinHash, pin))
        fail(403, QStringLiteral("Incorrect pin"));
    releaseAttempt(attempt);
    storePin(ctx.shop().id, std::nullopt);
    return reply(200, json{{"success", true}, {"message", "Pin lock has deleted."}});
}

} // namespace

std::optional<Shop> shopForToken(const QByteArray& token)
{
    if (token.size() != 64)
        return std::nullopt;
    for (char c : token)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return std::nullopt;
    const auto shop = Db::current().row(
        QStringLiteral(
            "SELECT %1 FROM sessions s JOIN shops h ON h.id = s.shop_id WHERE s.token_hash = ? AND s.expires_ms > ?")
            .arg(shopColumns()),
        {digestHex(token), nowMs()});
    if (!shop)
        return std::nullopt;
    return shopFromRow(*shop);
}

QString issueToken(const QString& shopId)
{
    const QString token = randomHex(32);
    const qint64 now = nowMs();
    WriteTx tx;
    tx.db().exec(QStringLiteral("DELETE FROM sessions WHERE shop_id = ? AND expires_ms <= ?"), {shopId, now});
    tx.db().exec(
        QStringLiteral("INSERT INTO sessions (token_hash, shop_id, created_ms, expires_ms) VALUES (?, ?, ?, ?)"),
        {digestHex(token.toLatin1()), shopId, now, now + kSessionMs});
    tx.commit();
    return token;
}

std::optional<Shop> shopByEmail(const QString& email)
{
    const auto shop = Db::current().row(QStringLiteral("SELECT %1 FROM shops h WHERE h.email = ?").arg(shopColumns()),
                                        {normalEmail(email)});
    if (!shop)
        return std::nullopt;
    return shopFromRow(*shop);
}

std::optional<QString> demoShopEmail()
{
    const auto demo
        = Db::current().row(QStringLiteral("SELECT email FROM shops WHERE is_demo = 1 ORDER BY seq LIMIT 1"));
    if (!demo)
        return std::nullopt;
    return demo->value(0).toString();
}

QString createShop(const NewShop& s)
{
    const QString email = normalEmail(s.email);
    if (!plausibleEmail(email))
        fail(400, QStringLiteral("The e-mail address is not valid"));
    if (s.password.size() < 8)
        fail(400, QStringLiteral("The password needs at least 8 characters"));
    if (s.businessName.trimmed().isEmpty())
        fail(400, QStringLiteral("The business name is required"));
    if (s.taxFile != QLatin1String("quarterly") && s.taxFile != QLatin1String("monthly"))
        fail(400, QStringLiteral("The tax filing mode is quarterly or monthly"));
    if (shopByEmail(email))
        fail(409, QStringLiteral("A shop with this e-mail address exists already"));
    const QString id = newId();
    const QString hash = hashSecret(s.password.toUtf8());
    const qint64 now = nowMs();
    auto orNull
        = [](const QString& t) { return nullable(t.trimmed().isEmpty() ? std::nullopt : std::optional(t.trimmed())); };
    WriteTx tx;
    try {
        tx.db().exec(QStringLiteral(
                         "INSERT INTO shops (id, email, password_hash, business_name, phone, address, gstin, tax_file,"
                         " is_demo, created_ms, updated_ms) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {id, email, hash, s.businessName.trimmed(), orNull(s.phone), orNull(s.address), orNull(s.gstin),
                      s.taxFile, s.demo ? 1 : 0, now, now});
        tx.commit();
    } catch (const DbError& e) {
        if (e.uniqueViolation)
            fail(409, QStringLiteral("A shop with this e-mail address exists already"));
        throw;
    }
    return id;
}

void registerAuthRoutes(Router& router)
{
    router.add("POST", "/login", false, login);
    router.add("GET", "/me", true, me);
    router.add("GET", "/get-token", true, getToken);
    router.add("PUT", "/password/update", true, updatePassword);
    router.add("GET", "/pinstatus", true, pinStatus);
    router.add("POST", "/verifypin", true, verifyPin);
    router.add("POST", "/getpin", true, setPin);
    router.add("POST", "/editpin", true, editPin);
    router.add("POST", "/deletepin", true, deletePin);
}

} // namespace kestrova
