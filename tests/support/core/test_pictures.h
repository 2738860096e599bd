#pragma once
// Pictures made on the spot for picture and barcode tests.
#include <QImage>
#include <string>

#define ZX_USE_UTF8
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

// A photo-like picture: gradients and noise that JPEG cannot squeeze for free.
inline QImage busyPicture(QSize size, bool transparent = false)
{
    QImage image(size, transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    quint32 seed = 7;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            image.setPixel(
                x, y,
                qRgba((x * 255) / size.width(), (y * 255) / size.height(), int(seed >> 24), transparent ? 0 : 255));
        }
    return image;
}

// A printed barcode of `text`, black on white with a quiet zone.
inline QImage barcodePicture(ZXing::BarcodeFormat format, const std::string& text)
{
    const ZXing::BitMatrix matrix = ZXing::MultiFormatWriter(format).setMargin(10).encode(text, 400, 160);
    QImage image(matrix.width(), matrix.height(), QImage::Format_Grayscale8);
    for (int y = 0; y < matrix.height(); ++y)
        for (int x = 0; x < matrix.width(); ++x)
            image.setPixel(x, y, matrix.get(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    return image;
}
