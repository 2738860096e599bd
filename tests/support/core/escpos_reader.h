#pragma once
// Reads the bytes a till sent a receipt printer back into what the paper would show.
#include "documents/escpos_writer.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <vector>

struct EscPosLine {
    QString text; // empty for a raster line
    EscPosAlignment alignment = EscPosAlignment::left;
    bool bold = false;
    bool doubleSize = false;
    QSize raster; // dots of a raster line, else empty
    int blackDots = 0; // of a raster line
};

struct EscPosJob {
    std::vector<EscPosLine> lines;
    std::vector<QByteArray> qrPayloads;
    int cuts = 0;
    int drawerPulses = 0;
    int fedLines = 0;
    int codePageTable = 0; // the last ESC t number
    QString error; // a byte sequence the reader does not know; empty when all was read
};

EscPosJob readEscPos(const QByteArray& bytes);
