/*
 * Runs the real server binary as a child process and talks to it over plain sockets, so tests see
 * the bytes a browser would get. A TestServer picks a database, starts the process and learns the
 * port from its first line of output. A new shop is made by a separate run of the same binary on
 * that database, and signing in then yields a Client that carries the session token. Client calls
 * pass through request() to rawRequest(), which turns the answer into a Reply. A failed exchange
 * gives an empty Reply, while a failed setup throws.
 */
#include "harness.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTcpSocket>
#include <QUuid>
#include <gtest/gtest.h>

namespace kt {

// Only the stored name is lowered, so the caller has to pass lower case. The first match wins, and
// an absent header looks the same as one with an empty value.
QByteArray Reply::header(const QByteArray& lowerName) const
{
    for (const auto& [name, value] : headers)
        if (name.toLower() == lowerName)
            return value;
    return {};
}

// Joins the chunks of a body, or gives nullopt while it is incomplete or malformed, which lets
// isWholeReply use it as a test for the end. For "3\r\nabc\r\n0\r\n\r\n" the size line ends at 1,
// the data is taken from 3, and the next chunk starts at 1 + 2 + 3 + 2 = 8.
std::optional<QByteArray> dechunked(const QByteArray& body)
{
    QByteArray whole;
    for (qsizetype at = 0;;) {
        const qsizetype lineEnd = body.indexOf("\r\n", at);
        if (lineEnd < 0)
            return std::nullopt;
        bool ok = false;
        const qsizetype size = body.mid(at, lineEnd - at).toLongLong(&ok, 16);
        // The data and the line break after it must both have arrived before the chunk is taken;
        // mid() would otherwise return a shorter piece without complaint.
        if (!ok || size < 0 || body.size() < lineEnd + 2 + size + 2 || body.mid(lineEnd + 2 + size, 2) != "\r\n")
            return std::nullopt;
        // This comes after the check above, so the blank line that closes the last chunk has been
        // seen too.
        if (size == 0)
            return whole;
        whole += body.mid(lineEnd + 2, size);
        at = lineEnd + 2 + size + 2;
    }
}

// Chunked encoding is looked for first. A reply with neither header never counts as whole, and the
// caller then reads until the server closes.
bool isWholeReply(const QByteArray& in)
{
    const qsizetype end = in.indexOf("\r\n\r\n");
    if (end < 0)
        return false;
    const QByteArray head = in.left(end).toLower();
    if (head.contains("\r\ntransfer-encoding: chunked"))
        return dechunked(in.mid(end + 4)).has_value();
    const qsizetype at = head.indexOf("content-length:");
    // The 4 is the blank line after the head and the 15 is the length of "content-length:".
    return at >= 0 && in.size() >= end + 4 + head.mid(at + 15, head.indexOf('\r', at) - at - 15).trimmed().toLongLong();
}

// Sends the bytes exactly as given, so a test can also send a malformed request. A given from
// address becomes the local end of the connection, which lets requests come from different
// loopback addresses.
Reply rawRequest(quint16 port, const QByteArray& bytes, const QString& from)
{
    Reply r;
    QTcpSocket socket;
    if (!from.isEmpty() && !socket.bind(QHostAddress(from)))
        return r;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!socket.waitForConnected(5000))
        return r;
    socket.write(bytes);
    socket.waitForBytesWritten(10000);
    QByteArray in;
    // Read until the server closes, or until a whole reply with a Content-Length arrived.
    for (int i = 0; i < 200; ++i) {
        // A quiet spell of 100 ms is no reason to stop while the connection is up; the loop ends
        // early only when nothing is left to read and the socket is no longer connected. With 200
        // rounds, a silent server is given about 20 seconds.
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(100)
            && socket.state() != QAbstractSocket::ConnectedState)
            break;
        in += socket.readAll();
        if (isWholeReply(in))
            break;
    }
    in += socket.readAll();
    const qsizetype end = in.indexOf("\r\n\r\n");
    if (end < 0)
        return r;
    const QList<QByteArray> lines = in.left(end).split('\n');
    // In "HTTP/1.1 201 Created" the second word is the status. value() yields an empty array for a
    // missing word, so a broken status line gives 0 instead of an out-of-range access.
    r.status = lines.value(0).split(' ').value(1).toInt();
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            r.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    r.body = in.mid(end + 4);
    if (r.header("transfer-encoding") == "chunked") {
        const std::optional<QByteArray> whole = dechunked(r.body);
        if (!whole)
            return Reply{}; // a body cut short is no reply
        r.body = *whole;
    }
    // Exceptions are switched off here, so a body that is not JSON, such as an image, leaves a
    // discarded value in data, and body still holds the bytes.
    r.data = json::parse(r.body.constData(), r.body.constData() + r.body.size(), nullptr, false);
    return r;
}

