// kestrova-server: serve | create-shop | demo. See the README for the options.
#include "api.h"
#include "db.h"
#include "demo.h"
#include "http.h"
#include "logging.h"
#include "secrets.h"
#include "service.h"
#include "store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QImageReader>
#include <QMap>
#include <QSocketNotifier>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

using namespace kestrova;

namespace {

const char* const kUsage
    = "usage:\n"
      "  kestrova-server serve --db DB --listen HOST:PORT [--data-dir DIR]\n"
      "  kestrova-server create-shop --db DB --email E --business-name N [--phone P] [--address A] [--gstin G]\n"
      "                              [--state NN] [--tax-file quarterly|monthly]   (the password is read from standard "
      "input)\n"
      "  kestrova-server demo --db DB\n"
      "DB is a SQLite file path or a postgresql:// URL.\n";

// Gives back 2, the exit code for a wrong command line, so callers can return it directly;
// failures while running give 1.
int usage(const QString& problem)
{
    std::fprintf(stderr, "kestrova-server: %s\n%s", problem.toLocal8Bit().constData(), kUsage);
    return 2;
}

// --name value pairs; only the names in `allowed`.
std::optional<QMap<QString, QString>> options(const QStringList& args, const QStringList& allowed, QString& problem)
{
    QMap<QString, QString> out;
    for (int i = 0; i < args.size(); ++i) {
        QString name = args[i];
        QString value;
        if (!name.startsWith(QLatin1String("--"))) {
            problem = QStringLiteral("unexpected argument %1").arg(name);
            return std::nullopt;
        }
        name = name.mid(2);
        // Both --name=value and --name value are taken. The split is at the first equals sign, so
        // --name=a=b gives the value a=b.
        const qsizetype eq = name.indexOf(u'=');
        if (eq >= 0) {
            value = name.mid(eq + 1);
            name = name.left(eq);
        } else if (i + 1 < args.size()) {
            // The next argument is the value whatever it looks like, even when it starts with two
            // dashes; the loop then skips it.
            value = args[++i];
        } else {
            problem = QStringLiteral("--%1 needs a value").arg(name);
            return std::nullopt;
        }
        if (!allowed.contains(name)) {
            problem = QStringLiteral("unknown option --%1").arg(name);
            return std::nullopt;
        }
        // An option given twice keeps its last value.
        out[name] = value;
    }
    return out;
}

// Returns an exit code, 0 when the database is ready. In serve() this comes before any worker
// starts, so requests meet only a migrated schema.
int openDatabase(const QString& spec)
{
    try {
        Db::configure(spec);
        Db::current().migrate();
    } catch (const std::exception& e) {
        qCCritical(lcDb, "%s", e.what());
        return 1;
    }
    return 0;
}

// Carries a signal into the event loop: onSignal() writes to end 1, and serve() watches end 0.
int g_signalPipe[2] = {-1, -1};
void onSignal(int)
{
    // A signal handler may call very little; write() is allowed, while quitting the application
    // from here is not.
    const char c = 1;
    [[maybe_unused]] auto n = ::write(g_signalPipe[1], &c, 1);
}

int serve(QCoreApplication& app, const QMap<QString, QString>& given)
{
    if (!given.contains(QStringLiteral("db")) || !given.contains(QStringLiteral("listen")))
        return usage(QStringLiteral("serve needs --db and --listen"));
    const QString listen = given.value(QStringLiteral("listen"));
    // The last colon separates the port, so [::1]:8080 splits into [::1] and 8080.
    const qsizetype colon = listen.lastIndexOf(u':');
    bool portOk = false;
    const int port = colon > 0 ? listen.mid(colon + 1).toInt(&portOk) : 0;
    QString host = colon > 0 ? listen.left(colon) : QString();
    // Port 0 is accepted and lets the system choose a free one; the line printed later shows
    // which.
    if (!portOk || port < 0 || port > 65535 || host.isEmpty())
        return usage(QStringLiteral("--listen must be HOST:PORT"));
    // The brackets only keep an IPv6 address apart from the port; QHostAddress wants it without
    // them.
    if (host.startsWith(u'[') && host.endsWith(u']'))
        host = host.mid(1, host.size() - 2);
    QHostAddress address;
    if (host == QLatin1String("localhost"))
        address = QHostAddress(QHostAddress::LocalHost);
    else if (!address.setAddress(host))
        return usage(QStringLiteral("--listen needs an IP address or localhost, not %1").arg(host));

    if (int rc = openDatabase(given.value(QStringLiteral("db"))))
        return rc;
    ServerSettings serverSettings;
    if (given.contains(QStringLiteral("data-dir"))) {
        // Made absolute, so the path no longer depends on the working directory.
        serverSettings.dataDir = QFileInfo(given.value(QStringLiteral("data-dir"))).absoluteFilePath();
    } else if (Db::engine() == Engine::Sqlite) {
        // The files go beside the database: /srv/shop.db gives /srv/shop.db-files.
        const QFileInfo db(given.value(QStringLiteral("db")));
        serverSettings.dataDir = db.absolutePath() + u'/' + db.fileName() + QStringLiteral("-files");
    } else {
        serverSettings.dataDir = QDir::current().absoluteFilePath(QStringLiteral("kestrova-files"));
    }
    // mkpath() makes the data directory on the way to uploads, and succeeds when both exist
    // already.
    if (!QDir().mkpath(serverSettings.dataDir + QStringLiteral("/uploads"))) {
        qCCritical(lcServer, "cannot create the data directory %s", qUtf8Printable(serverSettings.dataDir));
        return 1;
    }
    // An unset variable or one that is not a number reads as 0, which keeps the default.
    if (const int bytes = qEnvironmentVariableIntValue("KESTROVA_REPLY_PART_BYTES"); bytes > 0)
        serverSettings.replyPartBytes = bytes;
    // Set before the service and the workers exist, so no request can come ahead of the settings.
    setSettings(serverSettings);

    // One core still gives 2 workers and 32 cores give 8. The variable may go outside that range,
    // down to 1 and up to 64: a value of 100 gives 64.
    int workers = std::clamp(QThread::idealThreadCount(), 2, 8);
    if (const int w = qEnvironmentVariableIntValue("KESTROVA_WORKERS"); w > 0)
        workers = std::min(w, 64);
    Service service; // outlives the server: it finishes the work handed to its pools
    HttpServer server(
        workers,
        [] {
            // An exception must not escape into Qt's thread code, so a failure is logged and the
            // worker runs on.
            try {
                Db::current().shareSnapshots(); // the workers answer many short reads in a row
            } catch (const std::exception& e) {
                qCCritical(lcDb, "%s", e.what());
            }
        },
        [] { Db::closeCurrent(); },
        [&service](HttpRequest request, HttpReply reply) { service.handle(std::move(request), std::move(reply)); },
        httpErrorBody, serviceLimits());
    // The worker threads already run by now, as the constructor starts them. On failure the return
    // stops them through the server's destructor.
    if (!server.listen(address, quint16(port))) {
        qCCritical(lcServer, "cannot listen on %s: %s", qUtf8Printable(listen), qUtf8Printable(server.errorString()));
        return 1;
    }
    // Puts back the brackets taken off above, so that the printed address can be used as it is.
    const QString shown = address.protocol() == QAbstractSocket::IPv6Protocol ? u'[' + host + u']' : host;
    std::printf("listening on http://%s:%d\n", shown.toLocal8Bit().constData(), int(server.serverPort()));
    std::printf("database %s, pictures in %s, %d workers\n", Db::describe().toLocal8Bit().constData(),
                serverSettings.dataDir.toLocal8Bit().constData(), workers);
    // Output to a pipe or file is held back in a buffer; without the flush, a program waiting for
    // these lines would not see them while the server runs.
    std::fflush(stdout);

    // SIGINT and SIGTERM end the event loop, so the workers finish their requests and close the database.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) == 0) {
        auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
        // The byte is not read back, since the first one already ends the loop.
        QObject::connect(notifier, &QSocketNotifier::activated, &app, [] { QCoreApplication::quit(); });
        // Installed only once the socket pair and its notifier exist, so the handler always has
        // somewhere to write. If the pair cannot be made, both signals keep their default action
        // and end the process at once.
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
    }
    // Writing to a connection its client has closed would otherwise end the whole process;
    // ignored, it is just a failed write.
    std::signal(SIGPIPE, SIG_IGN);
    const int rc = app.exec();
    // Stops new connections first, then closes the main thread's own database connection. On
    // return the server is destroyed before the service, which waits for the worker threads while
    // the service still exists.
    server.close();
    Db::closeCurrent();
    return rc;
}

