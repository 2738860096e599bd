// The desktop's picture and barcode sources and the picture area of the product form.
#include "controls/desktop_platform.h"
#include "controls/picture_area.h"
#include "support/core/await_task.h"
#include "support/core/test_pictures.h"
#include "support/ui/find_widget.h"
#include "support/ui/test_window.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QCameraDevice>
#include <QMediaDevices>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs `task` while `act` works the dialog it opened; returns the task's value.
template <typename T>
T whileOpen(QCoro::Task<T> task, const std::function<void()>& act)
{
    // Queued, not called: the dialog's task is suspended by now, and `act` runs once awaitTask
    // lets events through. That leaves `act` free to make nested waits of its own before the task
    // can finish.
    QTimer::singleShot(0, act);
    return awaitTask(std::move(task));
}

// Chooses `path` in the open picture file dialog.
void choosePicture(const QString& path)
{
    // A failed ASSERT returns from this helper but not from the test that called it, so the
    // caller's later steps still run and fail on their own.
    ASSERT_TRUE(TestWindow::waitUntil([] { return findWindow<QFileDialog>("pictureFileDialog") != nullptr; }));
    auto* dialog = findWindow<QFileDialog>("pictureFileDialog");
    dialog->selectFile(path);
    static_cast<QDialog*>(dialog)->accept(); // QFileDialog hides its accept()
}

// Waits until the scan dialog is on screen. The wait's own result is dropped, so a dialog that
// does not appear in time comes back as null.
QDialog* scanDialog()
{
    TestWindow::waitUntil([] { return findWindow<QDialog>("barcodeScanDialog") != nullptr; });
    return findWindow<QDialog>("barcodeScanDialog");
}

TEST(BarcodeScanWindow, TakesTheCodeAScannerTypesEndingInEnter)
{
    DesktopBarcodeScanner scanner;
    const QString code = whileOpen(scanner.scanBarcode(), [] {
        auto* input = findByAccessibleName<QLineEdit>("Scanned code", scanDialog());
        QTest::keyClick(input, Qt::Key_Return); // nothing typed yet: stays open
        QTest::keyClicks(input, "8901030865237");
        QTest::keyClick(input, Qt::Key_Return);
    });
    EXPECT_EQ(code, "8901030865237");

    // The same scanner is used for a second scan. Cancelling ends the task normally with an empty
    // string, so an empty code is how a caller recognises a scan given up.
    const QString cancelled = whileOpen(scanner.scanBarcode(), [] {
        QTest::mouseClick(findByAccessibleName<QPushButton>("Cancel", scanDialog()), Qt::LeftButton);
    });
    EXPECT_EQ(cancelled, "");
}

TEST(BarcodeScanWindow, ReadsTheCodeFromAPictureAndSaysSoWhenThereIsNone)
{
    QTemporaryDir folder;
    const QString printed = folder.filePath("label.png");
    const QString blank = folder.filePath("blank.png");
    // EAN-13 needs a right check digit: here the twelve digits weigh 18 + 3 x 24 = 90, already a
    // multiple of ten, so the thirteenth is 0.
    ASSERT_TRUE(barcodePicture(ZXing::BarcodeFormat::EAN13, "8901058000290").save(printed));
    // A valid picture with nothing printed on it, so the search for a code fails and not the
    // reading of the file.
    QImage white(120, 120, QImage::Format_RGB32);
    white.fill(Qt::white);
    ASSERT_TRUE(white.save(blank));

    DesktopBarcodeScanner scanner;
    const QString code = whileOpen(scanner.scanBarcode(), [&] {
        QDialog* dialog = scanDialog();
        QTest::mouseClick(findByAccessibleName<QPushButton>("From picture", dialog), Qt::LeftButton);
        choosePicture(blank);
        // Visibility is part of the test because a label may hold its words while hidden. A
        // picture without a code leaves the dialog open, which is why `dialog` can be used again
        // for the second choice.
        EXPECT_TRUE(TestWindow::waitUntil([&] {
            for (auto* label : dialog->findChildren<QLabel*>())
                if (label->isVisible() && label->text() == "No barcode was found in this picture.")
                    return true;
            return false;
        }));
        QTest::mouseClick(findByAccessibleName<QPushButton>("From picture", dialog), Qt::LeftButton);
        choosePicture(printed);
    });
    EXPECT_EQ(code, "8901058000290");
}

TEST(DesktopImagePickerTest, AlbumPictureComesBackAsAJpegAtTheAskedQuality)
{
    QTemporaryDir folder;
    const QString original = folder.filePath("shelf.png");
    ASSERT_TRUE(busyPicture({300, 200}).save(original));
    DesktopImagePicker picker;

    const ImagePick pick = whileOpen(picker.pickImage(ImageSource::gallery, 20), [&] { choosePicture(original); });
    // Asserted before the dereferences below; on failure the picker's own words are printed.
    ASSERT_TRUE(pick.path) << pick.problem.toStdString();
    // The picked PNG comes back as a JPEG under the same base name, with its 300 by 200 pixels
    // kept.
    EXPECT_EQ(QFileInfo(*pick.path).fileName(), "shelf.jpg");
    EXPECT_EQ(QImageReader(*pick.path).format(), "jpeg");
    EXPECT_EQ(QImage(*pick.path).size(), QSize(300, 200));

    // A cancelled choice has no path and an empty problem. The broken file further down also has
    // no path but does carry words, so the problem text is what tells the two apart.
    const ImagePick cancelled = whileOpen(picker.pickImage(ImageSource::gallery, 20), [] {
        ASSERT_TRUE(TestWindow::waitUntil([] { return findWindow<QFileDialog>("pictureFileDialog") != nullptr; }));
        findWindow<QFileDialog>("pictureFileDialog")->reject();
    });
    EXPECT_FALSE(cancelled.path);
    EXPECT_EQ(cancelled.problem, "");

    const QString broken = folder.filePath("broken.png");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    // Closing flushes the bytes, so the picker finds the full text in the file. The name ends in
    // .png, but the content cannot be decoded.
    file.close();
    const ImagePick unreadable = whileOpen(picker.pickImage(ImageSource::gallery, 20), [&] { choosePicture(broken); });
    EXPECT_FALSE(unreadable.path);
    EXPECT_EQ(unreadable.problem, "This picture cannot be read.");
}

