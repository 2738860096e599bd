// The receipt printer's bytes, read back as the paper would show them.
#include "documents/escpos_writer.h"
#include "support/core/escpos_reader.h"

#include <QPainter>
#include <gtest/gtest.h>

TEST(EscPosWriter, TextGoesOutInTheCodePageWithItsAlignmentWeightAndSize)
{
    for (const EscPosCodePage codePage : {EscPosCodePage::cp437, EscPosCodePage::cp858}) {
        EscPosWriter writer(576, codePage);
        // Alignment, weight and size stay in force until they are changed, so the second line is
        // plain only because both are switched off before it.
        writer.initialise()
            .align(EscPosAlignment::centre)
            .doubleSize(true)
            .bold(true)
            .line("Sharma Café")
            .doubleSize(false)
            .bold(false)
            .align(EscPosAlignment::left)
            .line("Tea x 2           40.00")
            .align(EscPosAlignment::right)
            .line("Grand Total 40.00");
        const EscPosJob job = readEscPos(writer.bytes());
        ASSERT_TRUE(job.error.isEmpty()) << job.error.toStdString();
        EXPECT_EQ(job.codePageTable, EscPosWriter::tableNumber(codePage));
        ASSERT_EQ(job.lines.size(), 3u);
        EXPECT_EQ(job.lines[0].text, "Sharma Café");
        EXPECT_EQ(job.lines[0].alignment, EscPosAlignment::centre);
        EXPECT_TRUE(job.lines[0].bold && job.lines[0].doubleSize);
        EXPECT_EQ(job.lines[1].text, "Tea x 2           40.00");
        EXPECT_FALSE(job.lines[1].bold || job.lines[1].doubleSize);
        EXPECT_EQ(job.lines[2].alignment, EscPosAlignment::right);
    }
    // Each character becomes one byte of the chosen page: é is 0x82 in CP437, and the euro sign is
    // 0xD5 in CP858. CP437 has no euro sign, so there is no encoding at all, not a substitute
    // character.
    EXPECT_EQ(EscPosWriter::encode("é", EscPosCodePage::cp437), QByteArray("\x82"));
    EXPECT_EQ(EscPosWriter::encode("€", EscPosCodePage::cp858), QByteArray("\xD5"));
    EXPECT_EQ(EscPosWriter::encode("€", EscPosCodePage::cp437), std::nullopt);
}

// What the code page cannot show is drawn: a raster line as wide as the paper, and no stray bytes.
TEST(EscPosWriter, TextTheCodePageCannotShowIsARasterLineAtThePrintersWidth)
{
    struct Case {
        const char* text;
        int dotWidth;
        bool doubleSize;
        int height;
    };
    // One character outside the code page is enough to have the whole line drawn, the plain words
    // beside it included. The height follows the text size, 24 dots or 48 when doubled, and the
    // width is that of the paper.
    const Case cases[] = {
        {"₹ 40.00", 384, false, 24},
        {"Grand Total ₹ 40.00", 576, true, 48},
        {"चाय x 2", 576, false, 24},
        {"Tea 🍵", 384, false, 24},
        {"Bell\x07", 384, false, 24}, // a control byte is never sent as text
    };
    for (const Case& c : cases) {
        EscPosWriter writer(c.dotWidth, EscPosCodePage::cp437);
        // The plain line after the drawn one shows that the picture's data ended where its header
        // said; leftover bytes would turn up in this text.
        writer.initialise().doubleSize(c.doubleSize).line(QString::fromUtf8(c.text)).line("after");
        const EscPosJob job = readEscPos(writer.bytes());
        ASSERT_TRUE(job.error.isEmpty()) << c.text << ": " << job.error.toStdString();
        ASSERT_EQ(job.lines.size(), 2u) << c.text;
        EXPECT_TRUE(job.lines[0].text.isEmpty()) << c.text;
        EXPECT_EQ(job.lines[0].raster, QSize(c.dotWidth, c.height)) << c.text;
        // The size alone would also fit a blank picture.
        EXPECT_GT(job.lines[0].blackDots, 20) << c.text << ": the text is drawn";
        EXPECT_EQ(job.lines[1].text, "after") << c.text;
    }
}

TEST(EscPosWriter, ACutADrawerPulseAFeedAQrCodeAndAPicture)
{
    QImage logo(100, 40, QImage::Format_RGB32);
    logo.fill(Qt::white);
    // The painter is a temporary and ends with this statement, so the drawing is finished before
    // the picture is used.
    QPainter(&logo).fillRect(0, 0, 50, 40, Qt::black);
    QImage wide(1000, 10, QImage::Format_RGB32);
    wide.fill(Qt::black);
    EscPosWriter writer(384, EscPosCodePage::cp858);
    const QByteArray upi = "upi://pay?pa=shop@bank&am=40.00&tn=INV-20240105-0001";
    writer.initialise().raster(logo).raster(wide).qrCode(upi).feed(3).cut().drawerPulse();
    const EscPosJob job = readEscPos(writer.bytes());
    ASSERT_TRUE(job.error.isEmpty()) << job.error.toStdString();
    // Only the two pictures count as lines; the QR code, the feed, the cut and the pulse are
    // recorded separately.
    ASSERT_EQ(job.lines.size(), 2u);
    // 100 dots need 12.5 bytes, so a row takes 13, which is 104 dots. The four added dots stay
    // white, as the count of black ones below shows.
    EXPECT_EQ(job.lines[0].raster, QSize(104, 40)) << "rows are whole bytes";
    EXPECT_EQ(job.lines[0].blackDots, 50 * 40) << "the dark half, dot for dot";
    EXPECT_EQ(job.lines[1].raster.width(), 384) << "never wider than the paper";
    EXPECT_EQ(job.qrPayloads, std::vector<QByteArray>{upi});
    EXPECT_EQ(job.fedLines, 3);
    EXPECT_EQ(job.cuts, 1);
    EXPECT_EQ(job.drawerPulses, 1);
}

TEST(EscPosWriter, TheRupeeSignAndHindiAreDrawnWithTheirGlyphsNotAsMissingOnes)
{
    const auto drawn = [](const QString& text) { return EscPosWriter(384, EscPosCodePage::cp437).line(text).bytes(); };
    // Characters no font has come out as the same empty boxes, whatever they are.
    const QString missing = QString::fromUcs4(U"\U000F0001\U000F0002\U000F0003");
    // Two different texts without glyphs must give the same bytes, or the comparison below would
    // prove nothing. They have three characters each, like the texts that are compared with them.
    ASSERT_EQ(drawn(missing), drawn(QString::fromUcs4(U"\U000F0004\U000F0005\U000F0006")));
    for (const QString& text : {QStringLiteral("₹₹₹"), QStringLiteral("चाय")})
        EXPECT_NE(drawn(text), drawn(missing)) << text.toStdString() << " needs a font (scripts/install-deps)";
}
