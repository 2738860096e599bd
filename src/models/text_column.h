#pragma once
#include <QLatin1String>
#include <QString>
#include <QStringView>
#include <initializer_list>
#include <vector>

// A long list of short texts kept in one block of characters: each entry costs its characters and eight
// bytes, and an entry equal to the one before it costs the eight bytes only. Entries are read as views
// that stay valid while the list is not appended to.
class TextColumn {
public:
    TextColumn() = default;
    TextColumn(std::initializer_list<QString> texts);

    // Room for `texts` entries; the characters grow as they come.
    void reserve(std::size_t texts) { m_entries.reserve(texts); }
    void append(QStringView text);
    void append(QLatin1String text);

    int size() const { return static_cast<int>(m_entries.size()); }
    QStringView at(int index) const
    {
        const Entry& entry = m_entries[static_cast<std::size_t>(index)];
        return QStringView(m_characters.data() + entry.start, entry.length);
    }

private:
    struct Entry {
        quint32 start;
        quint32 length;
    };
    // Appends the entry ending the characters from `start` on, or a second reference to the entry before
    // it when the two are the same text.
    void closeEntry(std::size_t start);

    std::vector<char16_t> m_characters;
    std::vector<Entry> m_entries;
};

// Several text columns of the same length: entry i of every column together is row i.
using TextTable = std::vector<TextColumn>;
