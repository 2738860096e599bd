#pragma once
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class QImage;

enum class ImageSource { camera, gallery };

// What a pick hands back: the picture's file, or the reason there is none (empty when the user cancelled).
struct ImagePick {
    std::optional<QString> path;
    QString problem;
};

// Asks the user for one picture from the camera or the album, re-encoded as JPEG at `imageQuality` percent.
class ImagePicker {
public:
    virtual ~ImagePicker() = default;
    virtual QCoro::Task<ImagePick> pickImage(ImageSource source, int imageQuality) = 0;
};

// Writes `image` as `<folder>/<baseName>.jpg` at `quality` percent; the file's path, or nothing when it cannot be
// written.
std::optional<QString> saveAsJpeg(const QImage& image, int quality, const QString& folder, const QString& baseName);

// The picture in a file, turned upright by its orientation tag; a null image when it cannot be read.
QImage readUprightImage(const QString& path);
