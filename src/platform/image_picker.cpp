/*
 * Writes pictures as JPEG files and reads pictures upright; failure shows in the return value, as
 * a missing path or a null image.
 */
#include "platform/image_picker.h"

#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

std::optional<QString> saveAsJpeg(const QImage& image, int quality, const QString& folder, const QString& baseName)
{
    if (image.isNull() || !QDir().mkpath(folder))
        return std::nullopt;
    const QString path = QDir(folder).filePath(baseName + QStringLiteral(".jpg"));
    QImageWriter writer(path, "jpeg");
    writer.setQuality(quality);
    // JPEG has no transparency: lay the picture on white instead of black.
    QImage opaque(image.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    // The temporary painter is destroyed at the end of this statement, so painting is finished
    // before the image is written.
    QPainter(&opaque).drawImage(0, 0, image);
    if (!writer.write(opaque))
        return std::nullopt;
    return path;
}

QImage readUprightImage(const QString& path)
{
    QImageReader reader(path);
    // Without this a photo stored sideways with an orientation tag would come back sideways.
    reader.setAutoTransform(true);
    return reader.read();
}