TEST(DesktopImagePickerTest, WithoutACameraTheCameraSaysSo)
{
    // The expected words hold only on a machine without a camera, so elsewhere the test is skipped
    // and not failed.
    if (!QMediaDevices::videoInputs().isEmpty())
        GTEST_SKIP() << "this machine has a camera";
    DesktopImagePicker picker;
    // Without a camera there is no dialog to work, so the task is awaited directly and ends by
    // itself.
    const ImagePick pick = awaitTask(picker.pickImage(ImageSource::camera, 20));
    EXPECT_FALSE(pick.path);
    EXPECT_TRUE(pick.problem.startsWith("No camera was found")) << pick.problem.toStdString();
}

TEST(PictureAreaTest, StoredPictureWinsOverThePickedOneWhichWinsOverThePlaceholder)
{
    PictureArea area;
    EXPECT_EQ(area.shown(), PictureArea::Shown::placeholder);
    EXPECT_FALSE(area.fillsArea());
    EXPECT_EQ(area.height(), 160);

    // The first argument is the stored picture's address and the second the picked file. The text
    // "null" counts as no stored picture, so the picked one shows.
    area.setPicture(QString("null"), QString(":/assets/images/image.jpg"));
    EXPECT_EQ(area.shown(), PictureArea::Shown::picked);
    EXPECT_TRUE(area.fillsArea());
    EXPECT_EQ(area.picture().size(), QSize(1200, 900));

    // shown() tells which source was chosen, while fillsArea() tells whether a real picture is
    // there to draw. The address is on the loopback, and nothing has arrived when the checks run,
    // so the two differ here.
    area.setPicture(QString("http://127.0.0.1:1/uploads/a.jpg"), QString(":/assets/images/image.jpg"));
    EXPECT_EQ(area.shown(), PictureArea::Shown::stored);
    EXPECT_EQ(area.source(), "http://127.0.0.1:1/uploads/a.jpg");
    EXPECT_FALSE(area.fillsArea()) << "the placeholder stands in while it loads";

    // The choice stays `picked` even though the file does not exist; the fallback to the
    // placeholder changes what is drawn and not what shown() returns.
    area.setPicture(std::nullopt, QString("/no/such/file.jpg"));
    EXPECT_EQ(area.shown(), PictureArea::Shown::picked);
    EXPECT_FALSE(area.fillsArea()) << "an unreadable file shows the placeholder";

    // A click and the space key both count as a tap, hence two signals.
    QSignalSpy taps(&area, &PictureArea::tapped);
    QTest::mouseClick(&area, Qt::LeftButton);
    QTest::keyClick(&area, Qt::Key_Space);
    EXPECT_EQ(taps.count(), 2);
}

TEST(PictureAreaTest, APictureKeepsItsProportionsCentredOnTheArea)
{
    QTemporaryDir folder;
    // The drawn size is the picture scaled by the smaller of the two ratios. For 100 x 300 in 600
    // x 160 these are 6 and 0.533, giving 53 x 160; for 800 x 100 in 400 x 160 they are 0.5 and
    // 1.6, giving 400 x 50.
    const struct {
        QSize picture, area, drawn;
    } cases[] = {
        {{100, 300}, {600, 160}, {53, 160}}, // tall: bands left and right
        {{1200, 900}, {600, 160}, {213, 160}},
        {{800, 100}, {400, 160}, {400, 50}}, // wide: bands above and below
        {{400, 160}, {400, 160}, {400, 160}}, // the area's own proportions fill it whole
    };
    for (const auto& c : cases) {
        const QString path
            = folder.filePath(QStringLiteral("%1x%2.png").arg(c.picture.width()).arg(c.picture.height()));
        ASSERT_TRUE(busyPicture(c.picture).save(path));
        PictureArea area;
        area.resize(c.area);
        area.setPicture(std::nullopt, path);
        const QRect drawn = area.pictureRect();
        EXPECT_EQ(drawn.size(), c.drawn) << c.picture.width() << "x" << c.picture.height();
        EXPECT_EQ(drawn.center(), area.rect().center()) << c.picture.width() << "x" << c.picture.height();
        const QImage shown = area.grab().toImage();
        // Picks a point sure to lie in a band: (2, 120) when the bands are at the sides, as the
        // tall picture starts at x = 273, or (360, 2) when they are above and below.
        const QPoint ground = drawn.left() > 4 ? QPoint(2, c.area.height() - 40) : QPoint(c.area.width() - 40, 2);
        // A picture that fills the area leaves no band, so there is no ground to sample.
        if (drawn.size() != c.area) {
            EXPECT_EQ(shown.pixelColor(ground), QColor(0xEE, 0xEE, 0xEE)) << "the grey ground beside the picture";
        }
    }
    PictureArea placeholder;
    placeholder.resize(600, 160);
    // The placeholder is an 80 by 80 square in the middle: (600 - 80) / 2 = 260 and (160 - 80) / 2
    // = 40.
    EXPECT_EQ(placeholder.pictureRect(), QRect(260, 40, 80, 80));
}

} // namespace
