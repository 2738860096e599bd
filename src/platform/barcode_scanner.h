#pragma once
#include <QString>
#include <qcoro/qcorotask.h>

class QImage;

// Asks for one barcode (a scanner that types it, or a picture of it); the empty text when the user cancelled.
class BarcodeScanner {
public:
    virtual ~BarcodeScanner() = default;
    virtual QCoro::Task<QString> scanBarcode() = 0;
};

// The text of the first barcode found in `image`; empty when there is none.
QString decodeBarcode(const QImage& image);
