#pragma once
// A printer behind a device file: a named pipe that is read as bytes come (or never), or a terminal
// that, like a printer on USB, also answers the paper status (DLE EOT 4).
#include "support/core/paper_status_answers.h"

#include <QByteArray>
#include <QString>
#include <QTimer>

class FakeDevicePrinter {
public:
    enum class Kind { pipe, unreadPipe, terminal };

    // A pipe is made in `folder`; a terminal is the system's.
    FakeDevicePrinter(Kind kind, const QString& folder);
    ~FakeDevicePrinter();
    FakeDevicePrinter(const FakeDevicePrinter&) = delete;
    FakeDevicePrinter& operator=(const FakeDevicePrinter&) = delete;

    // The device file to send to.
    const QString& device() const { return m_device; }
    // Everything read from the device so far.
    const QByteArray& received() const { return m_received; }
    // What a terminal answers to each paper status query; nothing for a printer that never answers.
    void answerPaperStatus(std::optional<char> status) { m_answers.answerWith(status); }

private:
    void read();

    QString m_device;
    int m_fd = -1; // the side this printer reads
    QByteArray m_received;
    PaperStatusAnswers m_answers;
    QTimer m_reader;
};
