#include "platform/usb_printer.h"

#include "platform/printer_replies.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace printer_replies;

namespace {

// The group whose members may use `device`: its own group, or lp where that cannot be told.
QString deviceGroup(const QByteArray& device)
{
    struct stat status {};
    if (::stat(device.constData(), &status) == 0 && status.st_gid != 0) {
        if (const group* owner = ::getgrgid(status.st_gid))
            return QString::fromLocal8Bit(owner->gr_name);
    }
    return QStringLiteral("lp");
}

QString systemUserName()
{
    if (const passwd* user = ::getpwuid(::geteuid()))
        return QString::fromLocal8Bit(user->pw_name);
    return QStringLiteral("$USER");
}

QString openFailure(const QString& device, int error)
{
    switch (error) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return QStringLiteral("no printer at %1 (is it plugged in and on?)").arg(device);
    case EACCES:
    case EPERM: {
        const QString group = deviceGroup(device.toLocal8Bit());
        return QStringLiteral("this user may not use %1: add the user to the group %2 (sudo usermod -aG %2 %3) and "
                              "sign in again")
            .arg(device, group, systemUserName());
    }
    case EBUSY:
        return QStringLiteral("the printer is in use by another program");
    default:
        return QStringLiteral("%1 could not be opened: %2").arg(device, QString::fromLocal8Bit(std::strerror(error)));
    }
}

// A device file open for the job, closed when it ends.
class DeviceFile {
public:
    explicit DeviceFile(const QString& device)
    {
        const QByteArray path = device.toLocal8Bit();
        m_fd = ::open(path.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        m_reads = m_fd >= 0;
        if (m_fd < 0) // a printer that only takes bytes
            m_fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        m_error = m_fd < 0 ? errno : 0;
    }
    ~DeviceFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    DeviceFile(const DeviceFile&) = delete;
    DeviceFile& operator=(const DeviceFile&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    int error() const { return m_error; }

    // Writes `bytes` before `deadline`; returns how many the device took. A printer on USB may still be
    // sending the last bytes a write took: they count once it is ready for more (closing drops them).
    qint64 writeBefore(const QByteArray& bytes, std::chrono::steady_clock::time_point deadline)
    {
        qint64 taken = 0;
        qint64 lastWrite = 0;
        while (taken < bytes.size()) {
            const ssize_t written = ::write(m_fd, bytes.constData() + taken, size_t(bytes.size() - taken));
            if (written > 0) {
                taken += written;
                lastWrite = written;
            } else if ((written < 0 && errno != EAGAIN && errno != EINTR) || !waitFor(POLLOUT, deadline)) {
                break;
            }
        }
        if (taken == bytes.size() && !waitFor(POLLOUT, deadline))
            taken -= lastWrite;
        return taken;
    }

    // The paper status asked after a job; nothing when the printer does not answer in time.
    std::optional<QString> askPaper(std::chrono::milliseconds limit)
    {
        if (!answers())
            return std::nullopt;
        const auto deadline = deadlineAfter(limit);
        const QByteArray query = paperStatusQuery();
        dropUnread(); // what the printer said before the question is no answer to it
        if (writeBefore(query, deadline) < query.size())
            return std::nullopt;
        const std::optional<char> answer = readBefore(deadline);
        return answer ? paperProblem(*answer) : std::nullopt;
    }

private:
    // A printer answers through a character device opened for reading; what a pipe or a file reads is
    // no answer.
    bool answers() const
    {
        struct stat status {};
        return m_reads && ::fstat(m_fd, &status) == 0 && S_ISCHR(status.st_mode);
    }

    // Drops what the device has sent so far.
    void dropUnread()
    {
        char unread[64];
        while (::read(m_fd, unread, sizeof unread) > 0) {}
    }

    // One byte the device sends before `deadline`.
    std::optional<char> readBefore(std::chrono::steady_clock::time_point deadline)
    {
        char answer = 0;
        if (!waitFor(POLLIN, deadline) || ::read(m_fd, &answer, 1) != 1)
            return std::nullopt;
        return answer;
    }

    bool waitFor(short event, std::chrono::steady_clock::time_point deadline) const
    {
        pollfd watched{.fd = m_fd, .events = event, .revents = 0};
        int ready = 0;
        do
            ready = ::poll(&watched, 1, int(timeLeft(deadline).count()));
        while (ready < 0 && errno == EINTR);
        return ready > 0 && (watched.revents & event);
    }

    int m_fd = -1;
    int m_error = 0;
    bool m_reads = false;
};

} // namespace

PrintOutcome sendToUsbPrinter(const QString& device, const QByteArray& job, const PrintLimits& limits)
{
    DeviceFile file(device);
    if (!file.isOpen())
        return {.reason = openFailure(device, file.error())};
    const qint64 taken = file.writeBefore(job, deadlineAfter(limits.write));
    if (taken < job.size())
        return partlyTaken(taken, job.size());
    if (const std::optional<QString> paper = file.askPaper(limits.status))
        return {.reason = *paper};
    return {.printed = true};
}
