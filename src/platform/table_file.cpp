/*
 * Turns a CSV file or an XLSX workbook into rows of cell texts, chosen by the file name's ending.
 * CSV text goes through one pass over its characters, after the separator has been picked from the
 * first line. For XLSX the ZIP table of contents is read first, then the shared texts and the
 * worksheet are unpacked, and the cells are placed by their references, with the shared texts
 * looked up by index. Damaged input ends in a TableFileError at whichever step notices it.
 */
#include "platform/table_file.h"

#include <QFile>
#include <QXmlStreamReader>
#include <algorithm>
#include <map>
#include <optional>
#include <zlib.h>

namespace {

// The separator the first line uses more of outside quotes; a comma when it has neither.
QChar separatorOf(const QString& text)
{
    int commas = 0, semicolons = 0;
    bool quoted = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('\n') && !quoted)
            break;
        // A doubled quote flips the state twice and so leaves it as it was. The line "a;b",c
        // counts one comma and no semicolon.
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && c == QLatin1Char(','))
            ++commas;
        else if (!quoted && c == QLatin1Char(';'))
            ++semicolons;
    }
    return semicolons > commas ? QLatin1Char(';') : QLatin1Char(',');
}

// --- XLSX: a ZIP archive of XML parts -------------------------------------------------------------

quint32 littleEndian(const QByteArray& bytes, qsizetype at, int size)
{
    // Header fields are all read through here, so a header that runs past the end of the file
    // throws instead of reading beyond it.
    if (at < 0 || at + size > bytes.size())
        throw TableFileError("the workbook is cut short");
    quint32 value = 0;
    // From the last byte down: 2E 01 gives 0x01, then 0x012E, which is 302.
    for (int index = size - 1; index >= 0; --index)
        value = (value << 8) | quint8(bytes[at + index]);
    return value;
}

// One entry of the ZIP table of contents. Sizes are taken from there because the header in front
// of the data may leave them zero.
struct ZipMember {
    quint16 method = 0;
    quint32 packedSize = 0;
    quint32 size = 0;
    quint32 headerAt = 0;
};

std::map<QString, ZipMember> zipMembers(const QByteArray& zip)
{
    qsizetype end = -1;
    // The end record has 22 bytes and may be followed by a comment of up to 65535, so the search
    // runs backwards over that span. A file under 22 bytes skips the loop and is refused below.
    for (qsizetype at = zip.size() - 22; at >= 0 && at >= zip.size() - 22 - 65535; --at)
        if (littleEndian(zip, at, 4) == 0x06054b50) {
            end = at;
            break;
        }
    if (end < 0)
        throw TableFileError("the file is not an XLSX workbook");
    const quint32 count = littleEndian(zip, end + 10, 2);
    qsizetype at = littleEndian(zip, end + 16, 4);
    std::map<QString, ZipMember> members;
    for (quint32 index = 0; index < count; ++index) {
        if (littleEndian(zip, at, 4) != 0x02014b50)
            throw TableFileError("the workbook's table of contents is damaged");
        const ZipMember member{quint16(littleEndian(zip, at + 10, 2)), littleEndian(zip, at + 20, 4),
                               littleEndian(zip, at + 24, 4), littleEndian(zip, at + 42, 4)};
        const quint32 nameSize = littleEndian(zip, at + 28, 2);
        members[QString::fromUtf8(zip.mid(at + 46, nameSize))] = member;
        // An entry is 46 fixed bytes, then name, extra field and comment. With a 24-character name
        // and nothing else the next entry starts 70 bytes on.
        at += 46 + nameSize + littleEndian(zip, at + 30, 2) + littleEndian(zip, at + 32, 2);
    }
    return members;
}

QByteArray unpacked(const QByteArray& zip, const ZipMember& member)
{
    // The name and extra lengths are read again from the member's own header, since its extra
    // field can differ from the one in the table of contents.
    const qsizetype start = member.headerAt + 30 + littleEndian(zip, member.headerAt + 26, 2)
        + littleEndian(zip, member.headerAt + 28, 2);
    if (start + qsizetype(member.packedSize) > zip.size())
        throw TableFileError("the workbook is cut short");
    const QByteArray packed = zip.mid(start, member.packedSize);
    if (member.method == 0)
        return packed;
    // Method 0 is stored as is and 8 is deflate.
    if (member.method != 8)
        throw TableFileError("the workbook is packed in a way this till cannot read");
    QByteArray out(qsizetype(member.size), Qt::Uninitialized);
    z_stream stream{};
    // Negative window bits tell zlib to expect bare deflate data, as ZIP holds it, without a zlib
    // header.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        throw TableFileError("the workbook cannot be unpacked");
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = uInt(packed.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    // One call has to unpack everything: data that is cut off or outgrows the stated size does not
    // reach the stream end and is refused.
    const int result = inflate(&stream, Z_FINISH);
    // Released before the result is checked, so that the throw does not leak zlib's state.
    inflateEnd(&stream);
    if (result != Z_STREAM_END)
        throw TableFileError("the workbook is damaged");
    return out;
}

// Cells refer to these texts by position, so each si element adds exactly one, even an empty one.
// Text split into formatted runs is joined: "Es" and "presso" give "Espresso". Phonetic readings
// (rPh) are left out.
QStringList sharedStrings(const QByteArray& xml)
{
    QStringList strings;
    QXmlStreamReader reader(xml);
    QString current;
    bool inPhonetic = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("si"))
            current.clear();
        else if (reader.isStartElement() && reader.name() == QLatin1String("rPh"))
            inPhonetic = true;
        else if (reader.isEndElement() && reader.name() == QLatin1String("rPh"))
            inPhonetic = false;
        else if (reader.isStartElement() && reader.name() == QLatin1String("t") && !inPhonetic)
            current += reader.readElementText();
        else if (reader.isEndElement() && reader.name() == QLatin1String("si"))
            strings << current;
    }
    if (reader.hasError())
        throw TableFileError("the workbook's texts are damaged");
    return strings;
}

