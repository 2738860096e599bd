/*
 * Splits a multipart/form-data body into its parts. The boundary is first taken from the
 * Content-Type header, then parseMultipart() walks from one delimiter to the next, reading each
 * part's headers and copying the bytes between. Parsing is all or nothing: a malformed part, or
 * one too many, gives no result rather than the parts read so far.
 */
#include "multipart.h"

#include <QList>

namespace kestrova {

QByteArray multipartBoundary(const QByteArray& contentType)
{
    if (!contentType.trimmed().toLower().startsWith("multipart/form-data"))
        return {};
    for (QByteArray param : contentType.split(';').mid(1)) {
        param = param.trimmed();
        // Only the comparison is lower-cased. The boundary keeps its case, since it is matched
        // byte for byte in the body.
        if (param.toLower().startsWith("boundary=")) {
            QByteArray b = param.mid(9).trimmed();
            if (b.size() >= 2 && b.startsWith('"') && b.endsWith('"'))
                b = b.mid(1, b.size() - 2);
            if (b.isEmpty() || b.size() > 200)
                return {};
            return b;
        }
    }
    return {};
}

namespace {

// The value of name="..." in a Content-Disposition header, with \" unescaped.
std::optional<QByteArray> dispositionParam(const QByteArray& header, const QByteArray& key)
{
    const QByteArray needle = key + "=\"";
    qsizetype at = 0;
    while ((at = header.indexOf(needle, at)) >= 0) {
        // Stops name from matching the end of filename: in filename="a"; name="b" the first hit
        // follows an e and is skipped, the second follows a space and gives b.
        const bool boundaryBefore = at == 0 || header[at - 1] == ' ' || header[at - 1] == ';';
        if (!boundaryBefore) {
            at += needle.size();
            continue;
        }
        QByteArray value;
        for (qsizetype i = at + needle.size(); i < header.size(); ++i) {
            const char c = header[i];
            if (c == '\\' && i + 1 < header.size()) {
                value += header[++i];
            } else if (c == '"') {
                return value;
            } else {
                value += c;
            }
        }
        // The closing quote never came, so the value is not used.
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::vector<FormPart>> parseMultipart(const QByteArray& body, const QByteArray& boundary, int maxParts)
{
    if (boundary.isEmpty())
        return std::nullopt;
    const QByteArray delimiter = "--" + boundary;
    // Whatever stands before the first delimiter is skipped.
    qsizetype pos = body.indexOf(delimiter);
    if (pos < 0)
        return std::nullopt;
    std::vector<FormPart> parts;
    while (true) {
        pos += delimiter.size();
        // At this point pos is just past a delimiter, where only two dashes or a line break may
        // follow. A body of nothing but the closing delimiter gives an empty list, not a failure.
        if (body.mid(pos, 2) == "--")
            return parts; // closing delimiter
        if (body.mid(pos, 2) != "\r\n")
            return std::nullopt;
        pos += 2;
        const qsizetype headEnd = body.indexOf("\r\n\r\n", pos);
        // Limits one part's headers to 8192 bytes.
        if (headEnd < 0 || headEnd - pos > 8192)
            return std::nullopt;
        const QByteArray head = body.mid(pos, headEnd - pos);
        const qsizetype dataStart = headEnd + 4;
        // The line break before a delimiter belongs to the delimiter, so it is left out of the
        // part's data. A part with no delimiter after it was cut short.
        const qsizetype next = body.indexOf("\r\n" + delimiter, dataStart);
        if (next < 0)
            return std::nullopt;
        FormPart part;
        for (const QByteArray& line : head.split('\n')) {
            const QByteArray l = line.trimmed();
            const qsizetype colon = l.indexOf(':');
            // Passes over lines with no colon or with nothing before it.
            if (colon <= 0)
                continue;
            const QByteArray name = l.left(colon).trimmed().toLower();
            const QByteArray value = l.mid(colon + 1).trimmed();
            if (name == "content-disposition") {
                if (const auto fieldName = dispositionParam(value, "name"))
                    part.name = QString::fromUtf8(*fieldName);
                if (const auto fileName = dispositionParam(value, "filename"))
                    part.fileName = QString::fromUtf8(*fileName);
            } else if (name == "content-type") {
                part.contentType = value;
            }
        }
        if (part.name.isEmpty())
            return std::nullopt;
        part.data = body.mid(dataStart, next - dataStart);
        parts.push_back(std::move(part));
        // Checked after adding, so exactly maxParts are allowed: with 3, the fourth part refuses
        // the body.
        if (int(parts.size()) > maxParts)
            return std::nullopt;
        // Steps over the line break onto the delimiter's dashes, where the loop expects to start:
        // a match at 60 gives 62.
        pos = next + 2;
    }
}

} // namespace kestrova
