/*
 * Creates a pseudo-terminal or a named pipe and polls it by timer, collecting the bytes and
 * writing back the status answers. The timer needs a running event loop.
 */
#include "support/core/fake_device_printer.h"

#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

FakeDevicePrinter::FakeDevicePrinter(Kind kind, const QString& folder)
{
    if (kind == Kind::terminal) {
        m_fd = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        ::grantpt(m_fd);
        ::unlockpt(m_fd);
        termios raw{};
        ::tcgetattr(m_fd, &raw);
        ::cfmakeraw(&raw); // bytes pass as they are, none echoed
        ::tcsetattr(m_fd, TCSANOW, &raw);
        m_device = QString::fromLocal8Bit(::ptsname(m_fd));
    } else {
        // An unread pipe is created but not opened here, so `m_fd` stays -1, no timer starts and
        // nothing is closed at the end.
        m_device = folder + QStringLiteral("/lp0");
        ::mkfifo(m_device.toLocal8Bit().constData(), 0600);
        if (kind == Kind::pipe)
            m_fd = ::open(m_device.toLocal8Bit().constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    }
    if (m_fd >= 0) {
        QObject::connect(&m_reader, &QTimer::timeout, [this] { read(); });
        m_reader.start(1);
    }
}

FakeDevicePrinter::~FakeDevicePrinter()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void FakeDevicePrinter::read()
{
    char bytes[65536];
    // The descriptor is non-blocking, so the loop ends once no bytes are waiting, instead of
    // freezing the test.
    for (ssize_t count = ::read(m_fd, bytes, sizeof bytes); count > 0; count = ::read(m_fd, bytes, sizeof bytes))
        m_received.append(bytes, count);
    // All bytes so far are passed, since a query may be split between two reads.
    const QByteArray answers = m_answers.answersTo(m_received);
    if (!answers.isEmpty()) {
        [[maybe_unused]] const ssize_t sent = ::write(m_fd, answers.constData(), size_t(answers.size()));
    }
}
