#pragma once
// Runs kestrova-server as a separate process and talks to it over real HTTP.
// The database is a fresh SQLite file, or the PostgreSQL database named by
// KESTROVA_TEST_DATABASE_URL (every test then works in shops of its own).
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

namespace kt {

using json = nlohmann::ordered_json;

struct Reply {
    int status = 0;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    json data; // the body as JSON; discarded when it is not JSON

    QByteArray header(const QByteArray& lowerName) const;
    std::string message() const
    {
        return data.is_object() && data.contains("message") ? data["message"].get<std::string>() : "";
    }
};

// One request on a fresh connection; `raw` sends exactly these bytes instead of building a request.
Reply request(quint16 port, const QByteArray& method, const QByteArray& target, const QByteArray& body = {},
              const QList<QPair<QByteArray, QByteArray>>& headers = {});
// `from`: the loopback address the connection comes from (any of 127.0.0.0/8), else 127.0.0.1.
Reply rawRequest(quint16 port, const QByteArray& bytes, const QString& from = {});
// POST /api/v1/login with this e-mail and password, from the loopback address `from`.
Reply signInFrom(const QString& from, quint16 port, const QString& email, const QString& password);
// True when `in` holds a reply head and the whole body its Content-Length announces, or all the
// chunks of a chunked body up to the last.
bool isWholeReply(const QByteArray& in);
// The body of chunks put together; none when it is cut short or malformed.
std::optional<QByteArray> dechunked(const QByteArray& body);

struct Part {
    QByteArray name;
    QByteArray value;
    QByteArray fileName; // non-empty: a file part
};
QByteArray multipart(const QList<Part>& parts, const QByteArray& boundary = "kestrova-test-boundary");
QByteArray pngBytes(int width = 4, int height = 3);
QByteArray imageBytes(const char* format, int width, int height); // as Qt writes it: "PNG", "JPEG", "GIF"

class Client {
public:
    Client(quint16 port, QByteArray token = {}) : m_port(port), m_token(std::move(token)) {}
    Reply get(const QByteArray& path) const { return send("GET", path); }
    Reply post(const QByteArray& path, const json& body) const
    {
        return send("POST", path, body.dump().c_str(), "application/json");
    }
    Reply put(const QByteArray& path, const json& body) const
    {
        return send("PUT", path, body.dump().c_str(), "application/json");
    }
    Reply del(const QByteArray& path) const { return send("DELETE", path); }
    using Headers = QList<QPair<QByteArray, QByteArray>>;
    Reply send(const QByteArray& method, const QByteArray& path, const QByteArray& body = {},
               const QByteArray& contentType = {}, const Headers& extraHeaders = {}) const;
    Reply form(const QByteArray& method, const QByteArray& path, const QList<Part>& parts) const;

    // Helpers that must succeed.
    json product(const QString& name, double price, qint64 quantity) const;
    json party(const QString& name, const char* type) const;

    const QByteArray& token() const { return m_token; }
    quint16 port() const { return m_port; }
    QString email, password;

private:
    quint16 m_port;
    QByteArray m_token;
};

class TestServer {
public:
    // `environment`: variables set for the server process on top of the test's own.
    explicit TestServer(QList<QPair<QString, QString>> environment = {});
    ~TestServer();
    quint16 port() const { return m_port; }
    qint64 pid() const { return m_process ? m_process->processId() : 0; }
    qint64 residentKb() const; // VmRSS of the server process
    QString dbSpec() const { return m_dbSpec; }
    bool postgres() const { return m_postgres; }
    QString sqlitePath() const { return m_postgres ? QString() : m_dbSpec; }

    // A new shop with a unique e-mail, signed in.
    Client newShop(const QString& businessName = QStringLiteral("Test Shop"),
                   const QString& taxFile = QStringLiteral("monthly"));
    Client signIn(const QString& email, const QString& password);
    // Runs a command of the server program; returns exit code, and stdout in `out`.
    int run(const QStringList& args, const QByteArray& stdinData, QByteArray* out = nullptr,
            QByteArray* err = nullptr) const;

    void start();
    void kill(); // SIGKILL, mid-whatever
    void stop(); // SIGTERM and wait

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_dbSpec;
    bool m_postgres = false;
    std::unique_ptr<QProcess> m_process;
    QList<QPair<QString, QString>> m_environment;
    quint16 m_port = 0;
};

QByteArray uniqueSuffix();

// The names of the products of a list reply ("inventories"), in its order.
std::vector<std::string> productNames(const Reply& reply);

} // namespace kt