// Connection: close makes the server end the connection after its reply, so rawRequest need not
// wait out its rounds.
Reply request(quint16 port, const QByteArray& method, const QByteArray& target, const QByteArray& body,
              const QList<QPair<QByteArray, QByteArray>>& headers)
{
    QByteArray out = method + ' ' + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port)
        + "\r\nConnection: close\r\n";
    for (const auto& [name, value] : headers)
        out += name + ": " + value + "\r\n";
    // POST and PUT state their length even when it is 0, so the server can tell an empty body from
    // a missing length.
    if (!body.isEmpty() || method == "POST" || method == "PUT")
        out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    out += "\r\n" + body;
    return rawRequest(port, out);
}

// Builds the request by hand because request() has no way to pass the local address on.
Reply signInFrom(const QString& from, quint16 port, const QString& email, const QString& password)
{
    const QByteArray body = json{{"email", email.toStdString()}, {"password", password.toStdString()}}.dump().c_str();
    return rawRequest(
        port,
        "POST /api/v1/login HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Type: application/json\r\n"
        "Content-Length: "
            + QByteArray::number(body.size()) + "\r\n\r\n" + body,
        from);
}

// A part with a file name is sent as a file, any other as a plain field. Names and values go in as
// they are, so they must not contain the boundary, nor a name a quote.
QByteArray multipart(const QList<Part>& parts, const QByteArray& boundary)
{
    QByteArray out;
    for (const Part& p : parts) {
        out += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + p.name + '"';
        if (!p.fileName.isEmpty())
            out += "; filename=\"" + p.fileName + "\"\r\nContent-Type: application/octet-stream";
        out += "\r\n\r\n" + p.value + "\r\n";
    }
    return out + "--" + boundary + "--\r\n";
}

QByteArray pngBytes(int width, int height)
{
    return imageBytes("PNG", width, height);
}

QByteArray imageBytes(const char* format, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, so without the fill the bytes could differ from run
    // to run.
    image.fill(qRgb(0, 71, 255));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

Reply Client::send(const QByteArray& method, const QByteArray& path, const QByteArray& body,
                   const QByteArray& contentType, const Headers& extraHeaders) const
{
    Headers headers = extraHeaders;
    // A client without a token sends no cookie and so acts as a visitor who is not signed in.
    if (!m_token.isEmpty())
        headers.append({"Cookie", "token=" + m_token});
    if (!contentType.isEmpty())
        headers.append({"Content-Type", contentType});
    return request(m_port, method, "/api/v1" + path, body, headers);
}

Reply Client::form(const QByteArray& method, const QByteArray& path, const QList<Part>& parts) const
{
    // The boundary named here has to equal the default one of multipart(), or the server could not
    // find the parts.
    return send(method, path, multipart(parts), "multipart/form-data; boundary=kestrova-test-boundary");
}

// The purchase price is 80 % of the selling price, so 100 is bought at 80. QByteArray::number
// keeps six significant digits: 1234.56 arrives intact, but 12345.67 would be sent as 12345.7.
json Client::product(const QString& name, double price, qint64 quantity) const
{
    const Reply r = form("POST", "/inventory/new",
                         {{"name", name.toUtf8(), {}},
                          {"purchasePrice", QByteArray::number(price * 0.8), {}},
                          {"sellingPrice", QByteArray::number(price), {}},
                          {"quantity", QByteArray::number(quantity), {}},
                          {"id", "", {}},
                          {"expiryDate", "", {}}});
    EXPECT_EQ(r.status, 201) << r.body.constData();
    return r.data["inventory"];
}

json Client::party(const QString& name, const char* type) const
{
    const Reply r = post(
        "/party/new",
        {{"name", name.toStdString()}, {"id", ""}, {"type", type}, {"phoneNumber", "9876543210"}, {"address", "Pune"}});
    EXPECT_EQ(r.status, 201) << r.body.constData();
    return r.data["party"];
}

// Keeps the order of the reply, so tests can check sorting as well as content.
std::vector<std::string> productNames(const Reply& reply)
{
    std::vector<std::string> names;
    for (const json& product : reply.data["inventories"])
        names.push_back(product["name"]);
    return names;
}

// Twelve random hex digits keep shops apart even when several test runs share one database.
QByteArray uniqueSuffix()
{
    return QUuid::createUuid().toByteArray(QUuid::Id128).left(12);
}

// The temporary directory is needed with either database, as the server's files go there too, and
// it has to exist before the path of shop.db is built. The database choice is kept in m_dbSpec, so
// a later start() finds the same data.
TestServer::TestServer(QList<QPair<QString, QString>> environment) : m_environment(std::move(environment))
{
    const QByteArray url = qgetenv("KESTROVA_TEST_DATABASE_URL");
    if (!url.isEmpty()) {
        m_postgres = true;
        m_dbSpec = QString::fromUtf8(url);
    }
    m_dir = std::make_unique<QTemporaryDir>();
    if (!m_postgres)
        m_dbSpec = m_dir->filePath(QStringLiteral("shop.db"));
    start();
}

TestServer::~TestServer()
{
    stop();
}

void TestServer::start()
{
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Inserted after the system's variables, so a test's own values replace those of the same
    // name.
    for (const auto& [name, value] : m_environment)
        env.insert(name, value);
    m_process->setProcessEnvironment(env);
    // Port 0 lets the system choose a free port, so servers can run side by side; the real one is
    // read from the output below.
    m_process->start(QStringLiteral(KESTROVA_SERVER_BINARY),
                     {QStringLiteral("serve"), QStringLiteral("--db"), m_dbSpec, QStringLiteral("--listen"),
                      QStringLiteral("127.0.0.1:0"), QStringLiteral("--data-dir"),
                      m_dir->filePath(QStringLiteral("files"))});
    if (!m_process->waitForStarted(10000))
        throw std::runtime_error("the server did not start");
    QByteArray line;
    // The line may arrive in pieces, so reading goes on until its line break, or until 15 seconds
    // pass without output or the process ends.
    while (!line.contains('\n') && m_process->waitForReadyRead(15000))
        line += m_process->readAllStandardOutput();
    const QByteArray first = line.left(line.indexOf('\n'));
    if (!first.startsWith("listening on http://127.0.0.1:"))
        throw std::runtime_error(("unexpected first line: " + first + m_process->readAllStandardError()).toStdString());
    m_port = quint16(first.mid(first.lastIndexOf(':') + 1).toUInt());
}

// Reads the resident memory from Linux's /proc: a line "VmRSS: 5120 kB" gives 5120. The result is
// -1 where there is no such file or line.
qint64 TestServer::residentKb() const
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid()));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Ends the server with no chance to tidy up, as a crash would. The database and files stay, so
// start() can follow, and the reset leaves stop() nothing to do.
void TestServer::kill()
{
    if (m_process) {
        m_process->kill();
        m_process->waitForFinished(10000);
        m_process.reset();
    }
}

