#pragma once
// Reads a PDF back the way a user's viewer does, with poppler's tools.
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <vector>

struct PdfFont {
    QString name; // with its subset tag, "ABCDEF+OpenSans-Regular"
    bool embedded = false;
    bool subset = false;
    bool unicode = false;
};

struct PdfReading {
    QString text; // pdftotext -layout
    int pages = 0;
    QSizeF pageSize; // points, of the first page
    std::vector<PdfFont> fonts;
    QString complaints; // what the tools wrote to stderr
};

PdfReading readPdf(const QString& path);

// Whether `texts` appear in `text` in this order.
bool inOrder(const QString& text, const QStringList& texts);
