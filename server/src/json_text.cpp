/*
 * Builds JSON by writing characters into a buffer sized ahead, where m_size marks the end of the
 * text. A writer asks room() for the most bytes it could need, writes through the pointer it gets
 * and moves m_size on by what it used. During writing, room() is where the buffer grows or, after
 * spillTo(), where a part is handed off, so its pointer holds only until the next call. Nesting is
 * not tracked: the last character written decides whether a comma is due.
 */
#include "json_text.h"

#include "api.h"

#include <charconv>
#include <cmath>
#include <nlohmann/detail/conversions/to_chars.hpp>
#include <sys/mman.h>
#include <unistd.h>

namespace kestrova {

namespace {

// A long text is written into memory the kernel maps in large pages where it can: a fault per
// 2 MB instead of per 4 KB.
void preferLargePages(QByteArray& buffer)
{
#ifdef MADV_HUGEPAGE
    constexpr qsizetype kLarge = 4 * 1024 * 1024;
    if (buffer.size() < kLarge)
        return;
    const auto page = quintptr(sysconf(_SC_PAGESIZE));
    // Advice covers whole pages, so the range shrinks inwards: with 4096-byte pages, a start of
    // 5000 becomes 8192 and an end of 20000 becomes 16384.
    const auto begin = (quintptr(buffer.data()) + page - 1) / page * page;
    const auto end = quintptr(buffer.data() + buffer.size()) / page * page;
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    Q_UNUSED(buffer);
#endif
}

} // namespace

JsonText::JsonText(qsizetype expectedBytes)
{
    m_out.resize(std::max<qsizetype>(expectedBytes, 64));
    preferLargePages(m_out);
}

void JsonText::spillTo(qsizetype partBytes, std::function<QByteArray(QByteArray)> spill)
{
    m_spill = std::move(spill);
    m_partBytes = partBytes;
    if (m_out.size() < partBytes)
        m_out.resize(partBytes);
}

char* JsonText::room(qsizetype bytes)
{
    // What is written in one piece is never split: with 990 of 1000 bytes used, a request for 20
    // sends off the 990 and starts afresh. An empty buffer is not spilled.
    if (m_spill && m_size > 0 && m_size + bytes > m_out.size()) {
        QByteArray part = std::exchange(m_out, QByteArray());
        part.resize(m_size);
        // Lets commaDue() still see what came before while the new buffer is empty.
        m_spilledLast = part.back();
        m_size = 0;
        m_out = m_spill(std::move(part));
        m_out.resize(m_partBytes);
    }
    // Also reached after a spill, when one piece is longer than a whole part.
    if (m_size + bytes > m_out.size()) {
        // A new buffer rather than one grown in place: it is advised for large pages before its
        // first byte is written, so the copy faults a page per 2 MB instead of per 4 KB.
        QByteArray larger;
        // Doubling keeps the total copying in proportion to the text; the second figure covers a
        // piece larger than that.
        larger.resize(std::max(m_out.size() * 2, m_size + bytes));
        preferLargePages(larger);
        std::memcpy(larger.data(), m_out.constData(), size_t(m_size));
        m_out = std::move(larger);
    }
    return m_out.data() + m_size;
}

QByteArray JsonText::take()
{
    m_out.resize(m_size);
    // A short text should not keep a large buffer alive for as long as its reader holds it.
    if (m_out.capacity() - m_size > 1024 * 1024)
        m_out.squeeze();
    m_size = 0;
    return std::exchange(m_out, QByteArray());
}

JsonText& JsonText::open(char bracket)
{
    *room(1) = bracket;
    ++m_size;
    return *this;
}

JsonText& JsonText::close(char bracket)
{
    return open(bracket);
}

bool JsonText::commaDue() const
{
    // A string ends with its quote, so a bracket or comma inside one is not taken for structure.
    const char before = last();
    return before != '{' && before != '[' && before != ',' && before != '\0';
}

JsonText& JsonText::element()
{
    if (commaDue())
        open(',');
    return *this;
}

JsonText& JsonText::key(std::string_view name)
{
    const bool comma = commaDue();
    // The 4 bytes are a comma, two quotes and a colon. The name is copied without escaping.
    char* out = room(qsizetype(name.size()) + 4);
    if (comma)
        *out++ = ',';
    *out++ = '"';
    std::memcpy(out, name.data(), name.size());
    out += name.size();
    *out++ = '"';
    *out++ = ':';
    m_size = out - m_out.data();
    return *this;
}

namespace {
uint codeUnit(QChar c)
{
    return c.unicode();
}
uint codeUnit(char c)
{
    return uchar(c);
}
} // namespace

template <typename Text>
bool JsonText::plainText(const Text& text)
{
    char* const start = room(qsizetype(text.size()) + 2);
    char* out = start;
    *out++ = '"';
    for (const auto c : text) {
        const uint unit = codeUnit(c);
        // m_size has not moved yet, so the half-written text does not count and escaped() starts
        // again at the same place.
        if (unit >= 0x80 || unit < 0x20 || unit == '"' || unit == '\\')
            return false; // the rare text that needs more than plain ASCII
        *out++ = char(unit);
    }
    *out++ = '"';
    m_size += out - start;
    return true;
}

JsonText& JsonText::text(QStringView text)
{
    if (!plainText(text))
        escaped(text.toUtf8());
    return *this;
}

JsonText& JsonText::text(std::string_view utf8)
{
    // Passing through QString replaces malformed UTF-8 with U+FFFD, so the output stays valid.
    if (!plainText(utf8))
        escaped(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())).toUtf8());
    return *this;
}

void JsonText::escaped(const QByteArray& utf8)
{
    // The two strings run in step: a newline is found at index 2 and written as a backslash and
    // the letter at index 2, n.
    static constexpr std::string_view escapedAs = "\b\t\n\f\r\"\\", letters = "btnfr\"\\";
    static constexpr char hex[] = "0123456789abcdef";
    char* const start = room(utf8.size() * 6 + 2);
    char* out = start;
    *out++ = '"';
    for (const char c : utf8) {
        if (const size_t at = escapedAs.find(c); at != std::string_view::npos) {
            *out++ = '\\';
            *out++ = letters[at];
        } else if (uchar(c) < 0x20) {
            out = std::copy_n("\\u00", 4, out);
            *out++ = hex[uchar(c) >> 4];
            *out++ = hex[uchar(c) & 15];
        } else {
            *out++ = c;
        }
    }
    *out++ = '"';
    m_size += out - start;
}

JsonText& JsonText::textOrNull(const QVariant& value)
{
    return value.isNull() ? null() : text(value.toString());
}

JsonText& JsonText::integer(qint64 number)
{
    char* const start = room(24);
    // The longest qint64 takes 20 characters with its sign, so this cannot run out of room.
    m_size += std::to_chars(start, start + 24, number).ptr - start;
    return *this;
}

JsonText& JsonText::number(double number)
{
    // JSON has no form for NaN or the infinities.
    if (!std::isfinite(number))
        return null();
    char* const start = room(64);
    m_size += nlohmann::detail::to_chars(start, start + 64, number) - start;
    return *this;
}

JsonText& JsonText::time(qint64 ms)
{
    char* const start = room(kIsoTimeMaxChars + 2);
    *start = '"';
    const qsizetype length = isoTimeChars(ms, start + 1);
    start[length + 1] = '"';
    m_size += length + 2;
    return *this;
}

} // namespace kestrova
