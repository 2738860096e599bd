// Pictures for the product form: JPEG re-encoding at a quality, and reading a barcode from a picture.
#include "platform/barcode_scanner.h"
#include "platform/image_picker.h"
#include "support/core/test_pictures.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The extension is added by saveAsJpeg, and neither subfolder exists beforehand, so it also has to
// create them. The same busy picture is saved twice so that only the quality can explain the
// difference in file size.
TEST(ImagePickerFiles, SavesAJpegAtTheAskedQualityKeepingTheSize)
{
    QTemporaryDir folder;
    const QImage picture = busyPicture({640, 480});
    const auto low = saveAsJpeg(picture, 20, folder.filePath("low"), "shelf photo");
    const auto high = saveAsJpeg(picture, 95, folder.filePath("high"), "shelf photo");
    ASSERT_TRUE(low && high);
    EXPECT_TRUE(low->endsWith("/low/shelf photo.jpg")) << low->toStdString();
    EXPECT_EQ(QImageReader(*low).format(), "jpeg");
    EXPECT_EQ(QImage(*low).size(), QSize(640, 480));
    EXPECT_LT(QFile(*low).size() * 2, QFile(*high).size()) << "quality 20 is far smaller than 95";
}

TEST(ImagePickerFiles, TransparencyTurnsWhiteAndNothingIsWrittenForNoPicture)
{
    QTemporaryDir folder;
    const auto path = saveAsJpeg(busyPicture({32, 32}, true), 20, folder.path(), "logo");
    ASSERT_TRUE(path);
    // JPEG has no alpha channel, so see-through pixels must be given a colour before encoding. The
    // check allows anything above 240 because lossy compression may shift pure white a little.
    EXPECT_GT(QColor(QImage(*path).pixel(16, 16)).lightness(), 240);
    EXPECT_FALSE(saveAsJpeg(QImage(), 20, folder.path(), "none"));
    EXPECT_TRUE(readUprightImage(folder.filePath("missing.png")).isNull());
}

// A turned picture must give the same text as an upright one. A picture without a barcode and a
// null image both give an empty string.
TEST(BarcodeDecoding, ReadsTheCodeOfAPictureInAnyOrientation)
{
    const QImage ean = barcodePicture(ZXing::BarcodeFormat::EAN13, "8901030865237");
    EXPECT_EQ(decodeBarcode(ean), "8901030865237");
    EXPECT_EQ(decodeBarcode(ean.transformed(QTransform().rotate(90))), "8901030865237");
    EXPECT_EQ(decodeBarcode(barcodePicture(ZXing::BarcodeFormat::Code128, "BATCH-42/A")), "BATCH-42/A");
    EXPECT_EQ(decodeBarcode(busyPicture({200, 200})), "");
    EXPECT_EQ(decodeBarcode(QImage()), "");
}