// Asks the server to end and kills it only after 10 seconds. A second call does nothing, so a test
// may stop the server before the destructor does.
void TestServer::stop()
{
    if (m_process) {
        m_process->terminate();
        if (!m_process->waitForFinished(10000))
            m_process->kill();
        m_process->waitForFinished(5000);
        m_process.reset();
    }
}

int TestServer::run(const QStringList& args, const QByteArray& stdinData, QByteArray* out, QByteArray* err) const
{
    QProcess p;
    p.start(QStringLiteral(KESTROVA_SERVER_BINARY), args);
    p.waitForStarted(10000);
    p.write(stdinData);
    // Closing the input tells a command that reads to the end that nothing more will come.
    p.closeWriteChannel();
    p.waitForFinished(60000);
    if (out)
        *out = p.readAllStandardOutput();
    if (err)
        *err = p.readAllStandardError();
    // A crashed command gives -1, so it cannot pass for a normal exit with 0.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

Client TestServer::newShop(const QString& businessName, const QString& taxFile)
{
    const QString email = QStringLiteral("owner-%1@shop.test").arg(QString::fromLatin1(uniqueSuffix()));
    const QString password = QStringLiteral("correct horse %1").arg(QString::fromLatin1(uniqueSuffix().left(4)));
    QByteArray err;
    // The command works on the server's own database, so the account can sign in at the running
    // server straight away. The password goes in as a line on standard input, not among the
    // arguments.
    const int rc = run({QStringLiteral("create-shop"), QStringLiteral("--db"), m_dbSpec, QStringLiteral("--email"),
                        email, QStringLiteral("--business-name"), businessName, QStringLiteral("--phone"),
                        QStringLiteral("9812345678"), QStringLiteral("--tax-file"), taxFile},
                       password.toUtf8() + '\n', nullptr, &err);
    if (rc != 0)
        throw std::runtime_error(("create-shop failed: " + err).toStdString());
    return signIn(email, password);
}

Client TestServer::signIn(const QString& email, const QString& password)
{
    const Reply r = request(m_port, "POST", "/api/v1/login",
                            json{{"email", email.toStdString()}, {"password", password.toStdString()}}.dump().c_str(),
                            {{"Content-Type", "application/json"}});
    if (r.status != 200)
        throw std::runtime_error("sign-in failed: " + std::string(r.body.constData()));
    Client c(m_port, QByteArray::fromStdString(r.data["token"].get<std::string>()));
    // The credentials stay with the client, so a test can sign in again as the same owner.
    c.email = email;
    c.password = password;
    return c;
}

} // namespace kt
