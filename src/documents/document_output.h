#pragma once
#include "documents/document_flow.h"

#include <QByteArray>
#include <QFuture>
#include <QSizeF>
#include <QString>
#include <functional>

namespace documents {

// Where documents are written: the user's documents folder, unless another was set (tests).
QString documentsFolder();
void setDocumentsFolder(const QString& folder);

// The PDF of the laid-out pages, every page `pageSize` points, fonts embedded.
QByteArray renderPdf(const std::vector<PageContent>& pages, QSizeF pageSize);
QByteArray renderPdf(const DocumentFlow& flow);

// Writes `bytes` over `fileName` in the documents folder through a temporary file beside it, so the
// old file stays whole until the new one is complete. Returns the path; throws DocumentError.
QString saveDocument(const QString& fileName, const QByteArray& bytes);

// How a document ended: the file written, or why there is none.
struct DocumentResult {
    QString path;
    QString problem;
};

// Makes the PDF with `build` on a worker thread, writes it as `fileName`, then opens it with the file
// opener on the calling thread. Failures are logged; the future ends after the opening.
QFuture<DocumentResult> makeDocument(const QString& fileName, std::function<QByteArray()> build);

} // namespace documents
