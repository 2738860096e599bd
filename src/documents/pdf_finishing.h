#pragma once
#include <QByteArray>
#include <QSizeF>

namespace documents {

// Qt's PDF writer rounds page boxes to whole points and leaves the subset tag off its font names.
// This pass gives every page the exact `pageSize` (points; the content keeps its place from the top),
// names each font as its subset descriptor does, and rebuilds the cross-reference table.
// Throws DocumentError when the file is not laid out as the writer lays it out.
QByteArray finishPdf(const QByteArray& pdf, QSizeF pageSize);

} // namespace documents