QString readPassword()
{
    // Prompt and hidden typing are for a terminal only; piped input is read silently. The prompt
    // goes to stderr, so stdout carries just the command's result.
    const bool tty = ::isatty(STDIN_FILENO);
    termios old{};
    if (tty) {
        std::fprintf(stderr, "Password (at least 8 characters): ");
        std::fflush(stderr);
        // The old settings are kept, because the terminal outlives this program and would go on
        // hiding what is typed.
        tcgetattr(STDIN_FILENO, &old);
        termios quiet = old;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    std::string line;
    std::getline(std::cin, line);
    if (tty) {
        tcsetattr(STDIN_FILENO, TCSANOW, &old);
        std::fprintf(stderr, "\n");
    }
    // getline() drops the newline but leaves the carriage return of a line ending in CR LF, which
    // would become part of the password. Input that ends at once gives an empty password.
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return QString::fromStdString(line);
}

int createShopCommand(const QMap<QString, QString>& given)
{
    // Checked before the password is asked for, so nobody types one only to be told that an option
    // is missing.
    for (const char* required : {"db", "email", "business-name"})
        if (!given.contains(QString::fromLatin1(required)))
            return usage(QStringLiteral("create-shop needs --%1").arg(QString::fromLatin1(required)));
    NewShop shop;
    shop.email = given.value(QStringLiteral("email"));
    shop.businessName = given.value(QStringLiteral("business-name"));
    shop.phone = given.value(QStringLiteral("phone"));
    shop.address = given.value(QStringLiteral("address"));
    shop.gstin = given.value(QStringLiteral("gstin"));
    shop.stateCode = given.value(QStringLiteral("state"));
    // The other optional values are empty strings when not given; this one has a real default.
    shop.taxFile = given.value(QStringLiteral("tax-file"), QStringLiteral("monthly"));
    // Read from standard input rather than taken as an option, as command lines show in process
    // lists.
    shop.password = readPassword();
    if (int rc = openDatabase(given.value(QStringLiteral("db"))))
        return rc;
    try {
        const QString id = createShop(shop);
        std::printf("created shop %s for %s\n", id.toLocal8Bit().constData(),
                    shop.email.trimmed().toLower().toLocal8Bit().constData());
    } catch (const ApiError& e) {
        std::fprintf(stderr, "kestrova-server: %s\n", e.message.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}

int demoCommand(const QMap<QString, QString>& given)
{
    if (!given.contains(QStringLiteral("db")))
        return usage(QStringLiteral("demo needs --db"));
    if (int rc = openDatabase(given.value(QStringLiteral("db"))))
        return rc;
    try {
        const DemoResult r = ensureDemoShop();
        // An empty password means the shop was there already: it can be shown only by the run that
        // creates the shop.
        if (r.password.isEmpty()) {
            std::printf("demo shop exists\nemail: %s\npassword: (shown once, when the demo shop was created)\n",
                        r.email.toLocal8Bit().constData());
        } else {
            std::printf("demo shop created\nemail: %s\npassword: %s\n", r.email.toLocal8Bit().constData(),
                        r.password.toLocal8Bit().constData());
        }
    } catch (const ApiError& e) {
        // An ApiError's message is printed for the user as it stands; other exceptions go to the
        // database log. Both end with 1.
        std::fprintf(stderr, "kestrova-server: %s\n", e.message.toLocal8Bit().constData());
        return 1;
    } catch (const std::exception& e) {
        qCCritical(lcDb, "%s", e.what());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Qt's own event loop rather than GLib's: GLib wakes a thread through a file for every change of
    // what it watches, which a request makes twice; that is a third of a small request's system calls.
    if (!qEnvironmentVariableIsSet("QT_NO_GLIB"))
        qputenv("QT_NO_GLIB", "1");
    QCoreApplication app(argc, argv);
    QImageReader::setAllocationLimit(kMaxPictureDecodeMb); // no decoder allocates more for one picture
    try {
        // Comes before every command, even the help text, so a failure here stops them all with 1.
        initSecrets();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kestrova-server: %s\n", e.what());
        return 1;
    }
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h")) {
        // The same text either way, but asking for help is a success, while giving no command
        // counts as a usage error.
        std::printf("%s", kUsage);
        return args.isEmpty() ? 2 : 0;
    }
    const QString command = args[0];
    QString problem;
    if (command == QLatin1String("serve")) {
        // Each command names the options it takes; an empty result means that options() has filled
        // in the problem for usage() to print.
        const auto given = options(args.mid(1), {"db", "listen", "data-dir"}, problem);
        return given ? serve(app, *given) : usage(problem);
    }
    if (command == QLatin1String("create-shop")) {
        const auto given = options(
            args.mid(1), {"db", "email", "business-name", "phone", "address", "gstin", "state", "tax-file"}, problem);
        return given ? createShopCommand(*given) : usage(problem);
    }
    if (command == QLatin1String("demo")) {
        const auto given = options(args.mid(1), {"db"}, problem);
        return given ? demoCommand(*given) : usage(problem);
    }
    return usage(QStringLiteral("unknown command %1").arg(command));
}
