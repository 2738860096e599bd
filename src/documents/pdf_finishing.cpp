/*
 * Rewrites a finished PDF at byte level: it cuts the file into objects by its cross-reference
 * table, edits font names and page boxes in their dictionaries, and joins the pieces again. The
 * edits change lengths, so offsets are noted while writing and the new table comes last. Stream
 * bytes pass through untouched. A table that does not match the file ends in DocumentError before
 * anything is edited.
 */
#include "documents/pdf_finishing.h"

#include "documents/document_error.h"

#include <QMap>
#include <QRegularExpression>
#include <algorithm>
#include <vector>

namespace documents {
namespace {

// One numbered object. head followed by stream is its complete text, so writing it back is plain
// joining.
struct PdfObject {
    int number = 0;
    qsizetype offset = 0;
    QByteArray head; // the dictionary, up to its stream when it has one
    QByteArray stream;
};

std::vector<PdfObject> readObjects(const QByteArray& pdf, qsizetype xrefAt)
{
    static const QRegularExpression entry(QStringLiteral("^(\\d{10}) \\d{5} n"));
    const QList<QByteArray> lines = pdf.mid(xrefAt).split('\n');
    if (lines.size() < 2)
        throw DocumentError(QStringLiteral("the PDF has no cross-reference table"));
    const int first = lines[1].split(' ').value(0).toInt();
    std::vector<PdfObject> objects;
    for (qsizetype index = 2, number = first; index < lines.size() && !lines[index].startsWith("trailer");
         ++index, ++number) {
        const auto match = entry.match(QString::fromLatin1(lines[index]));
        if (match.hasMatch())
            objects.push_back({.number = int(number), .offset = match.captured(1).toLongLong()});
    }
    // In file order an object ends where the next begins, and the last ends at the table. With
    // offsets 15 and 120 the first object is bytes 15 to 119.
    std::sort(objects.begin(), objects.end(), [](const auto& a, const auto& b) { return a.offset < b.offset; });
    for (size_t index = 0; index < objects.size(); ++index) {
        const qsizetype end = index + 1 < objects.size() ? objects[index + 1].offset : xrefAt;
        const QByteArray whole = pdf.mid(objects[index].offset, end - objects[index].offset);
        if (!whole.startsWith(QByteArray::number(objects[index].number) + " 0 obj"))
            throw DocumentError(
                QStringLiteral("the PDF's object %1 is not where its table says").arg(objects[index].number));
        // The keyword itself goes into stream, so later searches and replacements in head cannot
        // touch binary data.
        const qsizetype streamAt = whole.indexOf("stream\n");
        objects[index].head = streamAt < 0 ? whole : whole.left(streamAt);
        objects[index].stream = streamAt < 0 ? QByteArray() : whole.mid(streamAt);
    }
    return objects;
}

// Gives the first group of the first match, or an empty string without a match, which tagFontNames
// reads as "no such link".
QString captured(const QByteArray& text, const QString& pattern)
{
    return QRegularExpression(pattern).match(QString::fromLatin1(text)).captured(1);
}

// Latin-1 maps each byte to one character and back, so the rest of the dictionary survives the
// trip through QString.
void renameBaseFont(PdfObject& object, const QString& name)
{
    static const QRegularExpression baseFont(QStringLiteral("/BaseFont /\\S+"));
    object.head = QString::fromLatin1(object.head).replace(baseFont, QStringLiteral("/BaseFont /") + name).toLatin1();
}

// Type0 font -> its CIDFont -> its descriptor, whose FontName carries the subset tag.
void tagFontNames(std::vector<PdfObject>& objects)
{
    QMap<int, QString> names;
    for (const PdfObject& object : objects)
        if (object.head.contains("/Type /FontDescriptor"))
            names[object.number] = captured(object.head, QStringLiteral("/FontName /(\\S+)"));
    // The order of the two patterns matters, as the second pass needs the names found by the
    // first. If font 7 points to CIDFont 8 and that to descriptor 9, pass one gives 8 the name of
    // 9 and pass two gives 7 the name of 8.
    for (const char* link : {"/FontDescriptor (\\d+) 0 R", "/DescendantFonts \\[(\\d+) 0 R\\]"}) {
        QMap<int, QString> linked;
        for (PdfObject& object : objects) {
            const QString target = captured(object.head, QLatin1String(link));
            if (!target.isEmpty() && names.contains(target.toInt())) {
                linked[object.number] = names[target.toInt()];
                renameBaseFont(object, linked[object.number]);
            }
        }
        names.insert(linked);
    }
}

void setPageBoxes(std::vector<PdfObject>& objects, QSizeF pageSize)
{
    static const QRegularExpression box(QStringLiteral("/MediaBox \\[0 0 ([\\d.]+) ([\\d.]+)\\]"));
    for (PdfObject& object : objects) {
        const auto match = box.match(QString::fromLatin1(object.head));
        if (!match.hasMatch())
            continue;
        // PDF heights count from the bottom, so the top edge stays and the bottom edge moves to
        // reach the exact height. A page drawn 842 high with 841.89 wanted gets a box from 0.11 to
        // 842.00.
        const double drawnHeight = match.captured(2).toDouble();
        const QByteArray exact = "/MediaBox [0 " + QByteArray::number(drawnHeight - pageSize.height(), 'f', 2) + " "
            + QByteArray::number(pageSize.width(), 'f', 2) + " " + QByteArray::number(drawnHeight, 'f', 2) + "]";
        object.head.replace(match.captured(0).toLatin1(), exact);
    }
}

} // namespace

QByteArray finishPdf(const QByteArray& pdf, QSizeF pageSize)
{
    // The search includes the newline before the keyword, so "startxref" cannot match. Adding 1
    // steps over that newline and turns "not found" into 0, which the check below rejects.
    const qsizetype xrefAt = pdf.lastIndexOf("\nxref\n") + 1;
    const qsizetype trailerAt = pdf.indexOf("trailer", xrefAt);
    const qsizetype startXrefAt = pdf.indexOf("startxref", trailerAt);
    if (xrefAt <= 0 || trailerAt < 0 || startXrefAt < 0)
        throw DocumentError(QStringLiteral("the PDF has no cross-reference table"));
    std::vector<PdfObject> objects = readObjects(pdf, xrefAt);
    if (objects.empty())
        throw DocumentError(QStringLiteral("the PDF has no objects"));
    tagFontNames(objects);
    setPageBoxes(objects, pageSize);

    QByteArray out = pdf.left(objects.front().offset);
    QMap<int, qsizetype> offsets;
    for (const PdfObject& object : objects) {
        offsets[object.number] = out.size();
        out += object.head + object.stream;
    }
    // Object numbers start at 0, the reserved free entry, so the count is the highest number plus
    // one.
    const int count = offsets.lastKey() + 1;
    const qsizetype newXrefAt = out.size();
    out += "xref\n0 " + QByteArray::number(count) + "\n0000000000 65535 f \n";
    // Each entry must be exactly 20 bytes, because readers find an entry by multiplying; hence the
    // padding to 10 digits and the space before the newline. Unused numbers get a free entry to
    // keep later ones in position.
    for (int number = 1; number < count; ++number)
        out += offsets.contains(number) ? QByteArray::number(offsets[number]).rightJustified(10, '0') + " 00000 n \n"
                                        : QByteArrayLiteral("0000000000 65535 f \n");
    // The trailer names objects by number, not by offset, so it can be copied as it is.
    out += pdf.mid(trailerAt, startXrefAt - trailerAt);
    out += "startxref\n" + QByteArray::number(newXrefAt) + "\n%%EOF\n";
    return out;
}

} // namespace documents
