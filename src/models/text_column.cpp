/*
 * Lays short texts end to end in one vector of characters and records each as a start and a
 * length. Both ways of appending write the characters first, then let closeEntry keep them or take
 * them back.
 */
#include "models/text_column.h"

#include <algorithm>

TextColumn::TextColumn(std::initializer_list<QString> texts)
{
    for (const QString& text : texts)
        append(text);
}

void TextColumn::append(QStringView text)
{
    const std::size_t start = m_characters.size();
    m_characters.insert(m_characters.end(), text.utf16(), text.utf16() + text.size());
    closeEntry(start);
}

void TextColumn::append(QLatin1String text)
{
    const std::size_t start = m_characters.size();
    m_characters.resize(start + static_cast<std::size_t>(text.size()));
    // Latin-1 codes equal the first 256 UTF-16 units, so widening is enough; going through
    // unsigned char keeps bytes from 0x80 up from turning negative where char is signed.
    std::transform(text.begin(), text.end(), m_characters.begin() + static_cast<std::ptrdiff_t>(start),
                   [](char latin1) { return static_cast<char16_t>(static_cast<unsigned char>(latin1)); });
    closeEntry(start);
}

void TextColumn::closeEntry(std::size_t start)
{
    const auto length = static_cast<quint32>(m_characters.size() - start);
    if (!m_entries.empty()) {
        const Entry previous = m_entries.back();
        const bool same = previous.length == length
            && std::equal(m_characters.begin() + previous.start,
                          m_characters.begin() + previous.start + previous.length,
                          m_characters.begin() + static_cast<std::ptrdiff_t>(start));
        if (same) {
            // With "kg" at 0, a second "kg" is written at 2, found equal and cut off again, which
            // leaves two entries of start 0, length 2.
            m_characters.resize(start);
            m_entries.push_back(previous);
            return;
        }
    }
    m_entries.push_back({static_cast<quint32>(start), length});
}