// "C7" → column 2 (from 0), row 7.
std::pair<int, int> cellPlace(const QString& reference)
{
    int column = 0, row = 0;
    for (const QChar c : reference) {
        if (c.isLetter())
            column = column * 26 + (c.toUpper().unicode() - 'A' + 1);
        else if (c.isDigit())
            row = row * 10 + c.digitValue();
    }
    return {column - 1, row};
}

// A c element sets place and type for the value element inside it. Sheets leave out empty rows and
// cells, so put fills the gaps: a first cell at C3 makes three rows, the third with two empty
// texts before it.
TableRows sheetRows(const QByteArray& xml, const QStringList& strings)
{
    TableRows rows;
    QXmlStreamReader reader(xml);
    std::pair<int, int> place{-1, 0};
    QString type;
    const auto put = [&](const QString& text) {
        const auto [column, row] = place;
        if (column < 0 || row < 1)
            return;
        if (rows.size() < std::size_t(row))
            rows.resize(std::size_t(row));
        QStringList& cells = rows[std::size_t(row - 1)];
        while (cells.size() <= column)
            cells << QString();
        cells[column] = text;
    };
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        if (reader.name() == QLatin1String("c")) {
            place = cellPlace(reader.attributes().value(QLatin1String("r")).toString());
            type = reader.attributes().value(QLatin1String("t")).toString();
        } else if (reader.name() == QLatin1String("v")) {
            const QString value = reader.readElementText();
            if (type == QLatin1String("s")) {
                bool isIndex = false;
                const int index = value.toInt(&isIndex);
                // An index outside the list gives an empty text.
                put(isIndex ? strings.value(index) : QString());
            } else {
                // Other values stay as the sheet stores them, so a date comes out as its serial
                // number.
                put(value);
            }
        } else if (reader.name() == QLatin1String("t") && type == QLatin1String("inlineStr")) {
            put(reader.readElementText());
        }
    }
    if (reader.hasError())
        throw TableFileError("the worksheet is damaged");
    return rows;
}

} // namespace

// Walks the text once, inside or outside quotes. Separators and line breaks end a cell only
// outside them.
TableRows readCsv(const QByteArray& bytes)
{
    QString text = QString::fromUtf8(bytes);
    // Left in, the byte order mark would become part of the first cell.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const QChar separator = separatorOf(text);
    TableRows rows;
    QStringList cells;
    QString cell;
    // Set by a quote or separator, it tells a line with empty cells from an empty line: "a," gives
    // two cells, a blank line gives a row with none.
    bool quoted = false, anything = false;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text[at];
        if (quoted) {
            if (c == QLatin1Char('"') && at + 1 < text.size() && text[at + 1] == QLatin1Char('"')) {
                cell += c;
                ++at;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                cell += c;
            }
            continue;
        }
        if (c == QLatin1Char('"')) {
            quoted = true;
            anything = true;
        } else if (c == separator) {
            cells << cell;
            cell.clear();
            anything = true;
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            // CR and LF together are one line break; counting both would add an empty row after
            // each line.
            if (c == QLatin1Char('\r') && at + 1 < text.size() && text[at + 1] == QLatin1Char('\n'))
                ++at;
            if (anything || !cell.isEmpty())
                cells << cell;
            rows.push_back(cells);
            cells.clear();
            cell.clear();
            anything = false;
        } else {
            cell += c;
        }
    }
    if (quoted)
        throw TableFileError("a quoted cell is never closed");
    // Adds a last line that has no line break; a file that ends with one gets no extra row.
    if (anything || !cell.isEmpty())
        rows.push_back(cells << cell);
    return rows;
}

TableRows readXlsx(const QByteArray& bytes)
{
    const std::map<QString, ZipMember> members = zipMembers(bytes);
    const auto shared = members.find(QStringLiteral("xl/sharedStrings.xml"));
    // The shared texts are optional: a workbook may hold only numbers or inline texts.
    const QStringList strings = shared == members.end() ? QStringList() : sharedStrings(unpacked(bytes, shared->second));
    auto sheet = members.find(QStringLiteral("xl/worksheets/sheet1.xml"));
    if (sheet == members.end())
        sheet = std::find_if(members.begin(), members.end(),
                             [](const auto& member) { return member.first.startsWith(QLatin1String("xl/worksheets/")); });
    if (sheet == members.end())
        throw TableFileError("the workbook has no worksheet");
    return sheetRows(unpacked(bytes, sheet->second), strings);
}

TableRows readTableFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw TableFileError(QStringLiteral("%1 cannot be read: %2").arg(path, file.errorString()).toStdString());
    const QByteArray bytes = file.readAll();
    if (path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        return readXlsx(bytes);
    if (path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
        return readCsv(bytes);
    throw TableFileError("choose a .csv or an .xlsx file");
}
