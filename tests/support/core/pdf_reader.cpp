/*
 * Reads a PDF through the command line tools pdftotext, pdfinfo and pdffonts and picks text, page
 * count, page size and fonts out of their output. What the tools write to standard error is
 * gathered in one string across the three runs.
 */
#include "support/core/pdf_reader.h"

#include <QProcess>
#include <QRegularExpression>

namespace {

QString run(const QString& program, const QStringList& arguments, QString& complaints)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    complaints += QString::fromUtf8(process.readAllStandardError());
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

PdfReading readPdf(const QString& path)
{
    PdfReading reading;
    reading.text
        = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")}, reading.complaints);
    const QString info = run(QStringLiteral("pdfinfo"), {path}, reading.complaints);
    // Without a match the captured text is empty and converts to 0, so an unreadable file shows as
    // zero pages.
    reading.pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info).captured(1).toInt();
    const auto size = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(info);
    reading.pageSize = QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble());
    const QStringList fontLines = run(QStringLiteral("pdffonts"), {path}, reading.complaints).split('\n');
    static const QRegularExpression fontLine(
        QStringLiteral("^(\\S+)\\s.*\\s(yes|no)\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+$"));
    // The first two lines are the table's heading and its rule. The three yes/no columns are
    // embedded, subset and unicode.
    for (const QString& line : fontLines.mid(2)) {
        const auto match = fontLine.match(line.trimmed());
        if (match.hasMatch())
            reading.fonts.push_back({match.captured(1), match.captured(2) == "yes", match.captured(3) == "yes",
                                     match.captured(4) == "yes"});
    }
    return reading;
}

bool inOrder(const QString& text, const QStringList& texts)
{
    qsizetype from = 0;
    for (const QString& piece : texts) {
        from = text.indexOf(piece, from);
        if (from < 0)
            return false;
        // The search resumes after the piece just found, so a piece listed twice must occur twice.
        // An empty list is in order.
        from += piece.size();
    }
    return true;
}
