/*
 * Runs the server program as a child process on a database in a temporary folder. Each constructor
 * first fills the database with a separate command that has to finish; start() then launches the
 * lasting process, reads its address from the first line of output and points the client's
 * settings there. A step that fails throws std::runtime_error, and the destructor kills the
 * process.
 */
#include "support/core/shop_server.h"

#include "common/service_settings.h"
#include "services/api_v1/api_v1_service.h"
#include "services/auth_service.h"
#include "support/core/await_task.h"

#include <stdexcept>

namespace {

// The environment variable takes precedence over the path compiled in; the constructors throw when
// the result is empty.
QString serverBinary()
{
    const QString fromEnvironment = qEnvironmentVariable("KESTROVA_SERVER_BINARY");
    return fromEnvironment.isEmpty() ? QStringLiteral(KESTROVA_SERVER_BINARY) : fromEnvironment;
}

} // namespace

ShopServer::ShopServer(Shop shop) : m_database(m_folder.filePath("shop.db")), m_shop(std::move(shop))
{
    if (serverBinary().isEmpty())
        throw std::runtime_error("kestrova-server is not part of this build");
    createShop(m_shop);
    start();
}

ShopServer::ShopServer(DemoShop) : m_database(m_folder.filePath("shop.db"))
{
    if (serverBinary().isEmpty())
        throw std::runtime_error("kestrova-server is not part of this build");
    QProcess demo;
    demo.start(serverBinary(), {"demo", "--db", m_database});
    if (!demo.waitForFinished(60000) || demo.exitCode() != 0)
        throw std::runtime_error("demo failed: " + demo.readAllStandardError().toStdString());
    for (const QString& line : QString::fromUtf8(demo.readAllStandardOutput()).split('\n')) {
        // The offsets are the lengths of the labels: 7 for "email: " and 10 for "password: ".
        if (line.startsWith("email: "))
            m_shop.email = line.mid(7).trimmed();
        if (line.startsWith("password: "))
            m_shop.password = line.mid(10).trimmed();
    }
    start();
}

void ShopServer::start()
{
    m_process.setProgram(serverBinary());
    m_process.setArguments(
        {"serve", "--db", m_database, "--listen", "127.0.0.1:0", "--data-dir", m_folder.filePath("data")});
    // Passes the server's error output on to the test runner's, while standard output stays
    // readable here for the address.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start();
    // One read may bring only part of a line, hence the loop; the 10 seconds apply to each wait,
    // not to the whole start.
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(10000))
            throw std::runtime_error("kestrova-server did not start");
    }
    const QString first = QString::fromUtf8(m_process.readLine()).trimmed();
    const QString prefix = QStringLiteral("listening on ");
    if (!first.startsWith(prefix))
        throw std::runtime_error("unexpected first line: " + first.toStdString());
    // Port 0 was asked for, so the real port is known only from this line.
    m_rootUrl = first.mid(prefix.size());
    settings::setApiRootUrl(m_rootUrl);
    settings::setWebPagesRootUrl(m_rootUrl);
}

ShopServer::~ShopServer()
{
    m_process.kill();
    m_process.waitForFinished(5000);
}

void ShopServer::createShop(const Shop& shop)
{
    QProcess create;
    create.start(serverBinary(),
                 {"create-shop", "--db", m_database, "--email", shop.email, "--business-name", shop.businessName});
    // The password goes in through standard input, not the arguments; closing the channel then
    // tells the command that no more follows.
    create.write(shop.password.toUtf8() + "\n");
    create.closeWriteChannel();
    if (!create.waitForFinished(20000) || create.exitCode() != 0)
        throw std::runtime_error("create-shop failed: " + create.readAllStandardError().toStdString());
}

void ShopServer::signIn()
{
    ApiV1Service().initCookiesManager();
    const api::Reply reply = awaitTask(ApiV1Service().postRequest(
        "/login", api::json{{"email", m_shop.email.toStdString()}, {"password", m_shop.password.toStdString()}}));
    AuthService().saveCookie(reply);
}
