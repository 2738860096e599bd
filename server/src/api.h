#pragma once
// What every endpoint shares: errors as {"message"}, reading typed fields from JSON bodies,
// the signed-in shop of a request, time and id texts, and the route table.
#include "http.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <nlohmann/json.hpp>
#include <functional>
#include <optional>

namespace kestrova {

using json = nlohmann::ordered_json;

// A refusal that reaches the client as {"message": message, ...details} with this status.
struct ApiError {
    int status;
    QString message;
    json details = json::object(); // fields after "message"
};
[[noreturn]] inline void fail(int status, const QString& message, json details = json::object())
{
    throw ApiError{status, message, std::move(details)};
}

HttpResponse reply(int status, const json& body);
HttpResponse replyText(int status, QByteArray jsonText); // a reply of JSON already written
HttpResponse errorReply(int status, const QString& message, const json& details = json::object());

// Time: milliseconds since the epoch, written as 2024-01-05T13:45:12.345Z.
qint64 nowMs();
QString isoTime(qint64 ms);
constexpr qsizetype kIsoTimeMaxChars = 48;
qsizetype isoTimeChars(qint64 ms, char* out); // the same text into out (room for kIsoTimeMaxChars + 1); its length
// Reads an ISO 8601 date-time or date; a text without a zone is the server's local time.
std::optional<qint64> parseTime(const QString& text);

// 24 lower-case hex digits, random.
QString newId();
bool isId(const QString& text);

// A value for a nullable column: the value, or a NULL of its type.
QVariant nullable(const std::optional<QString>& s);
QVariant nullable(const std::optional<double>& d);
QVariant nullable(const std::optional<qint64>& n);
// The LIKE pattern (with ESCAPE '\\') that finds `text` anywhere, its wildcards taken literally.
QString containsPattern(const QString& text);

json jtext(const QString& text); // a JSON string
json jtextOrNull(const QVariant& value); // null for a NULL column, else a JSON string
QString qstr(const std::string& s);

struct Shop {
    QString id, email, businessName, businessType, phone, address, gstin, taxFile, pinHash;
    QString stateCode; // two digits; empty when the shop has neither a GSTIN nor a state
    qint64 v = 0, createdMs = 0, updatedMs = 0;
};
QString shopColumns(); // the columns shopFromRow reads, alias h
Shop shopFromRow(const QVariantList& row);

// The request as the handlers see it.
struct Ctx {
    const HttpRequest& req;
    const QStringList& args; // the values of the :id parts of the route, in order
    std::optional<Shop> signedInShop; // set before a signed-in route's handler runs
    QString baseUrl; // scheme://host[:port] of this server as the client reached it
    // Where the handler may answer before it returns (a reply in parts); empty where it may not.
    HttpReply early;

    const Shop& shop() const { return *signedInShop; }
    json body() const; // the JSON object of the body, else 400
    QString id(int i, const QString& what) const; // args[i] when it is an id, else 404 "<what> not found"
};

// The JSON value of a body; 400 when it is not JSON, nested too deeply or holds a crowded object.
json parseJson(const QByteArray& text);

// Reading fields of a JSON object; each refuses a wrong type with 400 and a message naming the key.
namespace in {
std::optional<QString> text(const json& object, const char* key, int maxLength = 500);
QString requiredText(const json& object, const char* key, int maxLength = 500);
// A whole number given as a JSON integer or as a text of digits.
std::optional<qint64> integer(const json& object, const char* key, qint64 min, qint64 max);
qint64 requiredInteger(const json& object, const char* key, qint64 min, qint64 max);
// A number given as a JSON number or as a numeric text.
std::optional<double> number(const json& object, const char* key, double min, double max);
// An amount of money in rupees with at most two decimals, given as a JSON number or a numeric
// text, as paise from minPaise to maxPaise.
std::optional<qint64> amount(const json& object, const char* key, qint64 minPaise, qint64 maxPaise);
// The text form of a string or number (tax figures) from min to max, at most maxLength characters.
std::optional<QString> numericText(const json& object, const char* key, double min, double max, int maxLength = 32);
} // namespace in

using RouteHandler = std::function<HttpResponse(Ctx&)>;

// Where a route's handler runs: on the connection's worker (quick work), on the small pool of
// password and PIN checks, on the pool of long work, so that the workers keep answering, or
// (writes that come in streams, such as sales) with the group of writes that commit together.
enum class Lane { Worker, Secrets, LongWork, GroupWrite };

class Router {
public:
    struct Route {
        QByteArray method;
        QStringList parts;
        bool signedIn;
        RouteHandler handler;
        Lane lane;
    };
    // The route of a request and the values of its :id parts; no route: the status to answer.
    struct Match {
        const Route* route = nullptr;
        QStringList args;
        int status = 404;
    };

    // path like "/inventory/:id" under /api/v1; signedIn: the request needs a valid session.
    void add(const QByteArray& method, const QString& path, bool signedIn, RouteHandler handler,
             Lane lane = Lane::Worker);
    Match match(const HttpRequest& req) const;
    // match.route set; `early`: where the handler may answer before it returns, if anywhere.
    HttpResponse run(const Match& match, const HttpRequest& req, HttpReply early = {}) const;

private:
    std::vector<Route> m_routes;
};

// Settings of a running server.
struct ServerSettings {
    QString dataDir;
    qsizetype maxImageBytes = 5 * 1024 * 1024;
    qsizetype replyPartBytes = 256 * 1024; // a long reply goes out in parts of this size
};
// The widest and tallest picture taken, in pixels; decoding one needs at most this many MB.
constexpr int kMaxPictureSide = 4096;
constexpr int kMaxPictureDecodeMb = kMaxPictureSide * kMaxPictureSide * 4 / (1024 * 1024);
const ServerSettings& settings();
void setSettings(const ServerSettings& s);

void registerAuthRoutes(Router& router);
void registerProductRoutes(Router& router);
void registerImportRoute(Router& router);
void registerPartyRoutes(Router& router);
void registerOrderRoutes(Router& router);
void registerExpenseRoutes(Router& router);
void registerReportRoutes(Router& router);
void registerGstRoutes(Router& router);
void registerDayEndRoutes(Router& router);
void registerOnlineOrderRoutes(Router& router);

// Sessions. Cached: kept by each thread for two seconds at most, dropped at once on any change made
// by this process (a change made by another server process is seen when the entry ends); Fresh:
// read now, for password and PIN checks.
enum class SessionRead { Cached, Fresh };
std::optional<Shop> shopForToken(const QByteArray& token, SessionRead read = SessionRead::Cached);
void sessionsChanged(); // a session ended or a shop's password or PIN changed: every cached session is read again
QString issueToken(const QString& shopId);
constexpr qint64 kSessionMs = 30LL * 24 * 3600 * 1000; // how long an issued session lasts

} // namespace kestrova
