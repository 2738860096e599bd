/*
 * Takes a document from laid-out pages to a file opened for the user. renderPdf paints the pages
 * into memory and passes the bytes through finishPdf, and saveDocument puts them on disk.
 * makeDocument loads the fonts, runs the caller's build function and the save on a worker, then
 * opens the file from the application's thread. Standard exceptions from loading, building or
 * saving become the problem text of a DocumentResult whose path is empty.
 */
#include "documents/document_output.h"

#include "common/locator.h"
#include "common/logging.h"
#include "documents/document_error.h"
#include "documents/document_fonts.h"
#include "documents/pdf_finishing.h"
#include "platform/file_opener.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>
#include <optional>

namespace documents {
namespace {

std::optional<QString>& folderOverride()
{
    // Workers read this through saveDocument without a lock, so set the folder before a document
    // is started.
    static std::optional<QString> folder;
    return folder;
}

QRectF inUnits(const QRectF& points)
{
    return {points.x() * unitsPerPoint, points.y() * unitsPerPoint, points.width() * unitsPerPoint,
            points.height() * unitsPerPoint};
}

void paint(QPainter& painter, const PageContent& page)
{
    // Rules are painted first, so text that overlaps one stays on top.
    for (const PlacedRule& rule : page.rules)
        painter.fillRect(inUnits(rule.area), rule.color);
    for (const PlacedText& text : page.texts) {
        painter.setFont(text.font);
        painter.setPen(text.color);
        painter.drawText(inUnits(text.box), int(text.alignment | Qt::AlignTop) | Qt::TextDontClip, text.text);
    }
}

DocumentResult write(const QString& fileName, const std::function<QByteArray()>& build)
{
    // An exception that left this function would make the future skip the continuation in
    // makeDocument, and with it the log entry.
    try {
        return {.path = saveDocument(fileName, build())};
    } catch (const std::exception& failure) {
        return {.problem = QString::fromUtf8(failure.what())};
    }
}

} // namespace

QString documentsFolder()
{
    return folderOverride() ? *folderOverride() : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

void setDocumentsFolder(const QString& folder)
{
    folderOverride() = folder;
}

QByteArray renderPdf(const std::vector<PageContent>& pages, QSizeF pageSize)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block destroys the painter and then the writer, which completes the PDF in the
        // buffer before its bytes are read below.
        QPdfWriter writer(&buffer);
        writer.setCreator(QStringLiteral("Kestrova"));
        writer.setResolution(int(72 * unitsPerPoint));
        // ExactMatch keeps a custom size, such as a long receipt, from snapping to a standard size
        // close to it.
        writer.setPageSize(QPageSize(pageSize, QPageSize::Point, QString(), QPageSize::ExactMatch));
        // Page positions already include the flow's margin, so the writer must add none.
        writer.setPageMargins(QMarginsF());
        QPainter painter(&writer);
        if (!painter.isActive())
            throw DocumentError(QStringLiteral("the PDF writer did not start"));
        for (size_t index = 0; index < pages.size(); ++index) {
            // The writer starts with its first page open.
            if (index > 0)
                writer.newPage();
            paint(painter, pages[index]);
        }
    }
    return finishPdf(buffer.data(), pageSize);
}

QByteArray renderPdf(const DocumentFlow& flow)
{
    return renderPdf(flow.pages(), QSizeF(flow.pageWidth(), flow.pageHeight()));
}

QString saveDocument(const QString& fileName, const QByteArray& bytes)
{
    const QString folder = documentsFolder();
    if (folder.isEmpty() || !QDir().mkpath(folder))
        throw DocumentError(QStringLiteral("there is no documents folder to write to"));
    const QString path = QDir(folder).filePath(fileName);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw DocumentError(QStringLiteral("%1 cannot be written: %2").arg(path, file.errorString()));
    return path;
}

QFuture<DocumentResult> makeDocument(const QString& fileName, std::function<QByteArray()> build)
{
    try {
        // Done before the worker starts, so that build finds the faces already loaded.
        registerDocumentFonts();
    } catch (const std::exception& failure) {
        qCWarning(lcDocs) << fileName << "not made:" << failure.what();
        return QtFuture::makeReadyFuture(DocumentResult{.problem = QString::fromUtf8(failure.what())});
    }
    return QtConcurrent::run(write, fileName, std::move(build))
        .then(QCoreApplication::instance(), [fileName](DocumentResult result) {
            if (result.path.isEmpty())
                qCWarning(lcDocs) << fileName << "not made:" << result.problem;
            else if (!locator.get<FileOpener>().open(result.path))
                qCWarning(lcDocs) << "no application opened" << result.path;
            return result;
        });
}

} // namespace documents
