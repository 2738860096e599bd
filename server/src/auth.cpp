// The account: sign-in, the signed-in user, password change, the PIN lock and new shops.
#include "api.h"
#include "db.h"
#include "gst_codes.h"
#include "secrets.h"
#include "store.h"
#include "try_limits.h"

namespace kestrova {

namespace {

QString normalEmail(const QString& email)
{
    return email.trimmed().toLower();
}

bool plausibleEmail(const QString& email)
{
    const qsizetype at = email.indexOf(u'@');
    // A missing @ gives -1 and fails at > 0 as a leading one does; "a@b" passes, "@b" and "a@" do
    // not.
    return email.size() <= 254 && at > 0 && at < email.size() - 1 && !email.contains(u' ');
}

// What sign-in tries are counted under: the e-mail as given, so an unknown one is counted (and
// refused) exactly like a known one.
QString signInSubject(const QString& email)
{
    return digestHex(normalEmail(email).toUtf8());
}

QString passwordHash(const QString& shopId)
{
    const auto shop = Db::current().row(QStringLiteral("SELECT password_hash FROM shops WHERE id = ?"), {shopId});
    return shop ? shop->value(0).toString() : QString();
}

// Made once, on the first call, and shared after that. login checks the password against it when
// the e-mail has no shop, so that both cases cost one hash check.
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
    // Only a phone of plain digits goes out as a number; "+91 98" leaves the field out. Fifteen
    // digits fit a qint64 and are still exact in clients that read JSON numbers as doubles.
    bool digits = !shop.phone.isEmpty() && shop.phone.size() <= 15;
    for (QChar c : shop.phone)
        digits = digits && c.isDigit();
    if (digits)
        user["phoneNumber"] = shop.phone.toLongLong();
    user["address"] = shop.address.isEmpty() ? json(nullptr) : jtext(shop.address);
    user["GstIN"] = shop.gstin.isEmpty() ? json(nullptr) : jtext(shop.gstin);
    user["taxFile"] = jtext(shop.taxFile);
    user["stateCode"] = shop.stateCode.isEmpty() ? json(nullptr) : jtext(shop.stateCode);
    user["role"] = "owner";
    user["createdAt"] = jtext(isoTime(shop.createdMs));
    user["updatedAt"] = jtext(isoTime(shop.updatedMs));
    user["__v"] = shop.v;
    return user;
}

HttpResponse tokenReply(const QString& token, json body)
{
    // The token travels twice: in the body for clients that keep it themselves, and in a cookie
    // that page scripts cannot read. Max-Age counts seconds, so kSessionMs / 1000 gives 2592000,
    // the same 30 days the session lasts.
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
    // Setting and checking must both go through here: 012345 arrives as 12345 and is hashed as
    // "12345", so a hash made from the padded text would not match.
    const qint64 pin = in::requiredInteger(body, key, 0, 999999);
    return QByteArray::number(pin);
}

HttpResponse login(Ctx& ctx)
{
    const json body = ctx.body();
    const auto email = in::text(body, "email", 254);
    const auto password = in::text(body, "password", 1024);
    // The e-mail is trimmed before the test but the password is not, as spaces are part of a
    // password.
    if (!email || !password || email->trimmed().isEmpty() || password->isEmpty())
        fail(400, QStringLiteral("email and password are required"));
    // An unknown e-mail takes the same steps: a counted try and a check against a hash.
    const QString attempt = reserveTry(signInSubject(*email), "login", ctx.req.peer);
    const auto shop = shopByEmail(*email);
    const bool right = verifySecret(shop ? passwordHash(shop->id) : dummyHash(), password->toUtf8());
    // A match alone is not enough: without a shop the check ran against dummyHash, whose own text
    // would match.
    if (!shop || !right)
        fail(401, QStringLiteral("Invalid email or password"));
    // fail() above leaves without reaching this, so a wrong password keeps its try reserved and
    // only a right one gives it back.
    releaseTry(attempt);
    return tokenReply(issueToken(shop->id), json{{"success", true}, {"user", userJson(*shop)}});
}

HttpResponse me(Ctx& ctx)
{
    return reply(200, json{{"success", true}, {"user", userJson(ctx.shop())}});
}

// Issues a further token to a shop already signed in; the session that asked is not ended here.
HttpResponse getToken(Ctx& ctx)
{
    return tokenReply(issueToken(ctx.shop().id), json{{"success", true}});
}

// The new password's form is checked before a try is reserved, so a typing slip in the form costs
// none. Only then is the old password verified, and the change and the end of the other sessions
// are committed together.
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
    // Counted under the same subject and kind as login, so guesses at the old password here and at
    // sign-in draw on one count.
    const QString attempt = reserveTry(signInSubject(ctx.shop().email), "login", ctx.req.peer);
    if (!verifySecret(passwordHash(ctx.shop().id), oldPassword.toUtf8()))
        fail(403, QStringLiteral("The current password is wrong"));
    releaseTry(attempt);
    // Hashing is slow on purpose, so it is done before WriteTx opens to keep the transaction
    // short.
    const QString hash = hashSecret(newPassword.toUtf8());
    // Sessions are stored by the digest of their token, so the caller's cookie is digested to find
    // the one row the DELETE spares.
    const QString keep = digestHex(ctx.req.cookie("token"));
    WriteTx tx;
    tx.db().exec(QStringLiteral("UPDATE shops SET password_hash = ?, v = v + 1, updated_ms = ? WHERE id = ?"),
                 {hash, nowMs(), ctx.shop().id});
    // Every other session of the shop ends with the old password.
    tx.db().exec(QStringLiteral("DELETE FROM sessions WHERE shop_id = ? AND token_hash <> ?"), {ctx.shop().id, keep});
    tx.commit();
    // Has to follow the commit: dropped earlier, a cached session could be read again from the old
    // rows by another thread.
    sessionsChanged();
    return reply(200, json{{"success", true}, {"message", "Password changed"}});
}

