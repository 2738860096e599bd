#pragma once
#include "models/escpos_code_page.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <optional>

enum class EscPosAlignment { left, centre, right };

// The bytes of one ESC/POS job, command by command. A line of text the code page cannot show (₹, Hindi,
// emoji) goes out as a raster line drawn at the printer's dot width, never as wrong characters.
class EscPosWriter {
public:
    // `dotWidth`: the printable dots of a line (384 on 58 mm paper, 576 on 80 mm).
    EscPosWriter(int dotWidth, EscPosCodePage codePage);

    // ESC @ and the code page.
    EscPosWriter& initialise();
    EscPosWriter& align(EscPosAlignment alignment);
    EscPosWriter& bold(bool on);
    // Double width and height.
    EscPosWriter& doubleSize(bool on);
    // The text and a line feed.
    EscPosWriter& line(const QString& text);
    EscPosWriter& feed(int lines);
    // Feeds to the cutter and cuts the paper (partial cut).
    EscPosWriter& cut();
    // Opens the cash drawer on pin 2.
    EscPosWriter& drawerPulse();
    EscPosWriter& qrCode(const QByteArray& payload);
    // Prints `image` as black dots where it is dark, at most the dot width wide.
    EscPosWriter& raster(const QImage& image);

    const QByteArray& bytes() const { return m_bytes; }

    // The text in the code page's bytes; none when a character has no place in it.
    static std::optional<QByteArray> encode(const QString& text, EscPosCodePage codePage);
    // The code page's bytes as the printer shows them.
    static QString decode(const QByteArray& bytes, EscPosCodePage codePage);
    // The ESC t number of a code page.
    static int tableNumber(EscPosCodePage codePage);

private:
    QImage _textAsImage(const QString& text) const;

    int m_dotWidth;
    EscPosCodePage m_codePage;
    EscPosAlignment m_alignment = EscPosAlignment::left;
    bool m_bold = false;
    bool m_doubleSize = false;
    QByteArray m_bytes;
};
