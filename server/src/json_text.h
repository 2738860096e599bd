#pragma once
// JSON text written straight into one buffer, byte for byte what nlohmann's dump() makes of the
// same values (no spaces, its escapes, shortest round-trip doubles), for replies too long to
// build as a tree first.
#include <QByteArray>
#include <QStringView>
#include <QVariant>
#include <cstring>
#include <functional>
#include <string_view>

namespace kestrova {

class JsonText {
public:
    explicit JsonText(qsizetype expectedBytes = 4096);

    // The comma before a key or an array element is written when one is due: not after an
    // opening bracket, a comma or at the start.
    JsonText& open(char bracket); // '{' or '['
    JsonText& close(char bracket); // '}' or ']'
    JsonText& key(std::string_view name); // a key of plain ASCII letters
    JsonText& element(); // before each element of an array

    JsonText& text(QStringView text);
    JsonText& text(std::string_view utf8);
    JsonText& textOrNull(const QVariant& value); // null for a NULL column, else its text
    JsonText& integer(qint64 number);
    JsonText& number(double number);
    JsonText& time(qint64 ms); // as isoTime writes it
    JsonText& null() { return raw("null"); }
    JsonText& boolean(bool value) { return raw(value ? std::string_view("true") : std::string_view("false")); }
    JsonText& raw(std::string_view json)
    {
        std::memcpy(room(qsizetype(json.size())), json.data(), json.size());
        m_size += qsizetype(json.size());
        return *this;
    }
    JsonText& raw(const char* json) { return raw(std::string_view(json)); }
    JsonText& raw(const QByteArray& json) { return raw(std::string_view(json.constData(), size_t(json.size()))); }

    void reserve(qsizetype moreBytes) { room(moreBytes); }
    // From here on the text goes to `spill` in parts of about `partBytes`, each when the next
    // would not fit; `spill` gives back a buffer to go on in (or an empty one). take() gives
    // what came after the last part.
    void spillTo(qsizetype partBytes, std::function<QByteArray(QByteArray part)> spill);
    qsizetype size() const { return m_size; }
    void clear() // the text is dropped; the buffer is kept
    {
        m_size = 0;
        m_spilledLast = '\0';
    }
    std::string_view view(qsizetype from, qsizetype to) const { return {m_out.constData() + from, size_t(to - from)}; }
    QByteArray take(); // the text; the writer is empty afterwards

private:
    char* room(qsizetype bytes); // where the next `bytes` bytes go
    template <typename Text>
    bool plainText(const Text& text); // written as it is when nothing in it needs escaping
    void escaped(const QByteArray& utf8);
    bool commaDue() const;
    char last() const { return m_size > 0 ? m_out.constData()[m_size - 1] : m_spilledLast; }

    QByteArray m_out; // sized ahead; the text is its first m_size bytes
    qsizetype m_size = 0;
    std::function<QByteArray(QByteArray)> m_spill;
    qsizetype m_partBytes = 0;
    char m_spilledLast = '\0'; // the last character of the parts spilled
};

} // namespace kestrova
