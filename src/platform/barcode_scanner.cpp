/*
 * Reads a barcode by turning the picture into 8-bit grey and letting ZXing look at those pixels in
 * place, so `gray` has to outlive the view.
 */
#include "platform/barcode_scanner.h"

#include <QImage>
#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>

QString decodeBarcode(const QImage& image)
{
    if (image.isNull())
        return {};
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    // QImage pads its rows to 4 bytes: 50 grey pixels take 52 bytes, so the row length is passed
    // too.
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                                int(gray.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setTryHarder(true).setTryRotate(true);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    return result.isValid() ? QString::fromStdString(result.text()) : QString();
}