HttpResponse pinStatus(Ctx& ctx)
{
    return reply(200, json{{"status", !ctx.shop().pinHash.isEmpty()}});
}

// Called before reserveTry by the handlers that check a PIN, so a shop without one gets 400 and
// uses up no try.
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
    const QString attempt = reserveTry(ctx.shop().id, "pin", ctx.req.peer);
    // A wrong PIN is an ordinary answer here, 200 with success false, where editPin and deletePin
    // refuse with 403. Returning before releaseTry leaves the try counted.
    if (!verifySecret(ctx.shop().pinHash, pin))
        return reply(200, json{{"success", false}, {"message", "Incorrect pin"}});
    releaseTry(attempt);
    return reply(200, json{{"success", true}});
}

// Stores the hash of the PIN, or NULL for nullopt, which removes the lock. The caller must already
// have checked the old PIN, or that there is none.
void storePin(const QString& shopId, const std::optional<QByteArray>& pin)
{
    const QVariant hash = nullable(pin ? std::optional(hashSecret(*pin)) : std::nullopt);
    WriteTx tx;
    tx.db().exec(QStringLiteral("UPDATE shops SET pin_hash = ?, v = v + 1, updated_ms = ? WHERE id = ?"),
                 {hash, nowMs(), shopId});
    tx.commit();
    // A cached Shop carries pinHash, so without this pinStatus could go on answering from the old
    // one until the cache entry ends.
    sessionsChanged();
}

HttpResponse setPin(Ctx& ctx)
{
    const QByteArray pin = pinText(ctx.body(), "pin");
    // Only a first PIN is set here; replacing one goes through editPin, which asks for the old
    // PIN.
    if (!ctx.shop().pinHash.isEmpty())
        fail(409, QStringLiteral("A PIN is already set; change it instead"));
    storePin(ctx.shop().id, pin);
    return reply(200, json{{"success", true}, {"message", "Pin lock has activated."}});
}

HttpResponse editPin(Ctx& ctx)
{
    const json body = ctx.body();
    // Both PINs are read before the try is reserved, so a malformed one is refused with 400 and
    // not counted.
    const QByteArray newPin = pinText(body, "newPin");
    const QByteArray oldPin = pinText(body, "oldPin");
    requirePin(ctx);
    const QString attempt = reserveTry(ctx.shop().id, "pin", ctx.req.peer);
    if (!verifySecret(ctx.shop().pinHash, oldPin))
        fail(403, QStringLiteral("Incorrect pin"));
    releaseTry(attempt);
    storePin(ctx.shop().id, newPin);
    return reply(200, json{{"success", true}, {"message", "Pin lock has changed."}});
}

HttpResponse deletePin(Ctx& ctx)
{
    const QByteArray pin = pinText(ctx.body(), "pin");
    requirePin(ctx);
    const QString attempt = reserveTry(ctx.shop().id, "pin", ctx.req.peer);
    if (!verifySecret(ctx.shop().pinHash, pin))
        fail(403, QStringLiteral("Incorrect pin"));
    releaseTry(attempt);
    storePin(ctx.shop().id, std::nullopt);
    return reply(200, json{{"success", true}, {"message", "Pin lock has deleted."}});
}

} // namespace

