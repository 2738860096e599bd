// The test page, read back as the paper would show it.
#include "documents/escpos_test_page.h"
#include "support/core/escpos_reader.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Every character the code page has, as a reader of that code page shows the bytes 0x20-0x7E and 0x80-0xFF.
QString everyCharacterOf(EscPosCodePage codePage)
{
    // The bytes are put together by hand, ESC t with the table number and then the characters, so
    // the expected text does not depend on how the writer encodes. 0x7F is left out because it is
    // a control code, which leaves 223 characters.
    QByteArray job = QByteArray("\x1bt") + char(EscPosWriter::tableNumber(codePage));
    for (int byte = 0x20; byte <= 0xFF; ++byte)
        if (byte != 0x7F)
            job.append(char(byte));
    // The line feed ends the line, so that the reader has a complete one to return.
    return readEscPos(job + '\n').lines.at(0).text;
}

// The result points into the job's own lines, so the job must outlive it. It is null if no line
// has exactly this text.
const EscPosLine* lineWith(const EscPosJob& job, const QString& text)
{
    for (const EscPosLine& line : job.lines)
        if (line.text == text)
            return &line;
    return nullptr;
}

} // namespace

TEST(EscPosTestPage, ShowsTheShopTheSettingsARulerEveryCharacterAndTheRupee)
{
    struct Case {
        PaperWidth paper;
        int columns;
        EscPosCodePage codePage;
        bool cut;
        // The settings as the page must print them, each on a line of its own; the second one also
        // names the case in a failure.
        const char* words[3];
    };
    const Case cases[] = {
        {PaperWidth::mm58,
         32,
         EscPosCodePage::cp437,
         true,
         {"Paper: 58 mm", "Characters per line: 32", "Code page: CP437"}},
        {PaperWidth::mm80,
         42,
         EscPosCodePage::cp858,
         false,
         {"Paper: 80 mm", "Characters per line: 42", "Code page: CP858"}},
        {PaperWidth::mm80,
         48,
         EscPosCodePage::cp437,
         true,
         {"Paper: 80 mm", "Characters per line: 48", "Code page: CP437"}},
    };
    for (const Case& c : cases) {
        PrinterSettings settings;
        settings.paper = c.paper;
        settings.columns = c.columns;
        settings.codePage = c.codePage;
        settings.cut = c.cut;
        const EscPosJob job = readEscPos(escPosTestPage("Sharma Store", settings));
        SCOPED_TRACE(c.words[1]);
        ASSERT_TRUE(job.error.isEmpty()) << job.error.toStdString();
        EXPECT_EQ(job.codePageTable, EscPosWriter::tableNumber(c.codePage));

        ASSERT_FALSE(job.lines.empty());
        const EscPosLine& shop = job.lines.front();
        EXPECT_EQ(shop.text, "Sharma Store");
        EXPECT_TRUE(shop.bold && shop.doubleSize);
        EXPECT_EQ(shop.alignment, EscPosAlignment::centre);
        for (const char* words : c.words)
            EXPECT_NE(lineWith(job, words), nullptr) << words;

        QString table;
        int rulers = 0;
        int rasters = 0;
        // The ruler is told from other lines by its characters alone: digits, plus and minus from
        // end to end.
        static const QRegularExpression rulerShape("^[-+0-9]+$");
        // A row of the character table starts with the code of its first character in hex, from
        // "20 " to "F0 ". Those three characters are cut off below, and the rest is joined in the
        // order printed.
        static const QRegularExpression tableRow("^[2-9A-F]0 ");
        for (const EscPosLine& line : job.lines) {
            if (line.raster.isValid()) {
                ++rasters;
                EXPECT_EQ(line.raster.width(), settings.dotWidth()) << "the ₹ line spans the paper";
                EXPECT_GT(line.blackDots, 0);
                // A drawn line has no text, so the checks below do not apply to it.
                continue;
            }
            EXPECT_LE(line.text.size(), line.doubleSize ? c.columns / 2 : c.columns) << line.text.toStdString();
            if (rulerShape.match(line.text).hasMatch()) {
                ++rulers;
                EXPECT_EQ(line.text.size(), c.columns);
            }
            if (tableRow.match(line.text).hasMatch())
                table += line.text.mid(3);
        }
        EXPECT_EQ(rulers, 1);
        // Comparing the joined rows with the full set finds a character that is missing, out of
        // place or drawn instead of sent.
        EXPECT_EQ(table, everyCharacterOf(c.codePage)) << "every character goes out as text";
        EXPECT_EQ(rasters, 1) << "only the ₹ line is drawn";
        EXPECT_EQ(job.cuts, c.cut ? 1 : 0);
    }
}

TEST(EscPosTestPage, AShopNameLongerThanALineWrapsWhole)
{
    PrinterSettings settings;
    settings.paper = PaperWidth::mm58;
    settings.columns = 32;
    // At 16 double-size characters a line these 39 need several lines, and a break between words
    // is possible each time, for example after "Shree Ganesh".
    const QString name = "Shree Ganesh Sweets and Namkeen Bhandar";
    const EscPosJob job = readEscPos(escPosTestPage(name, settings));
    QStringList shopLines;
    // The shop's name is taken to be the only double-size text on the page; another one would end
    // up in this list.
    for (const EscPosLine& line : job.lines)
        if (line.doubleSize) {
            EXPECT_LE(line.text.size(), 16);
            shopLines << line.text;
        }
    EXPECT_GT(shopLines.size(), 1);
    // Joining with single spaces gives the name back only if each break fell on a space and no
    // word was cut.
    EXPECT_EQ(shopLines.join(' '), name);
}