std::optional<Shop> shopByEmail(const QString& email)
{
    // The alias has to be h, as the list from shopColumns is written for it.
    const auto shop = Db::current().row(QStringLiteral("SELECT %1 FROM shops h WHERE h.email = ?").arg(shopColumns()),
                                        {normalEmail(email)});
    if (!shop)
        return std::nullopt;
    return shopFromRow(*shop);
}

// With several demo shops the one with the lowest seq is taken; nullopt when there is none.
std::optional<QString> demoShopEmail()
{
    const auto demo
        = Db::current().row(QStringLiteral("SELECT email FROM shops WHERE is_demo = 1 ORDER BY seq LIMIT 1"));
    if (!demo)
        return std::nullopt;
    return demo->value(0).toString();
}

// Checks the fields from cheap to costly, hashes the password, then inserts the row and returns
// its new id. Each refusal is an ApiError thrown by fail, so nothing has been written when one
// arrives.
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
    const QString gstin = s.gstin.trimmed();
    // The GSTIN is optional: an empty one skips the check and is stored as NULL.
    if (const auto problem = gstin.isEmpty() ? std::nullopt : gstinProblem(gstin))
        fail(400, QStringLiteral("Check the GSTIN: %1").arg(*problem));
    const QString stateCode = s.stateCode.trimmed();
    if (!stateCode.isEmpty() && !isStateCode(stateCode))
        fail(400, QStringLiteral("The state is a two-digit state code (01 to 38, or 97)"));
    // Compared only when both are given: state 29 with a GSTIN starting 27 is refused, while an
    // empty state is accepted and stored as NULL.
    if (!stateCode.isEmpty() && gstinState(gstin) && *gstinState(gstin) != stateCode)
        fail(400, QStringLiteral("The state must be the GSTIN's first two digits, %1").arg(*gstinState(gstin)));
    // Spares the hashing for an address already taken, but does not settle it: another request may
    // insert the same e-mail before this one does.
    if (shopByEmail(email))
        fail(409, QStringLiteral("A shop with this e-mail address exists already"));
    const QString id = newId();
    const QString hash = hashSecret(s.password.toUtf8());
    const qint64 now = nowMs();
    // Optional texts are stored trimmed, and a blank one as NULL, not as an empty string.
    auto orNull
        = [](const QString& t) { return nullable(t.trimmed().isEmpty() ? std::nullopt : std::optional(t.trimmed())); };
    WriteTx tx;
    try {
        tx.db().exec(QStringLiteral(
                         "INSERT INTO shops (id, email, password_hash, business_name, phone, address, gstin, tax_file,"
                         " state_code, is_demo, created_ms, updated_ms) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {id, email, hash, s.businessName.trimmed(), orNull(s.phone), orNull(s.address), orNull(gstin),
                      s.taxFile, orNull(stateCode), s.demo ? 1 : 0, now, now});
        tx.commit();
    } catch (const DbError& e) {
        // Two requests with one e-mail can both pass the lookup above; the second INSERT then
        // breaks the unique rule and gets the same 409. Other database errors go on to the caller.
        if (e.uniqueViolation)
            fail(409, QStringLiteral("A shop with this e-mail address exists already"));
        throw;
    }
    return id;
}

void registerAuthRoutes(Router& router)
{
    dummyHash(); // made now, so that no unknown e-mail pays for it
    // The one route here open without a session. The handlers that hash or verify a password or
    // PIN run in Lane::Secrets, so their slow work does not hold up the connection workers.
    router.add("POST", "/login", false, login, Lane::Secrets);
    router.add("GET", "/me", true, me);
    router.add("GET", "/get-token", true, getToken);
    router.add("PUT", "/password/update", true, updatePassword, Lane::Secrets);
    router.add("GET", "/pinstatus", true, pinStatus);
    router.add("POST", "/verifypin", true, verifyPin, Lane::Secrets);
    // Despite its path this sets the first PIN; it never returns one.
    router.add("POST", "/getpin", true, setPin, Lane::Secrets);
    router.add("POST", "/editpin", true, editPin, Lane::Secrets);
    router.add("POST", "/deletepin", true, deletePin, Lane::Secrets);
}

} // namespace kestrova
